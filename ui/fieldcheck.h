// SPDX-License-Identifier: GPL-3.0-or-later
// Help while typing: a field whose text will not convert when the characteristic is saved
// shows it at once, with the reason the save would give. The text is still taken as typed.
#pragma once

#include "textforms.h"

#include <QObject>
#include <QString>

class QLineEdit;
class QTableWidgetItem;
class QWidget;

namespace fieldcheck {

enum class Kind
{
    WholeNumber, // years in marriage: empty is saved as 0
    Decimal,     // salary: empty is saved as 0
    Date         // a liability date
};

// Why the text will not convert, in the words of the save; empty when it will.
QString problem(Kind kind, const QString &text, const FormatSettings &fs);

// Watches a line edit: a red frame drawn over the platform's own, and the reason as tooltip
// and accessible description.
class LineEditCheck : public QObject
{
public:
    LineEditCheck(QLineEdit *edit, Kind kind);
    QString problem() const { return m_problem; }

private:
    void update();

    QLineEdit *m_edit;
    Kind m_kind;
    QWidget *m_frame;
    QString m_description;
    QString m_problem;
};

// The same for a liability date in its list: red text and the reason as tooltip.
void markDateCell(QTableWidgetItem *item, const FormatSettings &fs);

// A field that shows a text kept from the file (an address date no reader can tell): the red
// frame and the reason as tooltip while `reason` is not empty.
void markKept(QWidget *field, const QString &reason);

} // namespace fieldcheck
