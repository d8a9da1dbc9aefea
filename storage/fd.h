// SPDX-License-Identifier: GPL-3.0-or-later
// A file descriptor that is closed however the function ends; close() reports its error.
#pragma once

#include <unistd.h>

namespace storage {

class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(Fd &&other) noexcept : m_fd(other.take()) {}
    Fd &operator=(Fd &&other) noexcept
    {
        reset(other.take());
        return *this;
    }
    ~Fd() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // The descriptor handed over: no longer closed here.
    int take()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closed now (shares refuse to remove a file that is still open), whatever the outcome.
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // NFS and other network file systems report a failed write only here.
    bool close() { return ::close(take()) == 0; }

private:
    int m_fd;
};

} // namespace storage
