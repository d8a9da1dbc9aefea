// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of every window for a person to look at, not a test: the main window with a sample
// characteristic (and a field in trouble and a misspelt note), each dialog and the about box.
//   screenshots OUTDIR [--dark] [FILE.har]     (QT_SCALE_FACTOR=2 for 200 %)
#include "blankdialog.h"
#include "program.h"
#include "prompts.h"
#include "spelling.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QTabWidget>

namespace {

QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), text(0xee, 0xee, 0xee);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return p;
}

void save(QWidget *w, const QString &dir, const QString &name)
{
    w->show();
    QApplication::processEvents();
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    const QString out = args[1];
    QDir().mkpath(out);
    if (args.contains(QStringLiteral("--dark"))) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
    }
    installUserLanguage();
    DesktopPrompts prompts;
    Program program(&prompts);
    const QString file = args.size() > 2 && !args.last().startsWith(u'-') ? args.last() : QString();
    if (!file.isEmpty())
        program.form1.open_har(file);
    auto *memo = program.form1.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    memo->appendPlainText(QStringLiteral("Сосед харктеристика по месту жительства положительная."));
    program.form1.findChild<QCheckBox *>(QStringLiteral("CheckBox4"))->setChecked(true);
    program.form1.findChild<QLineEdit *>(QStringLiteral("Edit5"))->setText(QStringLiteral("много"));
    Spelling::instance()->waitForDictionary();
    QApplication::processEvents();
    save(&program.form1, out, QStringLiteral("main"));
    auto *pages = program.form1.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    pages->setCurrentIndex(3);
    save(&program.form1, out, QStringLiteral("main-notes"));
    pages->setCurrentIndex(0);
    program.form1.resize(program.form1.minimumSize());
    save(&program.form1, out, QStringLiteral("main-minimum"));
    save(program.editFrm.get(), out, QStringLiteral("liability-entry"));
    program.editFrm2->setEntry(QStringLiteral("Соседи"), QStringLiteral("хршо"));
    save(program.editFrm2.get(), out, QStringLiteral("statement-entry"));
    program.form2->setResult(QStringLiteral("??/05/1980"));
    save(program.form2.get(), out, QStringLiteral("birth-date"));
    save(program.aboutBox.get(), out, QStringLiteral("about"));
    BlankDialog blank(&program.form1);
    doc::Blank b;
    b.organization = {QStringLiteral("МВД России"), QStringLiteral("УМВД России по г. Твери")};
    b.place = QStringLiteral("г. Тверь");
    b.signer = QStringLiteral("П. И. Сидоров");
    blank.setBlank(b, QStringLiteral("/srv/share/отдел/бланк.ini"));
    save(&blank, out, QStringLiteral("blank"));
    return 0;
}
