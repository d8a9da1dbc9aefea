// SPDX-License-Identifier: GPL-3.0-or-later
// Counts that the program is inside something while this lives (filling controls, handling
// the user's input), however the block is left.
#pragma once

class CountingGuard
{
public:
    explicit CountingGuard(int *counter) : m_counter(counter) { ++*m_counter; }
    ~CountingGuard() { --*m_counter; }
    CountingGuard(const CountingGuard &) = delete;
    CountingGuard &operator=(const CountingGuard &) = delete;

private:
    int *m_counter;
};
