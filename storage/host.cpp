// SPDX-License-Identifier: GPL-3.0-or-later
// This machine's name and its processes, as lock and temporary files tell of them.
#include "host.h"

#include <QSysInfo>

#include <cerrno>
#include <csignal>

namespace storage {

QString sanitizedHost(const QString &host)
{
    QString out;
    for (QChar c : host) {
        if (out.size() >= 32)
            break;
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-')
            out += c;
    }
    return out;
}

QString hostName()
{
    static const QString host = [] {
        const QString h = sanitizedHost(QSysInfo::machineHostName());
        return h.isEmpty() ? QStringLiteral("localhost") : h;
    }();
    return host;
}

bool processIsAlive(qint64 pid)
{
    if (pid <= 0 || pid > 0x7fffffff)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace storage
