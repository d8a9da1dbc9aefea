// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the characteristic files of a folder and reading them, in parallel.
#include "scan.h"

#include "columns.h"
#include "fd.h"
#include "filename.h"
#include "filetime.h"
#include "openfile.h"

#include "harfile.h"
#include "inifile.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace archive {
namespace {

bool endsWithHar(const char *name)
{
    const size_t n = std::strlen(name);
    return n > 4 && name[n - 4] == '.' && (name[n - 3] | 0x20) == 'h' && (name[n - 2] | 0x20) == 'a' &&
           (name[n - 1] | 0x20) == 'r';
}

constexpr qint64 kToAsk = -2; // a file whose size and time are still to be asked for
constexpr qint64 kGone = -3;  // one that went between the listing and the question

// The order in which to ask about the files: each folder's files lie together (a folder is listed
// whole), and they are taken in turn with the other folders' files. A FUSE client (as gvfs's)
// looks up one name of a folder at a time, so that questions about one folder wait for each other
// while those about many folders go to the server at once.
std::vector<qsizetype> acrossFolders(const QList<FoundFile> &files)
{
    const auto folderOf = [](const QString &relative) {
        return QStringView(relative).left(std::max<qsizetype>(0, relative.lastIndexOf(u'/')));
    };
    std::vector<std::pair<qsizetype, qsizetype>> runs; // each folder's [first, end)
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (runs.empty() ||
            folderOf(files[i].relativePath) != folderOf(files[runs.back().first].relativePath))
            runs.push_back({i, i + 1});
        else
            runs.back().second = i + 1;
    }
    std::vector<qsizetype> order;
    order.reserve(size_t(files.size()));
    while (!runs.empty()) {
        for (auto &run : runs)
            order.push_back(run.first++);
        std::erase_if(runs, [](const auto &run) { return run.first == run.second; });
    }
    return order;
}

// Asks for the sizes and times of the files marked kToAsk, many at a time: on a share each
// question waits for the server, and the server answers many at once. One set of helpers asks
// them all, in the order given; each chunk is handed to `onFiles` as soon as all of its files
// are known, so that reading can begin (10,000 files: 16 threads, not a set for each chunk).
void askSizesAndTimes(QList<FoundFile> *files, const std::atomic<bool> *cancel,
                      const std::function<void(QList<FoundFile>)> &onFiles)
{
    constexpr size_t kChunk = 512;
    FoundFile *data = files->data(); // detached here, once, not by each thread
    const std::vector<qsizetype> order = acrossFolders(*files);
    if (order.empty())
        return;
    const size_t chunks = (order.size() + kChunk - 1) / kChunk;
    std::vector<std::atomic<size_t>> left(chunks); // files of each chunk still to ask
    std::vector<size_t> toAsk;                     // their places in `order`
    for (size_t k = 0; k < order.size(); ++k) {
        if (data[order[k]].size == kToAsk) {
            toAsk.push_back(k);
            ++left[k / kChunk];
        }
    }
    std::mutex mutex;
    std::condition_variable chunkDone;
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (;;) {
            const size_t n = next.fetch_add(1);
            if (n >= toAsk.size())
                return;
            const size_t k = toAsk[n];
            FoundFile &f = data[order[k]];
            struct stat st;
            if (cancel && cancel->load()) {
                f.size = kGone; // not asked: the walk finds nothing anyway
            } else if (::stat(storage::encodeFileName(f.path).constData(), &st) == 0) {
                f.size = st.st_size;
                f.modifiedNs = storage::modifiedNs(st);
            } else {
                f.size = kGone;
            }
            if (left[k / kChunk].fetch_sub(1) == 1) {
                const std::lock_guard<std::mutex> guard(mutex);
                chunkDone.notify_all();
            }
        }
    };
    const size_t helpers = std::min<size_t>(16, (toAsk.size() + 31) / 32);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t)
        threads.emplace_back(work);
    for (size_t c = 0; c < chunks; ++c) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            chunkDone.wait(lock, [&] { return left[c].load() == 0; });
        }
        if (!onFiles || (cancel && cancel->load()))
            continue;
        QList<FoundFile> chunk;
        const size_t to = std::min(order.size(), (c + 1) * kChunk);
        chunk.reserve(qsizetype(to - c * kChunk));
        for (size_t k = c * kChunk; k < to; ++k) {
            const FoundFile &f = data[order[k]];
            if (f.size != kGone && f.size != kToAsk)
                chunk.append(f);
        }
        if (!chunk.isEmpty())
            onFiles(std::move(chunk));
    }
    for (std::thread &t : threads)
        t.join();
}

} // namespace

