// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows program's save as the tests see it: every key written by its own call of the INI
// service, each a rewrite of the whole file in place (read it, truncate it, write it line by
// line), with no lock taken. It rewrites the keys given, in turn, with values of its own, a
// short pause between keys and a longer one after each round, until the stop file appears.
//   inplace_writer FILE STOPFILE SECTION/KEY...
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool readAll(int fd, std::string *out)
{
    out->clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out->append(buffer, size_t(n));
    }
}

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

// The key's line in its section replaced, or added after the section's last line.
void setKey(std::vector<std::string> *lines, const std::string &section, const std::string &key,
            const std::string &value)
{
    const std::string header = "[" + section + "]";
    bool inside = false;
    size_t insertAt = std::string::npos;
    for (size_t i = 0; i < lines->size(); ++i) {
        const std::string &line = (*lines)[i];
        if (!line.empty() && line[0] == '[') {
            if (inside)
                break;
            inside = line.compare(0, header.size(), header) == 0;
            if (inside)
                insertAt = i + 1;
            continue;
        }
        if (!inside)
            continue;
        if (line.compare(0, key.size() + 1, key + "=") == 0) {
            (*lines)[i] = key + "=" + value + "\r\n";
            return;
        }
        if (line.find('=') != std::string::npos)
            insertAt = i + 1;
    }
    const std::string added = key + "=" + value + "\r\n";
    if (insertAt == std::string::npos) {
        lines->push_back(header + "\r\n");
        lines->push_back(added);
    } else {
        lines->insert(lines->begin() + long(insertAt), added);
    }
}

bool writeKey(const char *file, const std::string &section, const std::string &key, const std::string &value)
{
    // A save that moves the old file aside (on shares that rename in two steps) leaves the name
    // empty for a moment: the service's next call is a later round (the caller tries again).
    const int fd = ::open(file, O_RDWR);
    if (fd < 0)
        return errno == ENOENT;
    std::string text;
    bool ok = readAll(fd, &text);
    std::vector<std::string> lines = linesOf(text);
    setKey(&lines, section, key, value);
    ok = ok && ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0;
    ::usleep(300); // the service's moment between emptying the file and writing it
    for (const std::string &line : lines) {
        ok = ok && ::write(fd, line.data(), line.size()) == ssize_t(line.size());
        ::usleep(200);
    }
    return ::close(fd) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const char *file = argv[1];
    const char *stop = argv[2];
    std::fprintf(stdout, "started\n");
    std::fflush(stdout);
    for (long round = 0;; ++round) {
        for (int k = 3; k < argc; ++k) {
            struct stat st;
            if (::stat(stop, &st) == 0)
                return 0;
            const std::string named = argv[k];
            const size_t slash = named.find('/');
            if (slash == std::string::npos)
                return 2;
            if (!writeKey(file, named.substr(0, slash), named.substr(slash + 1), "W" + std::to_string(round)))
                return 1;
            ::usleep(2000);
        }
        ::usleep(150000);
    }
}
