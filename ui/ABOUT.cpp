// SPDX-License-Identifier: GPL-3.0-or-later
// TAboutBox: the program's name, version and maker.
#include "ABOUT.h"
#include "ui_ABOUT.h"

#include "icon.h"
#include "settings.h"

#include <QKeyEvent>

TAboutBox::TAboutBox(QWidget *parent) : TFixedDialog(FirstPlace::OnParent, parent), ui(new Ui::TAboutBox)
{
    ui->setupUi(this);
    ui->ProgramIcon->setPixmap(programIcon().pixmap(32, 32));
    ui->Version->setText(QStringLiteral(ORVALIS_VERSION_SHORT));
    // The box shows the short version; the full one, as --version prints it, and the Qt the
    // program runs with are a hover away for a support call.
    ui->Version->setToolTip(
        tr("Версия %1, Qt %2").arg(QStringLiteral(ORVALIS_VERSION), QString::fromLatin1(qVersion())));
    ui->Comments->setText(orvalis::makerLine() + u'\n' + orvalis::licenceLine());
    // An editable text in the colour of a button face.
    QPalette palette = ui->Memo1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    ui->Memo1->setPalette(palette);
    ui->Memo1->setPlainText(aboutLines().join(u'\n'));
    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
    fixSize();
    ui->OKButton->setFocus(Qt::OtherFocusReason);
}

TAboutBox::~TAboutBox()
{
    delete ui;
}

QStringList TAboutBox::aboutLines()
{
    return {tr("Орвалис"),
            QString(),
            tr("Возможности этой программы входят также"),
            tr("в справочный пакет «%1»").arg(orvalis::packageName()),
            tr("того же разработчика, опубликованный здесь:"),
            orvalis::packageUrl(),
            QString(),
            QString(33, u'_'),
            orvalis::makerLine(),
            tr("сайт: ") + orvalis::siteUrl(),
            QStringLiteral("e-mail: ") + orvalis::supportEmail()};
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // A box with a default button: Enter and Escape close it as usual.
    QDialog::keyPressEvent(event);
}
