// TAboutBox: the program's name, version and maker.
#include "ABOUT.h"

TAboutBox::TAboutBox(QWidget *parent) : TFixedDialog(FirstPlace::OnParent, parent)
{
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
}
