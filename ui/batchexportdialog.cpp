// SPDX-License-Identifier: GPL-3.0-or-later
#include "batchexportdialog.h"

#include "documentactions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for a document format and kind through two combo boxes whose entries carry the enum values
// as integer item data. setChoice() looks entries up by that data, and format() and kind() cast
// the current entry's data back, so list order and translated captions never affect the result.
// The dialog writes nothing itself; OK and Cancel only close it with a result.
BatchExportDialog::BatchExportDialog(QWidget *parent)
    : QDialog(parent), m_format(new QComboBox(this)), m_kind(new QComboBox(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("BatchExportDialog"));
    setWindowTitle(tr("Экспорт документов"));
    m_format->setObjectName(QStringLiteral("FormatBox"));
    m_kind->setObjectName(QStringLiteral("KindBox"));
    // the same formats, in the same order, as the main window's export
    for (const auto &[format, filter] : DocumentCommands::formats())
        m_format->addItem(filter, int(format));
    m_kind->addItem(tr("Характеристика"), int(doc::Kind::Characteristic));
    m_kind->addItem(tr("Сведения (все данные по полям)"), int(doc::Kind::Sheet));
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("&Выбрать папку..."));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("О&тмена"));

    auto *form = new QFormLayout;
    form->addRow(tr("&Формат:"), m_format);
    form->addRow(tr("Вид доку&мента:"), m_kind);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void BatchExportDialog::setChoice(doc::Format format, doc::Kind kind)
{
    // findData() returns -1 for a value the list lacks, and max() turns that into 0, the first
    // entry. Without it the box would have no selection, and format() would cast the 0 of an empty
    // QVariant.
    m_format->setCurrentIndex(std::max(0, m_format->findData(int(format))));
    m_kind->setCurrentIndex(std::max(0, m_kind->findData(int(kind))));
}

doc::Format BatchExportDialog::format() const
{
    return doc::Format(m_format->currentData().toInt());
}

doc::Kind BatchExportDialog::kind() const
{
    return doc::Kind(m_kind->currentData().toInt());
}
