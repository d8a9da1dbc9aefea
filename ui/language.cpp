// SPDX-License-Identifier: GPL-3.0-or-later
#include "language.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace orvalis {

namespace {

const QString kSourceLanguage = QStringLiteral("ru");

QString programTranslation(const QString &language)
{
    return QStringLiteral(":/i18n/orvalis_%1.qm").arg(language);
}

} // namespace

QString interfaceLanguage(const QStringList &languages)
{
    for (const QString &name : languages) {
        // "en-GB" and "en_GB" are English; "C" and "POSIX" name no language at all.
        const QString language = name.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        if (language == kSourceLanguage || QFile::exists(programTranslation(language)))
            return language;
    }
    return kSourceLanguage;
}

void installTranslations(const QString &language)
{
    static QTranslator program;
    static QTranslator qt;
    QCoreApplication::removeTranslator(&program);
    QCoreApplication::removeTranslator(&qt);
    if (language != kSourceLanguage && program.load(programTranslation(language)))
        QCoreApplication::installTranslator(&program);
    // Qt's own texts (the buttons of its dialogs, the print dialog) in the same language.
    if (qt.load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
}

} // namespace orvalis
