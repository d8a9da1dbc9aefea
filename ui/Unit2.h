// SPDX-License-Identifier: GPL-3.0-or-later
// TForm2: composes a birth date whose day, month or year may be unknown, as DD/MM/YYYY with
// "??" for an unknown day or month and "????" for an unknown year.
//
// Controls, in tab order: GroupBox1 year: TrackBar1 (1900..2050), Button3 "?", Edit2, and
// UpDown1 (takes no focus); GroupBox2 month: Edit3, UpDown2, Button4, TrackBar2 (1..12);
// GroupBox3 day: Edit4, UpDown3, Button5, TrackBar3 (1..31); Button1 "Принять" (OK),
// Button2 "Отмена"; Edit1 the result.
#pragma once

#include "fixeddialog.h"

class Prompts;
class QLineEdit;
class QPushButton;
class TTrackBar;
class TUpDown;

namespace Ui {
class TForm2;
}

class TForm2 : public TFixedDialog
{
    Q_OBJECT

public:
    explicit TForm2(Prompts *prompts, QWidget *parent = nullptr);
    ~TForm2() override;

    // The result text: set before the dialog opens, read after it was accepted.
    void setResult(const QString &text);
    QString result() const;

    // Loads the groups from the result text; runs each time the dialog opens.
    void FormShow();
    // Rebuilds the result from the three value edits.
    void ref_date();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Group
    {
        QLineEdit *edit;
        TUpDown *spin;
        QPushButton *unknown;
        TTrackBar *track;
        QString marker; // shown in the edit when the part is unknown
        int width;      // digits of the value text: 0 as is, 2 with a leading zero
    };
    enum
    {
        Year,
        Month,
        Day
    };

    void trackBarChange(Group &g);
    void unknownClick(Group &g);
    void upDownChanging(Group &g);
    QString valueText(const Group &g, int value) const;

    Ui::TForm2 *ui;
    Prompts *m_prompts;
    Group m_groups[3];
};