Found findFiles(const QString &folder, const QStringList &within, bool times, FolderCache *cache,
                bool trustFolderTimes, const std::atomic<bool> *cancel,
                const std::function<void(QList<FoundFile>)> &onFiles,
                const std::function<void(const QList<FoundFile> &)> &onListed)
{
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    // The folders above one, each by what it holds, to tell a folder that shows one of them
    // again.
    struct Above
    {
        quint64 names = 0;
        std::shared_ptr<const Above> up;
    };
    struct Pending
    {
        QByteArray path;
        QString relative;
        bool link = false;
        std::shared_ptr<const Above> above = {};
        int depth = 0;
    };
    struct Listed
    {
        QByteArray path;
        FolderListing listing;
        qsizetype begin = 0, end = 0; // its files in found.files
    };
    // Folders are listed by several threads at once: on a share each listing waits for the
    // server. What they find is merged under one mutex.
    std::mutex mutex;
    std::condition_variable more;
    std::vector<Pending> stack;
    std::vector<Pending> linked; // links to folders: entered once every real folder has been
    int busy = 0;
    std::set<std::pair<dev_t, ino_t>> entered;
    Found found;
    std::vector<Listed> listings;
    const QByteArray root = storage::encodeFileName(folder);
    // Where links may lead: a link to "/" or to another part of the disk would have the walk
    // read the whole machine (and /proc never ends).
    QByteArray inside;
    if (char *real = ::realpath(root.constData(), nullptr)) {
        inside = real;
        ::free(real);
    }
    const auto mayFollow = [&](const QByteArray &link) {
        char *real = ::realpath(link.constData(), nullptr);
        if (!real)
            return false;
        const QByteArray target(real);
        ::free(real);
        for (const char *system : {"/proc", "/sys", "/dev"}) {
            if (target == system || target.startsWith(QByteArray(system) + '/'))
                return false;
        }
        return !inside.isEmpty() && (target == inside || inside == "/" || target.startsWith(inside + '/'));
    };
    for (const QString &sub : within)
        stack.push_back({sub.isEmpty() ? root : root + '/' + storage::encodeFileName(sub),
                         sub,
                         false,
                         {},
                         sub.isEmpty() ? 0 : int(sub.count(u'/')) + 1});

    // Listers are started as folders are found: a folder without subfolders is listed by this
    // thread alone.
    std::vector<std::thread> helpers;
    std::function<void()> spawn;
    const auto list = [&](const Pending &dir) {
        if (cancelled())
            return;
        struct stat st;
        const int failed = ::stat(dir.path.constData(), &st) != 0 ? errno : 0;
        if (failed || !S_ISDIR(st.st_mode)) {
            if (failed == ENAMETOOLONG) {
                const std::lock_guard<std::mutex> guard(mutex);
                found.tooDeep.append(dir.relative);
            }
            return;
        }
        QString folderName;
        struct statfs fs;
        if (::statfs(dir.path.constData(), &fs) == 0 &&
            (fs.f_type == 0x9fa0 /* proc */ || fs.f_type == 0x62656572 /* sysfs */))
            return; // the system's own files, generated without end
        // A time of 0 is a client that tells none (smbnetfs): such a folder is always read.
        const qint64 folderTime = storage::modifiedNs(st);
        std::optional<QList<FoundFile>> known; // the cache's listing, when the folder is as it was
        {
            const std::lock_guard<std::mutex> guard(mutex);
            if (!entered.insert({st.st_dev, st.st_ino}).second)
                return; // a link loop, or a folder reached twice through links
            found.folders.append(storage::decodeFileName(dir.path));
            folderName = found.folders.constLast();
            if (cache && trustFolderTimes && folderTime != 0) {
                const auto listing = cache->constFind(dir.path);
                if (listing != cache->cend() && listing->modifiedNs == folderTime) {
                    found.files.append(listing->files);
                    const auto above = std::make_shared<const Above>(Above{listing->names, dir.above});
                    for (const auto &sub : listing->subfolders)
                        stack.push_back({sub.first, sub.second, false, above, dir.depth + 1});
                    for (const auto &sub : listing->linked)
                        linked.push_back({sub.first, sub.second, true, above, dir.depth + 1});
                    spawn();
                    more.notify_all();
                    known = listing->files;
                }
            }
        }
        if (known) {
            if (onListed && !known->isEmpty())
                onListed(*known);
            return;
        }
        QList<FoundFile> files;
        std::vector<Pending> subfolders;
        // Each file's names kept without spare room: 50,000 of them stay in memory.
        const auto joined = [](const QString &head, const QString &name) {
            QString out;
            out.reserve(head.size() + 1 + name.size());
            return out.append(head).append(u'/').append(name);
        };
        if (dir.depth > kMaxDepth) {
            const std::lock_guard<std::mutex> guard(mutex);
            found.loops.append(dir.relative);
            return;
        }
        DIR *d = ::opendir(dir.path.constData());
        if (!d)
            return;
        // What the folder holds, in one number that does not depend on the listing's order: the
        // sum of a number for each name and its kind, with their count.
        quint64 names = 0, count = 0;
        while (const dirent *e = ::readdir(d)) {
            if (cancelled())
                break;
            if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0)))
                continue;
            names += quint64(qHash(QByteArrayView(e->d_name), size_t(e->d_type))) * 0x9E3779B97F4A7C15ULL + 1;
            ++count;
            const bool har = endsWithHar(e->d_name);
            if (e->d_type == DT_REG && !har)
                continue;
            const QString name = storage::decodeFileName(e->d_name);
            const QString relative =
                dir.relative.isEmpty() ? QString(name.constData(), name.size()) : joined(dir.relative, name);
            if (e->d_type == DT_REG) {
                // Sizes and times are asked for below, all at once.
                files.append({relative, joined(folderName, name), times ? kToAsk : -1, 0, QString(), true});
                continue;
            }
            const QByteArray path =
                dir.path + '/' + e->d_name; // a folder, a link, or what the listing does not tell
            if (e->d_type == DT_DIR) {
                subfolders.push_back({path, relative});
                continue;
            }
            // A link, or a file system that does not say what the entry is.
            if (::stat(path.constData(), &st) != 0) {
                if (har)
                    files.append(
                        {relative, storage::decodeFileName(path), -1, 0,
                         QCoreApplication::translate("archive", "ссылка указывает на файл, которого нет")});
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                if (mayFollow(path)) {
                    subfolders.push_back({path, relative, true});
                } else {
                    const std::lock_guard<std::mutex> guard(mutex);
                    found.leftOut.append(relative);
                }
            } else if (har && S_ISREG(st.st_mode))
                files.append({relative, storage::decodeFileName(path), st.st_size, storage::modifiedNs(st),
                              QString()});
            else if (har)
                files.append({relative, storage::decodeFileName(path), -1, 0,
                              QCoreApplication::translate("archive", "это не обычный файл")});
        }
        ::closedir(d);
        // With the folder's time: a loop shows the very folder again, time and all, while a
        // folder unpacked into one of its own name ("Архив/Архив") has the same names, not the
        // same time.
        names ^= (count << 56) ^ (quint64(folderTime) * 0xFF51AFD7ED558CCDULL);
        for (const Above *up = dir.above.get(); up; up = up->up.get()) {
            if (up->names == names) {
                // A folder above shown again: its files are found there, once.
                const std::lock_guard<std::mutex> guard(mutex);
                found.loops.append(dir.relative);
                return;
            }
        }
        if (onListed && !files.isEmpty())
            onListed(files);
        const auto above = std::make_shared<const Above>(Above{names, dir.above});
        for (Pending &sub : subfolders) {
            sub.above = above;
            sub.depth = dir.depth + 1;
        }
        const std::lock_guard<std::mutex> guard(mutex);
        Listed listed;
        listed.path = dir.path;
        listed.listing.modifiedNs = folderTime;
        listed.listing.names = names;
        listed.begin = found.files.size();
        found.files.append(files);
        listed.end = found.files.size();
        for (Pending &sub : subfolders) {
            if (cache)
                (sub.link ? listed.listing.linked : listed.listing.subfolders)
                    .append({sub.path, sub.relative});
            (sub.link ? linked : stack).push_back(std::move(sub));
        }
        if (cache)
            listings.push_back(std::move(listed));
        spawn();
        more.notify_all();
    };
    const auto work = [&] {
        for (;;) {
            Pending dir;
            {
                std::unique_lock<std::mutex> lock(mutex);
                more.wait(lock, [&] { return !stack.empty() || busy == 0; });
                if (cancelled()) {
                    stack.clear(); // the others stop when they come back for more
                    linked.clear();
                }
                if (stack.empty() && !linked.empty()) {
                    // Every real folder listed (nobody is busy): now the links, so that a folder
                    // reached both ways has its own name, whichever thread came first.
                    stack.swap(linked);
                    more.notify_all();
                }
                if (stack.empty())
                    return; // nothing left, and nobody listing what could add more
                dir = std::move(stack.back());
                stack.pop_back();
                ++busy;
            }
            list(dir);
            const std::lock_guard<std::mutex> guard(mutex);
            if (--busy == 0 && stack.empty())
                more.notify_all();
        }
    };
    spawn = [&] {
        // under the mutex: one more lister while there are folders waiting and fewer than eight
        while (helpers.size() < 7 && helpers.size() < stack.size() + linked.size())
            helpers.emplace_back(work);
    };
    work();
    for (std::thread &t : helpers) // none is started once the walk has ended: see spawn
        t.join();

    if (cancelled())
        return Found(); // half a walk would tell of files as gone that are there
    if (times || onFiles)
        askSizesAndTimes(&found.files, cancel, onFiles);
    if (cancelled())
        return Found();
    if (cache) {
        for (Listed &l : listings) {
            for (qsizetype i = l.begin; i < l.end; ++i) {
                if (found.files[i].size != kGone)
                    l.listing.files.append(found.files[i]);
            }
            cache->insert(l.path, std::move(l.listing));
        }
    }
    found.files.removeIf([](const FoundFile &f) { return f.size == kGone; });
    return found;
}

