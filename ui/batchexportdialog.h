// SPDX-License-Identifier: GPL-3.0-or-later
// "Экспорт документов": the format and the kind of the documents the card index writes for its
// shown characteristics, asked before the folder they go to.
//
// Controls, in tab order: FormatBox (PDF, ODF text, DOCX, HTML), KindBox (the characteristic or
// the data sheet), the OK and Cancel buttons.
#pragma once

#include "characteristicdocument.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;

class BatchExportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BatchExportDialog(QWidget *parent = nullptr);

    // Fill before exec(), read after.
    void setChoice(doc::Format format, doc::Kind kind);
    doc::Format format() const;
    doc::Kind kind() const;

private:
    QComboBox *m_format;
    QComboBox *m_kind;
    QDialogButtonBox *m_buttons;
};
