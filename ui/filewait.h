// SPDX-License-Identifier: GPL-3.0-or-later
// The window waiting for file work that runs off its thread: its events go on (it repaints, its
// timers run), the user's input to it is held back, a box says what it waits for after a moment
// and offers «Отмена» a little later; cancelled, the work's result is not heard.
#pragma once

#include "offthread.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <type_traits>

class QWidget;

namespace filewait {

// How long the window waits before the box shows (ms), and after that before «Отмена» is offered.
constexpr int kShowAfter = 1000;
constexpr int kCancelAfter = 3000;
// For tests.
void setDelays(int showAfter, int cancelAfter);

// One wait: exec() turns the event loop until finish() (true) or «Отмена» (false).
class Wait
{
public:
    Wait(QWidget *window, const QString &text);
    ~Wait();
    Wait(const Wait &) = delete;
    Wait &operator=(const Wait &) = delete;
    bool exec();
    void finish();

private:
    struct Private;
    Private *d;
};

// Runs work() off the window's thread and waits for it; nothing when the user gave up waiting.
template <typename Work>
std::optional<std::invoke_result_t<Work>> run(QWidget *window, const QString &text, Work work)
{
    using Result = std::invoke_result_t<Work>;
    std::optional<Result> result;
    Wait wait(window, text);
    QObject receiver; // gone when the wait ends: a late result is let go unheard
    offthread::run(&receiver, std::move(work), [&](Result r) {
        result.emplace(std::move(r));
        wait.finish();
    });
    if (!wait.exec())
        return std::nullopt;
    return result;
}

// The same, for work whose end matters even when the user gave up waiting (a save): late() is
// called with its result on `lateReceiver`'s thread then, unless `lateReceiver` is gone.
template <typename Work, typename Late>
std::optional<std::invoke_result_t<Work>> run(QWidget *window, const QString &text, QObject *lateReceiver,
                                              Work work, Late late)
{
    using Result = std::invoke_result_t<Work>;
    struct State
    {
        std::optional<Result> result;
        Wait *wait = nullptr;
    };
    auto state = std::make_shared<State>();
    Wait wait(window, text);
    state->wait = &wait;
    offthread::run(lateReceiver, std::move(work), [state, late = std::move(late)](Result r) mutable {
        if (state->wait) {
            state->result.emplace(std::move(r));
            state->wait->finish();
        } else {
            late(std::move(r));
        }
    });
    const bool waited = wait.exec();
    state->wait = nullptr;
    if (!waited)
        return std::nullopt;
    return std::move(state->result);
}

} // namespace filewait
