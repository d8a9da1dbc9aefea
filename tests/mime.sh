#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The file type as the desktop sees it: the package's MIME description, with the system's own,
# in a database of its own, asked through GIO (what GNOME, the file chooser and the portal use)
# and xdg-mime. A characteristic is typed ours by its name in any case and by its content in
# both encodings; INI files of other programs are not.
# Usage: mime.sh MIME_XML DATA_DIR
set -uo pipefail
xml="$(realpath "$1")"
data="$(realpath "$2")"
system=/usr/share/mime/packages/freedesktop.org.xml
for tool in update-mime-database gio xdg-mime; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed: skipped"
        exit 77
    fi
done
if [ ! -f "$system" ]; then
    echo "shared-mime-info is not installed: skipped"
    exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/share/mime/packages" "$work/home" "$work/files"
cp "$system" "$xml" "$work/share/mime/packages/"
export XDG_DATA_DIRS="$work/share" XDG_DATA_HOME="$work/home" XDG_CURRENT_DESKTOP=GNOME
update-mime-database "$work/share/mime" || exit 1

f="$work/files"
cp "$data/full_cp1251.har" "$f/cp1251"
cp "$data/full_utf16.har" "$f/utf16"
cp "$data/full_cp1251.har" "$f/КУЗНЕЦОВ.HAR"
cp "$data/full_utf16.har" "$f/Кузнецов.Har"
# a UTF-8 file with its byte order mark, and one of the Windows program's with a few keys
{ printf '\xef\xbb\xbf[main]\r\nver=1.1\r\n'; iconv -f cp1251 -t utf-8 "$data/partial_cp1251.har" | tail -n +2; } >"$f/utf8"
printf '[main]\r\nver=1.1\r\nbdate=??/??/1970\r\n' >"$f/few"
printf '[main]\nplugins=ifupdown,keyfile\n\n[ifupdown]\nmanaged=false\n' >"$f/NetworkManager.conf"
printf '[main]\nplugins=ifupdown,keyfile\n' >"$f/nm"
printf '[main]\ngpgcheck=1\ninstallonly_limit=3\nclean_requirements_on_remove=True\nbest=False\n' >"$f/dnf.conf"
printf '[settings]\nname=value\ncolour=blue\n' >"$f/settings.ini"

ours=application/x-orvalis-characteristic
failed=0
check() { # check FILE ours|other
    local type via
    for via in gio xdg-mime; do
        if [ "$via" = gio ]; then
            type="$(gio info -a standard::content-type "$f/$1" | sed -n 's/^ *standard::content-type: //p')"
        else
            type="$(xdg-mime query filetype "$f/$1")"
        fi
        if { [ "$2" = ours ] && [ "$type" != "$ours" ]; } || { [ "$2" = other ] && [ "$type" = "$ours" ]; }; then
            echo "FAIL: $1 is $type by $via, expected $2"
            failed=1
        fi
    done
}
check cp1251 ours
check utf16 ours
check utf8 ours
check few ours
check КУЗНЕЦОВ.HAR ours
check Кузнецов.Har ours
check NetworkManager.conf other
check nm other
check dnf.conf other
check settings.ini other
[ "$failed" = 0 ] && echo "all file types as expected"
exit "$failed"