namespace {

// The bytes of a small file into a buffer of the thread's own: no allocation for each of
// thousands of files. A file the folder's listing named as one is opened as it is (a link put in
// its place since is refused, and then looked at as any path is), with O_NONBLOCK, which keeps a
// FIFO put in its place from blocking the open or a read: such a FIFO reads as empty, or its
// read would wait and it is refused then. Only then is the file asked what it is, not for each
// of thousands: a regular file whose reads honour O_NONBLOCK is read again without it. (Devices
// cannot be linked into a folder of files, nor made there without root.) With `read`, the file's
// size and time as it was read.
bool readInto(const FoundFile &f, QByteArray *buffer, struct stat *read = nullptr)
{
    int err = 0;
    const QByteArray name = storage::encodeFileName(f.path);
    storage::Fd fd;
    if (f.listedAsFile)
        fd.reset(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        fd = storage::openForReading(name, &err);
    if (!fd.valid())
        return false;
    // The size and time when asked, before the bytes: a change while they are read then shows as
    // one at the next look (and a FUSE client asks the server again for them after a read).
    if (read && ::fstat(fd.get(), read) != 0)
        return false;
    if (buffer->size() < 65536)
        buffer->resize(65536);
    qsizetype done = 0;
    bool sized = false;
    int interrupted = 0;
    for (;;) {
        if (done == buffer->size()) {
            // A file larger than the buffer is asked its size, once, before more of it is read:
            // a 2 GiB file is refused after the buffer's worth, not after 64 MiB.
            struct stat st;
            const bool tooLarge = done > IniFile::kMaxFileSize || (!sized && ::fstat(fd.get(), &st) == 0 &&
                                                                   st.st_size > IniFile::kMaxFileSize);
            sized = true;
            if (tooLarge)
                return false;
            buffer->resize(buffer->size() * 2);
        }
        const ssize_t n = ::read(fd.get(), buffer->data() + done, size_t(buffer->size() - done));
        if (n < 0 && errno == EINTR && ++interrupted < storage::kMaxInterruptions)
            continue;
        if (n < 0 && errno == EAGAIN) {
            struct stat st;
            const int flags = ::fcntl(fd.get(), F_GETFL);
            if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && flags >= 0 &&
                ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) == 0)
                continue;
        }
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += n;
    }
    fd.reset();
    buffer->truncate(done);
    return true;
}

} // namespace

