// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogplaces.h"

#include "conveniences.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Chooses the folder where file dialogs start by trying candidates in order and taking the first
// that exists. The open file and the card index are asked through callbacks at each call, so the
// answer follows their present state. Files chosen or opened update the remembered folder, which
// only used() also writes to the settings.
const QString kSection = QStringLiteral("files");
const QString kFolderKey = QStringLiteral("folder");

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}
} // namespace

DialogPlaces::DialogPlaces(std::function<QString()> openFile) : m_openFile(std::move(openFile)) {}

QString DialogPlaces::startFolder() const
{
    if (const QString file = m_openFile(); !file.isEmpty()) {
        // If the open file's folder is gone, the search goes on with the card index, passing over
        // the folders meant for a new file.
        if (const QString folder = QFileInfo(file).absolutePath(); isFolder(folder))
            return folder;
    } else {
        for (const QString &folder : {m_newFileFolder, m_lastSaved}) {
            if (isFolder(folder))
                return folder;
        }
    }
    if (m_cardIndex) {
        if (const QString folder = m_cardIndex(); isFolder(folder))
            return folder;
    }
    if (const QString last = orvalis::userSettings().value(kSection, kFolderKey); isFolder(last))
        return last;
    return QDir::homePath();
}

QString DialogPlaces::archiveFolder() const
{
    if (const QString file = m_openFile(); !file.isEmpty())
        return QFileInfo(file).absolutePath();
    return m_cardIndex ? m_cardIndex() : QString();
}

QString DialogPlaces::proposedFile(const TCharacteristic &record, const QString &suffix) const
{
    return har::freeFileName(QDir(startFolder()).filePath(har::proposedFileName(record, suffix)));
}

void DialogPlaces::used(const QString &file)
{
    if (file.isEmpty())
        return;
    // Sets m_lastSaved, which the next line reads.
    opened(file);
    const QString folder = m_lastSaved;
    UserSettings &settings = orvalis::userSettings();
    // Written only when the folder differs from the one kept.
    if (settings.value(kSection, kFolderKey) != folder)
        settings.setValue(kSection, kFolderKey, folder); // a folder not kept only costs a click next time
}

void DialogPlaces::opened(const QString &file)
{
    if (!file.isEmpty())
        m_lastSaved = QFileInfo(file).absolutePath();
}
