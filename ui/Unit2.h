// TForm2: composes a birth date whose day, month or year may be unknown.
#pragma once

#include "fixeddialog.h"

class TForm2 : public TFixedDialog
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);
};
