// SPDX-License-Identifier: GPL-3.0-or-later
// A window made the first time it is wanted and kept from then on: most sessions never open a
// given dialog, and making all of them before the main window shows cost every start its time.
#pragma once

#include <functional>
#include <memory>

template <class Window> class OnDemand
{
public:
    explicit OnDemand(std::function<std::unique_ptr<Window>()> make) : m_make(std::move(make)) {}

    Window *get()
    {
        if (!m_window)
            m_window = m_make();
        return m_window.get();
    }
    Window *operator->() { return get(); }
    // The window when it was made already, null otherwise.
    Window *ifMade() const { return m_window.get(); }

private:
    std::function<std::unique_ptr<Window>()> m_make;
    std::unique_ptr<Window> m_window;
};
