// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window's file dialogs start and what they propose: the folder of the open file, else
// of the card index, else the one last used (kept in the settings), else the home folder; for a
// new characteristic, the folder its last file was saved in comes before the card index's.
#pragma once

#include "characteristic.h"

#include <QString>

#include <functional>

class DialogPlaces
{
public:
    // `openFile` gives the open characteristic's file, empty while it has none.
    explicit DialogPlaces(std::function<QString()> openFile);

    void setCardIndexFolder(std::function<QString()> folder) { m_cardIndex = std::move(folder); }
    // The folder a new characteristic's first save goes to, until the next new one.
    void setNewFileFolder(const QString &folder) { m_newFileFolder = folder; }

    QString startFolder() const;
    // The archive the work belongs to: the open file's folder, else the card index's; empty
    // when there is neither.
    QString archiveFolder() const;
    // The whole name a save of `record` proposes with `suffix`: in startFolder(), named after the
    // person, never an existing file's name.
    QString proposedFile(const TCharacteristic &record, const QString &suffix) const;
    // A file chosen in a dialog, or saved: its folder is the last used one, also at the next start.
    void used(const QString &file);
    // A file opened by other means (the card index, the recent files, a drop): a new
    // characteristic's first save goes beside it.
    void opened(const QString &file);

private:
    std::function<QString()> m_openFile;
    std::function<QString()> m_cardIndex;
    QString m_newFileFolder;
    QString m_lastSaved; // the folder of the file last chosen or saved in this run
};
