// TForm2: composes a birth date whose day, month or year may be unknown.
#include "Unit2.h"

TForm2::TForm2(QWidget *parent) : TFixedDialog(FirstPlace::OnParent, parent)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Редактирование даты"));
}
