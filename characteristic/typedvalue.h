// SPDX-License-Identifier: GPL-3.0-or-later
// A value the user types as text into a field of its kind (a number, a date): the value the
// text reads as, or, while it reads as none, the text itself. A save refuses such a text, a
// recovery copy keeps it, the field shows it as typed. An empty field is neither.
#pragma once

#include <QString>

#include <optional>

template <class T> struct Typed
{
    std::optional<T> value;
    QString unread; // what was typed when it is no value of the kind; empty otherwise

    Typed() = default;
    Typed(T v) : value(std::move(v)) {}
    static Typed unreadText(const QString &text)
    {
        Typed t;
        t.unread = text;
        return t;
    }

    bool isEmpty() const { return !value && unread.isEmpty(); }

    friend bool operator==(const Typed &, const Typed &) = default;
};