ArchiveEntry readEntry(const FoundFile &file, bool search, const FormatSettings &fs, const QByteArray *bytes)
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
    // Sizes and times not asked for before (a folder read for the first time): those of the bytes
    // read here, one question less for each file on a share. Asked for already, the file is read
    // as `find` reads it: opened, read and closed. What fails is read again below, for the
    // reader's reason.
    thread_local QByteArray own;
    struct stat st;
    if (!bytes && file.size < 0 && readInto(file, &own, &st) && S_ISREG(st.st_mode)) {
        e.size = st.st_size;
        e.modifiedNs = storage::modifiedNs(st);
        bytes = &own;
    } else if (!bytes && file.size >= 0 && file.listedAsFile && readInto(file, &own)) {
        bytes = &own;
    }
    TCharacteristic c;
    QString error;
    har::ReadStatus status = har::ReadStatus::Failed;
    if (bytes) {
        IniFile ini;
        if (ini.parseFile(file.path, *bytes, &error))
            status = har::readDocument(ini, file.path, fs, &c, &error, true);
    } else {
        status = har::readFile(file.path, fs, &c, &error, true);
    }
    switch (status) {
    case har::ReadStatus::Failed:
        e.error = error;
        return e;
    case har::ReadStatus::Missing:
        e.error = QCoreApplication::translate("archive", "файла больше нет");
        return e;
    case har::ReadStatus::Ok:
        break;
    }
    for (const ColumnInfo &column : columns()) {
        if (column.fromRecord)
            column.fromRecord(c, e);
    }
    e.criminalOnus = c.criminalOnus;
    e.administrativeOnus = c.administrativeOnus;
    const auto distinct = [](QStringList *texts, const QString &text) {
        if (const QString t = text.simplified(); !t.isEmpty() && !texts->contains(t))
            texts->append(t);
    };
    for (const auto *list : {&c.previousConviction, &c.previousAdministrative}) {
        for (const TLiabilityEntry &row : *list)
            distinct(&e.severities, row.heaviness);
    }
    for (const TDescriptionEntry &row : c.description) {
        distinct(&e.statementTitles, row.title);
        distinct(&e.statementValues, row.value);
    }
    if (search)
        e.haystack = searchText(c, fs);
    return e;
}

