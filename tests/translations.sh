#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every translation is complete and up to date: lupdate over the sources, run on a copy of each
# .ts file, changes nothing, and no text is left untranslated.
# Arguments: the source folder, lupdate, then what it reads (folders and files, from that folder).
set -euo pipefail
root="$1" lupdate="$2"
shift 2
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
status=0
for ts in "$root"/translations/*.ts; do
    copy="$tmp/$(basename "$ts")"
    cp "$ts" "$copy"
    (cd "$root" && "$lupdate" -silent -locations none -no-obsolete "$@" -ts "$copy")
    if ! cmp -s "$ts" "$copy"; then
        echo "$ts is out of date with the sources (cmake --build BUILD --target update_translations):"
        diff -u "$ts" "$copy" || true
        status=1
    fi
    if grep -q 'type="unfinished"' "$ts"; then
        echo "$ts leaves texts untranslated:"
        grep -B1 'type="unfinished"' "$ts" | grep '<source>' || true
        status=1
    fi
done
exit "$status"
