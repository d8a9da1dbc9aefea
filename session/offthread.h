// SPDX-License-Identifier: GPL-3.0-or-later
// File work that must not hold the window: a call into a share whose server hangs can wait in
// the kernel for minutes, and nothing can interrupt it. Each job runs on a thread of its own that
// nobody waits for, so that neither the window nor the program's end is held by it: a thread
// stuck in a dead mount ends with the process.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <thread>
#include <utility>

namespace offthread {

// Lets `value` go on a thread of its own: what it holds on a share (a lock to remove, a file to
// close) may wait on the server, and nobody waits for it.
template <typename T> void letGo(T value)
{
    std::thread([value = std::move(value)]() mutable {
        [[maybe_unused]] T gone = std::move(value);
    }).detach();
}

// Runs work() on a thread of its own and hands what it returns to done() on `receiver`'s thread,
// unless `receiver` is gone by then: the job then ends unheard. work() must touch nothing of the
// receiver's.
template <typename Work, typename Done> void run(QObject *receiver, Work work, Done done)
{
    // Lives on the receiver's thread until the result is there: the job never talks to the
    // receiver itself, which may go at any time.
    auto *relay = new QObject;
    relay->moveToThread(receiver->thread());
    QPointer<QObject> target(receiver);
    std::thread([relay, target, work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<decltype(work())>(work());
        QMetaObject::invokeMethod(
            relay,
            [relay, target, done = std::move(done), result]() mutable {
                if (target)
                    done(std::move(*result));
                else // what nobody waits for any more may hold a file on the share: let go off this thread
                    letGo(std::move(result));
                delete relay;
            },
            Qt::QueuedConnection);
    }).detach();
}

} // namespace offthread