namespace {

// Whether the search for `query` shows the file's characteristic.
bool shownBy(const FoundFile &f, const Query &query, const FormatSettings &fs)
{
    if (!f.problem.isEmpty())
        return false;
    thread_local QByteArray buffer;
    if (!readInto(f, &buffer))
        return false;
    if (buffer.size() > IniFile::kMaxFileSize || !query.mayMatchFile(buffer))
        return false;
    const ArchiveEntry e = readEntry(f, true, fs, &buffer); // the bytes the words were seen in
    return e.isReadable() && query.matches(e.haystack);
}

} // namespace

Found findMatching(const QString &folder, const Query &query)
{
    const FormatSettings fs = FormatSettings::system();
    // Readers take the listed files a few at a time; they are started as files come, one for
    // each sixteen waiting, and this thread joins them once the walk is done.
    constexpr size_t kBatch = 16;
    std::mutex mutex;
    std::condition_variable more;
    std::deque<FoundFile> waiting;
    bool walked = false;
    QList<FoundFile> matching;
    std::vector<std::thread> readers;
    const auto read = [&] {
        std::vector<FoundFile> batch;
        QList<FoundFile> hits;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            more.wait(lock, [&] { return !waiting.empty() || walked; });
            if (waiting.empty())
                break; // walked, and nothing left
            batch.clear();
            while (!waiting.empty() && batch.size() < kBatch) {
                batch.push_back(std::move(waiting.front()));
                waiting.pop_front();
            }
            lock.unlock();
            for (const FoundFile &f : batch) {
                if (shownBy(f, query, fs))
                    hits.append(f);
            }
            lock.lock();
        }
        matching.append(hits);
    };
    const size_t most = size_t(std::max(1, QThread::idealThreadCount()));
    Found found = findFiles(folder, {QString()}, false, nullptr, false, nullptr, {},
                            [&](const QList<FoundFile> &files) {
                                {
                                    const std::lock_guard<std::mutex> guard(mutex);
                                    waiting.insert(waiting.end(), files.cbegin(), files.cend());
                                    while (readers.size() < most && readers.size() * kBatch < waiting.size())
                                        readers.emplace_back(read);
                                }
                                more.notify_all();
                            });
    {
        const std::lock_guard<std::mutex> guard(mutex);
        walked = true;
    }
    more.notify_all();
    read();
    for (std::thread &t : readers) // none is started once the walk has ended
        t.join();
    found.files = std::move(matching);
    return found;
}

void sortByPath(QList<FoundFile> *files)
{
    // In code-point order, as UTF-8 bytes compare: UTF-16 units put the letters past the BMP
    // (surrogates, D800–DFFF) before those of E000–FFFF. Sorted in place: a list of 50,000
    // files is not copied, nor its names converted.
    const auto rank = [](char16_t u) {
        return u >= 0xE000 ? char32_t(u) - 0x800 : u >= 0xD800 ? char32_t(u) + 0x2000 : char32_t(u);
    };
    std::sort(files->begin(), files->end(), [&rank](const FoundFile &a, const FoundFile &b) {
        const QStringView x = a.relativePath, y = b.relativePath;
        const qsizetype n = std::min(x.size(), y.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (x[i] != y[i])
                return rank(x[i].unicode()) < rank(y[i].unicode());
        }
        return x.size() < y.size();
    });
}

} // namespace archive
