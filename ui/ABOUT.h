// TAboutBox: the program's name, version and maker.
#pragma once

#include "fixeddialog.h"

class TAboutBox : public TFixedDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);
};
