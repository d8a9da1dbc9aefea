// SPDX-License-Identifier: GPL-3.0-or-later
// A value the user types as text into a field of its kind (a number, a date): the value the
// text reads as, or, while it reads as none, the text itself. A save refuses such a text, a
// recovery copy keeps it, the field shows it as typed. An empty field is neither.
// A text read from a file that reads as no value (a date two desktops write differently) is
// kept: a save writes it back as it stands, so that nothing of the file is lost.
#pragma once

#include <QString>

#include <optional>

template <class T> struct Typed
{
    std::optional<T> value;
    QString unread;    // what was typed when it is no value of the kind; empty otherwise
    bool kept = false; // `unread` is the file's own text, written back as it stands

    Typed() = default;
    Typed(T v) : value(std::move(v)) {}
    static Typed unreadText(const QString &text)
    {
        Typed t;
        t.unread = text;
        return t;
    }
    static Typed keptText(const QString &text)
    {
        Typed t = unreadText(text);
        t.kept = true;
        return t;
    }

    bool isEmpty() const { return !value && unread.isEmpty(); }

    friend bool operator==(const Typed &, const Typed &) = default;
};
