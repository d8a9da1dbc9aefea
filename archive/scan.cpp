// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the characteristic files of a folder and reading them, in parallel.
#include "scan.h"

#include "harfile.h"
#include "inifile.h"
#include "safewrite.h"

#include <QFile>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {
namespace {

bool endsWithHar(const char *name)
{
    const size_t n = std::strlen(name);
    return n > 4 && name[n - 4] == '.' && (name[n - 3] | 0x20) == 'h' && (name[n - 2] | 0x20) == 'a' &&
           (name[n - 1] | 0x20) == 'r';
}

qint64 nsOf(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

Found findFiles(const QString &folder, const QStringList &within, bool times, FolderCache *cache,
                bool trustFolderTimes)
{
    Found found;
    std::set<std::pair<dev_t, ino_t>> entered;
    struct Pending
    {
        QByteArray path;
        QString relative;
    };
    std::vector<Pending> stack;
    const QByteArray root = QFile::encodeName(folder);
    for (const QString &sub : within)
        stack.push_back({sub.isEmpty() ? root : root + '/' + QFile::encodeName(sub), sub});
    while (!stack.empty()) {
        const Pending dir = std::move(stack.back());
        stack.pop_back();
        struct stat st;
        if (::stat(dir.path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            !entered.insert({st.st_dev, st.st_ino}).second)
            continue; // a link loop, or a folder reached twice through links
        found.folders.append(QFile::decodeName(dir.path));
        // A time of 0 is a client that tells none (smbnetfs): such a folder is always read.
        const qint64 folderTime = nsOf(st);
        if (cache && trustFolderTimes && folderTime != 0) {
            const auto known = cache->constFind(dir.path);
            if (known != cache->cend() && known->modifiedNs == folderTime) {
                found.files.append(known->files);
                for (const auto &sub : known->subfolders)
                    stack.push_back({sub.first, sub.second});
                continue;
            }
        }
        FolderListing listing;
        listing.modifiedNs = folderTime;
        const qsizetype filesBefore = found.files.size();
        const size_t stackBefore = stack.size();
        DIR *d = ::opendir(dir.path.constData());
        if (!d)
            continue;
        while (const dirent *e = ::readdir(d)) {
            if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0)))
                continue;
            const QByteArray path = dir.path + '/' + e->d_name;
            const QString name = QFile::decodeName(e->d_name);
            const QString relative = dir.relative.isEmpty() ? name : dir.relative + u'/' + name;
            const bool har = endsWithHar(e->d_name);
            if (e->d_type == DT_REG) {
                if (!har)
                    continue;
                if (!times) {
                    found.files.append({relative, QFile::decodeName(path), -1, 0, QString()});
                    continue;
                }
                if (::stat(path.constData(), &st) == 0)
                    found.files.append({relative, QFile::decodeName(path), st.st_size, nsOf(st), QString()});
                continue;
            }
            if (e->d_type == DT_DIR) {
                stack.push_back({path, relative});
                continue;
            }
            // A link, or a file system that does not say what the entry is.
            if (::stat(path.constData(), &st) != 0) {
                if (har)
                    found.files.append({relative, QFile::decodeName(path), -1, 0,
                                        QStringLiteral("ссылка указывает на файл, которого нет")});
                continue;
            }
            if (S_ISDIR(st.st_mode))
                stack.push_back({path, relative});
            else if (har && S_ISREG(st.st_mode))
                found.files.append({relative, QFile::decodeName(path), st.st_size, nsOf(st), QString()});
            else if (har)
                found.files.append(
                    {relative, QFile::decodeName(path), -1, 0, QStringLiteral("это не обычный файл")});
        }
        ::closedir(d);
        if (cache) {
            listing.files = found.files.mid(filesBefore);
            for (size_t i = stackBefore; i < stack.size(); ++i)
                listing.subfolders.append({stack[i].path, stack[i].relative});
            cache->insert(dir.path, std::move(listing));
        }
    }
    return found;
}

