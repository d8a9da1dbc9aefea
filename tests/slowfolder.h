// SPDX-License-Identifier: GPL-3.0-or-later
// A folder of its own (source()) seen through slowfs at mount(): a FUSE folder that waits
// `latencyUs` in every operation and counts them (operations()), read-only unless `writable` (then files and
// folders can be made and removed in it, as a lock beside a file is). pause() stops its server process, so
// that every call into the mount waits until resume(), as under a file server that hangs.
// isMounted() is false where slowfs is not built or FUSE cannot mount (no root, no fusermount3).
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include <sys/vfs.h>
#include <unistd.h>

class SlowFolder
{
public:
    explicit SlowFolder(int latencyUs, bool writable = false)
        : m_source(m_dir.filePath("src")), m_mount(m_dir.filePath("mnt"))
    {
        QDir().mkpath(m_source);
        QDir().mkpath(m_mount);
#ifdef SLOWFS
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            return;
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        if (writable) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("SLOWFS_WRITABLE", "1");
            m_process.setProcessEnvironment(env);
        }
        m_process.start(SLOWFS, {m_source, m_mount, QString::number(latencyUs), "-f"});
        if (!m_process.waitForStarted(-1))
            return;
        QTRY_VERIFY_WITH_TIMEOUT(isMounted() || m_process.state() != QProcess::Running, 3600000);
#else
        Q_UNUSED(latencyUs);
        Q_UNUSED(writable);
#endif
    }
    ~SlowFolder()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        resume();
        if (QProcess::execute("fusermount3", {"-u", m_mount}) != 0) {
            // Still in use: something of the test holds a file in it (a lock a window keeps, a
            // wait given up and going on). The mount is detached at once and its server ended,
            // so that nothing waits for the last of those files to be closed.
            QProcess::execute("fusermount3", {"-u", "-z", m_mount});
            m_process.kill();
        }
        m_process.waitForFinished(-1);
    }
    QString source() const
    {
        return m_source;
    }
    QString mount() const
    {
        return m_mount;
    }
    bool isMounted() const
    {
        struct statfs fs;
        return ::statfs(QFile::encodeName(m_mount).constData(), &fs) == 0 && fs.f_type == 0x65735546;
    }
    // Should the test wait on the mount itself after all, the server goes on after `rescue`
    // (rescued() tells), so that the test fails instead of hanging.
    void pause(std::chrono::seconds rescue = std::chrono::minutes(3))
    {
        endRescue();
        ::kill(pid_t(m_process.processId()), SIGSTOP);
        m_rescue = std::thread([this, rescue] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_over.wait_for(lock, rescue, [this] { return m_resumed; })) {
                m_rescued = true;
                ::kill(pid_t(m_process.processId()), SIGCONT);
            }
        });
    }
    void resume()
    {
        endRescue();
        ::kill(pid_t(m_process.processId()), SIGCONT);
    }
    bool rescued() const
    {
        return m_rescued;
    }
    // The calls it has served so far.
    long operations() const
    {
        QFile f(m_mount + "/.slowfs-operations");
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLong() : 0;
    }

private:
    void endRescue()
    {
        if (!m_rescue.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_resumed = true;
        }
        m_over.notify_one();
        m_rescue.join();
        m_resumed = false;
    }

    std::thread m_rescue;
    std::mutex m_mutex;
    std::condition_variable m_over;
    bool m_resumed = false;
    std::atomic<bool> m_rescued = false;
    QTemporaryDir m_dir; // removed last, once unmounted
    QString m_source, m_mount;
    QProcess m_process;
};
