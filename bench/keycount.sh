#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The keys pressed to write a fixed task: three persons of one family at one address, each with
# two statements, saved as three files. Runs a given orvalis binary under Xvfb, types the task
# with xdotool as a user would, counts each character typed and each key or combination sent as
# one press, and checks that the three files hold what they should.
#
#   bench/keycount.sh ORVALIS_BINARY after    the program as it is: dates typed, completion from
#                                             the archive and the phrases, the family commands,
#                                             the proposed file names
#   bench/keycount.sh ORVALIS_BINARY before   a program without those: every text typed, the
#                                             birth date through the date dialog, each file
#                                             name typed
#   bench/keycount.sh ORVALIS_BINARY before-shortest
#                                             the same with the fewest keys such a program
#                                             takes: the residence pasted from the registration
#                                             (Shift+Home, Ctrl+C, Ctrl+V), the birth date typed
#                                             into its field in the file's form
#
# Needs Xvfb and xdotool. Prints "keys: N" and exits non-zero when a file is not as it should be.
set -euo pipefail

binary=$(realpath "$1")
mode=${2:-after}
case "$mode" in before | before-shortest | after) ;; *) echo "usage: $0 ORVALIS_BINARY before|before-shortest|after" >&2; exit 2 ;; esac

home=$(mktemp -d)
xvfb=
program=
cleanup() {
    local status=$?
    # the program ended before its home goes: it may still be writing its settings there
    if [ -n "$program" ]; then
        kill "$program" 2>/dev/null || true
        wait "$program" 2>/dev/null || true
    fi
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$home"
    exit $status
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and tells it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$home/display" 2>/dev/null &
xvfb=$!
until [ -s "$home/display" ]; do
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.05
done
export DISPLAY=":$(cat "$home/display")"
rm "$home/display"

# The program in Russian, with a home of its own and the files' folder as its working folder.
(cd "$home" && exec env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
    XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 \
    LANGUAGE=ru TZ=UTC ASAN_OPTIONS=detect_leaks=0 "$binary" >"$home/program.log" 2>&1) &
program=$!
export LC_ALL=C.UTF-8 # xdotool's own locale; what it types is the program's
window=$(xdotool search --sync --onlyvisible --pid "$program" | head -1)

presses=0
# Each argument one key or combination pressed.
key() {
    local k
    for k in "$@"; do
        xdotool key --delay 40 "$k"
        presses=$((presses + 1))
    done
}
# Each character one press.
text() {
    xdotool type --delay 25 "$1"
    presses=$((presses + ${#1}))
}
# Without a window manager nothing gives the focus back: the window that should have it is given it.
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || true; }
visible() { xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l; }
# The program's shown window whose title begins so (xdotool's own search by name does not
# match Cyrillic titles).
shown() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
        [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == "$1"* ]] && { echo "$w"; return 0; }
    done
    return 1
}
until_visible() {
    local w tries=0
    until w=$(shown "$1"); do
        sleep 0.05
        tries=$((tries + 1))
        [ $tries -lt 400 ] || { echo "no window «$1»" >&2; exit 1; }
    done
    focus "$w"
    sleep 0.1
}
until_closed() {
    while shown "$1" >/dev/null; do sleep 0.05; done
    focus "$window"
    sleep 0.1
}
# The list of values offered under a field: a window more than before.
until_offered() {
    local before=$1 tries=0
    while [ "$(visible)" -le "$before" ]; do
        sleep 0.05
        tries=$((tries + 1))
        [ $tries -lt 200 ] || { echo "nothing offered" >&2; exit 1; }
    done
}
# Types the first letters of a value and takes the offered one `down` rows down.
choose() {
    local letters=$1 down=$2 before
    before=$(visible)
    text "$letters"
    until_offered "$before"
    local i
    for ((i = 0; i < down; i++)); do key Down; done
    key Return
}

dialog=Добавление # the entry dialogs' title
# A statement through its dialog: "Добавить" on the statements' page, both texts, «Принять».
# Before them the keys from where the dialog puts the focus to its first field, if any.
statement_typed() {
    key alt+Cyrillic_ha alt+Cyrillic_de
    until_visible "$dialog"
    [ -z "${3:-}" ] || key $3
    text "$1"
    key Tab
    text "$2"
    key Tab Return
    until_closed "$dialog"
}
# The same, each text from what is offered: letters and the row.
statement_chosen() {
    key alt+Cyrillic_ha alt+Cyrillic_de
    until_visible "$dialog"
    choose "$1" "$2"
    key Tab
    choose "$3" "$4"
    key Tab Return
    until_closed "$dialog"
}
# The save dialog: `name` typed over what it proposes, or what it proposes taken.
save() {
    key ctrl+s
    until_visible "Сохранить характеристику"
    [ -z "${1:-}" ] || text "$1"
    key Return
    until_closed "Сохранить характеристику"
}
# The birth date in the date dialog: from the button "..." after the field, the keys that
# reach its result field from where the focus is, the date in the file's form, and «Принять»,
# two back from the result field that comes first. (Its sliders cost more: the year's moves two
# a page.)
date_dialog() {
    key alt+Cyrillic_ya Tab space # the button takes Space; Enter only in a dialog
    until_visible "Редактирование даты"
    [ -z "$2" ] || key $2
    text "$1"
    key shift+Tab shift+Tab Return
    until_closed "Редактирование даты"
}

address="г. Тверь, ул. Советская, д. 12, кв. 4"
focus "$window"
sleep 0.5

if [ "$mode" = after ]; then
    key alt+Cyrillic_em; text "Кузнецов"
    key alt+Cyrillic_i; text "Пётр"
    key alt+Cyrillic_che; text "Ильич"
    key alt+Cyrillic_ya; text "12.05.1980"
    key alt+Cyrillic_shorti
    key alt+Cyrillic_er; text "$address"
    key ctrl+shift+a
    statement_chosen "по" 1 "уд" 1 # По месту жительства, удовлетворительно
    statement_chosen "со" 1 "жа" 1 # Соседи, жалоб не поступало
    save

    key ctrl+shift+n # the family's addresses and surname
    key alt+Cyrillic_em End; text "а"
    key alt+Cyrillic_i; text "Анна"
    key alt+Cyrillic_che; text "Сергеевна"
    key alt+Cyrillic_ya; text "03.07.1982"
    key alt+Cyrillic_en
    statement_chosen "по" 1 "уд" 1
    statement_chosen "со" 1 "жа" 1
    save

    key ctrl+shift+n
    key alt+Cyrillic_em End BackSpace
    key alt+Cyrillic_i; text "Иван"
    key alt+Cyrillic_che; text "Петрович"
    key alt+Cyrillic_ya; text "21.09.2005"
    key alt+Cyrillic_shorti
    statement_chosen "по" 3 "по" 1 # По месту учёбы, положительно
    statement_chosen "со" 1 "жа" 1
    save
else
    # The residence: typed again, or copied from the registration just typed.
    residence() {
        if [ "$mode" = before-shortest ]; then
            key shift+Home ctrl+c alt+Cyrillic_es ctrl+v
        else
            key alt+Cyrillic_es
            text "$address"
        fi
    }
    # The birth date: through the dialog, or typed into the field as the file writes it.
    birth_date() {
        if [ "$mode" = before-shortest ]; then
            key alt+Cyrillic_ya
            text "$1"
        else
            date_dialog "$1" "$2"
        fi
    }
    # the dialogs keep the focus where they were closed: the entry dialog on «Принять», two
    # Tabs from its first field, the date dialog likewise two from its result field
    key alt+Cyrillic_em; text "Кузнецов"
    key alt+Cyrillic_i; text "Пётр"
    key alt+Cyrillic_che; text "Ильич"
    birth_date "12/05/1980" ""
    key alt+Cyrillic_shorti
    key alt+Cyrillic_er; text "$address"
    residence
    statement_typed "По месту жительства" "удовлетворительно"
    statement_typed "Соседи" "жалоб не поступало" "Tab Tab"
    save "Кузнецов Пётр Ильич"

    key ctrl+n
    key alt+Cyrillic_em; text "Кузнецова"
    key alt+Cyrillic_i; text "Анна"
    key alt+Cyrillic_che; text "Сергеевна"
    birth_date "03/07/1982" "Tab Tab"
    key alt+Cyrillic_en
    key alt+Cyrillic_er; text "$address"
    residence
    statement_typed "По месту жительства" "удовлетворительно" "Tab Tab"
    statement_typed "Соседи" "жалоб не поступало" "Tab Tab"
    save "Кузнецова Анна Сергеевна"

    key ctrl+n
    key alt+Cyrillic_em; text "Кузнецов"
    key alt+Cyrillic_i; text "Иван"
    key alt+Cyrillic_che; text "Петрович"
    birth_date "21/09/2005" "Tab Tab"
    key alt+Cyrillic_shorti
    key alt+Cyrillic_er; text "$address"
    residence
    statement_typed "По месту учёбы" "положительно" "Tab Tab"
    statement_typed "Соседи" "жалоб не поступало" "Tab Tab"
    save "Кузнецов Иван Петрович"
fi

# What the three files hold, in the program's own encoding of them.
failed=0
check() {
    local file="$home/$1.har" content
    shift
    if [ ! -f "$file" ]; then
        echo "missing: $file" >&2
        failed=1
        return
    fi
    if iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1; then
        content=$(tr -d '\r' <"$file")
    else
        content=$(iconv -f CP1251 -t UTF-8 "$file" | tr -d '\r')
    fi
    local line
    for line in "$@"; do
        if ! grep -qxF -- "$line" <<<"$content"; then
            echo "$(basename "$file"): no line «$line»" >&2
            failed=1
        fi
    done
}
family=("registration_address=$address" "reside_address=$address" "count=2" "title1=Соседи"
    "value1=жалоб не поступало")
check "Кузнецов Пётр Ильич" name=Кузнецов lastname=Пётр patronymic=Ильич bdate=12/05/1980 sex=0 \
    "title0=По месту жительства" value0=удовлетворительно "${family[@]}"
check "Кузнецова Анна Сергеевна" name=Кузнецова lastname=Анна patronymic=Сергеевна bdate=03/07/1982 sex=1 \
    "title0=По месту жительства" value0=удовлетворительно "${family[@]}"
check "Кузнецов Иван Петрович" name=Кузнецов lastname=Иван patronymic=Петрович bdate=21/09/2005 sex=0 \
    "title0=По месту учёбы" value0=положительно "${family[@]}"
echo "keys: $presses ($mode, $(basename "$binary"))"
if [ $failed -ne 0 ]; then
    ls -la "$home" >&2
    exit 1
fi
