// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktoprecent.h"

#include "filename.h"
#include "safewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace desktoprecent {

namespace {

// The document is parsed without namespace processing, so these two are written as plain xmlns
// attributes of the root, and elements are found by their prefixed tag names as text.
const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kOwner = QStringLiteral("http://freedesktop.org");

// As GTK writes them: UTC with microseconds.
QString stamp(const QDateTime &t)
{
    // The Z is literal text, so the time has to be turned into UTC first. Qt gives milliseconds,
    // and the quoted 000 fills them up to microseconds: 07:08:09.012 becomes 07:08:09.012000Z.
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'000Z'"));
}

// The file's URL from the bytes of its name, so that a name that is no UTF-8 keeps them.
QByteArray fileUrl(const QString &path)
{
    return "file://" +
           storage::encodeFileName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/!$&'()*+,;=:@");
}

bool sameFile(const QString &href, const QByteArray &url)
{
    // Programs differ in which characters they escape, so both sides are compared decoded: "%28"
    // in one and "(" in the other are the same file.
    return href.startsWith(QLatin1String("file://")) &&
           QByteArray::fromPercentEncoding(href.toLatin1()) == QByteArray::fromPercentEncoding(url);
}

// Gives the first child with this tag, or a null element when there is none and `make` is false. A
// QDomElement is a handle to a shared node, so what is appended through the copy lands in the
// document.
QDomElement child(QDomElement parent, const QString &tag, bool make, QDomDocument &doc)
{
    QDomElement e = parent.firstChildElement(tag);
    if (e.isNull() && make)
        e = parent.appendChild(doc.createElement(tag)).toElement();
    return e;
}

// info/metadata owned by freedesktop.org, where the MIME type and the applications stand.
QDomElement metadata(QDomElement bookmark, QDomDocument &doc)
{
    QDomElement info = child(bookmark, QStringLiteral("info"), true, doc);
    for (QDomElement m = info.firstChildElement(QStringLiteral("metadata")); !m.isNull();
         m = m.nextSiblingElement(QStringLiteral("metadata"))) {
        if (m.attribute(QStringLiteral("owner")) == kOwner)
            return m;
    }
    // Metadata of other owners is left alone, and a block of our own is put beside it.
    QDomElement m = info.appendChild(doc.createElement(QStringLiteral("metadata"))).toElement();
    m.setAttribute(QStringLiteral("owner"), kOwner);
    return m;
}

} // namespace

QString listFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/recently-used.xbel");
}

// Reads the whole list, finds or makes the file's bookmark and this application's entry in it, and
// writes the whole list back. Each failure returns before or at the write, with the reason in
// `error`, which must not be null.
bool add(const QString &path, const QString &mimeType, const Application &app, QString *error,
         const QDateTime &now, const QString &list)
{
    QDomDocument doc;
    QFile file(list);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // A list read only in part must not go on: it would be written back without the entries
        // that were not read.
        if (file.error() != QFile::NoError) {
            *error = QCoreApplication::translate("settings", "не удалось прочитать список недавних файлов "
                                                             "рабочего стола «%1»: %2")
                         .arg(list, file.errorString());
            return false;
        }
        // Without namespace processing the names stay as written, "bookmark:application", and
        // so do every other program's.
        if (!bytes.trimmed().isEmpty() &&
            (!doc.setContent(bytes) || doc.documentElement().tagName() != u"xbel")) {
            *error = QCoreApplication::translate("settings", "список недавних файлов рабочего стола «%1» — "
                                                             "не XBEL; он оставлен как есть")
                         .arg(list);
            return false;
        }
    } else if (file.exists()) {
        *error = QCoreApplication::translate(
                     "settings", "не удалось прочитать список недавних файлов рабочего стола «%1»: %2")
                     .arg(list, file.errorString());
        // Only a list that does not exist goes on to be made anew; one that is there but can't be
        // opened is never replaced.
        return false;
    }
    // No root means the list was missing or held nothing but white space.
    if (doc.documentElement().isNull()) {
        doc.appendChild(doc.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        QDomElement root = doc.appendChild(doc.createElement(QStringLiteral("xbel"))).toElement();
        root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        root.setAttribute(QStringLiteral("xmlns:bookmark"), kBookmarkNs);
        root.setAttribute(QStringLiteral("xmlns:mime"), kMimeNs);
    }
    QDomElement root = doc.documentElement();
    // A list without these prefixes declared gets them, as the elements added below use them; a
    // declaration already there is kept.
    if (!root.hasAttribute(QStringLiteral("xmlns:bookmark")))
        root.setAttribute(QStringLiteral("xmlns:bookmark"), kBookmarkNs);
    if (!root.hasAttribute(QStringLiteral("xmlns:mime")))
        root.setAttribute(QStringLiteral("xmlns:mime"), kMimeNs);

    const QByteArray url = fileUrl(path);
    const QString when = stamp(now);
    QDomElement bookmark;
    for (QDomElement b = root.firstChildElement(QStringLiteral("bookmark")); !b.isNull();
         b = b.nextSiblingElement(QStringLiteral("bookmark"))) {
        if (sameFile(b.attribute(QStringLiteral("href")), url)) {
            bookmark = b;
            break;
        }
    }
    // Only a new bookmark gets its address and "added"; a known one keeps both, and just its other
    // two times move on.
    if (bookmark.isNull()) {
        bookmark = root.appendChild(doc.createElement(QStringLiteral("bookmark"))).toElement();
        bookmark.setAttribute(QStringLiteral("href"), QString::fromLatin1(url));
        bookmark.setAttribute(QStringLiteral("added"), when);
    }
    bookmark.setAttribute(QStringLiteral("modified"), when);
    bookmark.setAttribute(QStringLiteral("visited"), when);

    QDomElement meta = metadata(bookmark, doc);
    QDomElement mime = child(meta, QStringLiteral("mime:mime-type"), true, doc);
    mime.setAttribute(QStringLiteral("type"), mimeType);
    QDomElement apps = child(meta, QStringLiteral("bookmark:applications"), true, doc);
    QDomElement mine;
    for (QDomElement a = apps.firstChildElement(QStringLiteral("bookmark:application")); !a.isNull();
         a = a.nextSiblingElement(QStringLiteral("bookmark:application"))) {
        // Entries are told apart by name alone, so other applications' entries for the same file
        // stay untouched.
        if (a.attribute(QStringLiteral("name")) == app.name) {
            mine = a;
            break;
        }
    }
    if (mine.isNull()) {
        mine = apps.appendChild(doc.createElement(QStringLiteral("bookmark:application"))).toElement();
        mine.setAttribute(QStringLiteral("name"), app.name);
        // Starts at 0 because the common step below adds one: a first use ends at 1, and a stored
        // 4 becomes 5.
        mine.setAttribute(QStringLiteral("count"), 0);
    }
    mine.setAttribute(QStringLiteral("exec"), app.exec);
    mine.setAttribute(QStringLiteral("modified"), when);
    // A count that is no number reads as 0, so it starts again at 1.
    mine.setAttribute(QStringLiteral("count"), mine.attribute(QStringLiteral("count")).toInt() + 1);

    QDir().mkpath(QFileInfo(list).absolutePath());
    storage::WriteOptions options;
    // Read and write for the owner alone, since the list tells which files the user worked on.
    options.newFileMode = 0600;
    QString reason;
    if (!storage::replaceFile(list, doc.toByteArray(2), &reason, options)) {
        *error = QCoreApplication::translate(
                     "settings", "не удалось записать список недавних файлов рабочего стола «%1»: %2")
                     .arg(list, reason);
        return false;
    }
    return true;
}

} // namespace desktoprecent