ArchiveEntry readEntry(const FoundFile &file, bool search)
{
    ArchiveEntry e;
    e.relativePath = file.relativePath;
    e.path = file.path;
    e.size = file.size;
    e.modifiedNs = file.modifiedNs;
    if (!file.problem.isEmpty()) {
        e.error = file.problem;
        return e;
    }
    TCharacteristic c;
    QString error;
    switch (har::readFile(file.path, FormatSettings::system(), &c, &error)) {
    case har::ReadStatus::Failed:
        e.error = error;
        return e;
    case har::ReadStatus::Missing:
        e.error = QStringLiteral("файла больше нет");
        return e;
    case har::ReadStatus::Ok:
        break;
    }
    e.surname = c.surname;
    e.givenName = c.givenName;
    e.patronymic = c.patronymic;
    e.birthDate = c.birthDate;
    e.sex = c.sex;
    e.registrationAddress = c.registrationAddress;
    e.resideAddress = c.resideAddress;
    e.criminal = int(c.previousConviction.size());
    e.administrative = int(c.previousAdministrative.size());
    e.criminalOnus = c.criminalOnus;
    e.administrativeOnus = c.administrativeOnus;
    e.description = int(c.description.size());
    e.comment = int(c.comment.size());
    if (search)
        e.haystack = searchText(c);
    return e;
}

// The calling thread works too, with one helper for each further core.
void forEachInParallel(int count, const std::function<void(int)> &work, const std::atomic<bool> *cancel)
{
    std::atomic<int> next{0};
    const auto run = [&] {
        for (;;) {
            if (cancel && cancel->load())
                return;
            const int i = next.fetch_add(16);
            if (i >= count)
                return;
            for (int j = i; j < std::min(count, i + 16); ++j)
                work(j);
        }
    };
    QThreadPool pool;
    const int helpers = std::max(0, QThread::idealThreadCount() - 1);
    pool.setMaxThreadCount(std::max(1, helpers));
    for (int t = 0; t < helpers; ++t)
        pool.start(run);
    run();
    pool.waitForDone();
}

void readInParallel(const QList<FoundFile> &files, bool search,
                    const std::function<void(int, ArchiveEntry &&)> &done, const std::atomic<bool> *cancel)
{
    forEachInParallel(
        int(files.size()), [&](int i) { done(i, readEntry(files[i], search)); }, cancel);
}

namespace {

// The bytes of a small file into a buffer of the thread's own: no allocation and no fstat for
// each of thousands of files.
bool readInto(const QString &path, QByteArray *buffer)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (buffer->size() < 65536)
        buffer->resize(65536);
    qsizetype done = 0;
    for (;;) {
        if (done == buffer->size()) {
            if (done > IniFile::kMaxFileSize) {
                ::close(fd);
                return false;
            }
            buffer->resize(buffer->size() * 2);
        }
        const ssize_t n = ::read(fd, buffer->data() + done, size_t(buffer->size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    buffer->truncate(done);
    return true;
}

} // namespace

QList<int> findMatching(const QList<FoundFile> &files, const Query &query)
{
    std::vector<char> hit(size_t(files.size()), 0);
    forEachInParallel(
        int(files.size()),
        [&](int i) {
            const FoundFile &f = files[i];
            if (!f.problem.isEmpty())
                return;
            thread_local QByteArray buffer;
            if (!readInto(f.path, &buffer))
                return;
            if (buffer.size() > IniFile::kMaxFileSize || !query.mayMatchFile(buffer))
                return;
            const ArchiveEntry e = readEntry(f, true);
            if (e.isReadable() && query.matches(e.haystack))
                hit[size_t(i)] = 1;
        },
        nullptr);
    QList<int> out;
    for (size_t i = 0; i < hit.size(); ++i) {
        if (hit[i])
            out.append(int(i));
    }
    return out;
}

void sortByPath(QList<FoundFile> *files)
{
    // UTF-8 bytes compare in code-point order, which UTF-16 units do not past the BMP.
    std::vector<std::pair<QByteArray, qsizetype>> keys;
    keys.reserve(size_t(files->size()));
    for (qsizetype i = 0; i < files->size(); ++i)
        keys.emplace_back((*files)[i].relativePath.toUtf8(), i);
    std::sort(keys.begin(), keys.end());
    QList<FoundFile> sorted;
    sorted.reserve(files->size());
    for (const auto &k : keys)
        sorted.append(std::move((*files)[k.second]));
    *files = std::move(sorted);
}

} // namespace archive
