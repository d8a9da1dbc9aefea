#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The CSV of the card index as LibreOffice Calc reads it, with formula evaluation on and Russian
# conventions: hostile cells show as the texts they are, never as results, and whole birth dates
# are dates. Skipped where LibreOffice Calc is not installed.
#   csv_calc.sh ORVALIS_HAR
set -euo pipefail

HAR="$1"
command -v soffice >/dev/null || { echo "SKIP: soffice is not installed"; exit 77; }
W="$(mktemp -d /tmp/orvalis-csv.XXXXXX)"
trap 'rm -rf "$W"' EXIT
export HOME="$W/home" LC_ALL=C.UTF-8
mkdir -p "$HOME" "$W/folder"

# one file a cell: the surname as a colleague typed it (name= holds the surname)
cells=('=1+1' '+7 999' '-2+3' '@SUM(1;2)' '=HYPERLINK("http://example.org";"x")' 'Мария=Анна')
for i in "${!cells[@]}"; do
    "$HAR" set "$W/folder/$i.har" main name "${cells[$i]}"
    "$HAR" set "$W/folder/$i.har" main bdate "15/06/1985"
done
"$HAR" set "$W/folder/partial.har" main name Иванов
"$HAR" set "$W/folder/partial.har" main bdate "??/06/1985"
"$HAR" list "$W/folder" --csv >"$W/list.csv"

# Import: ';', '"', UTF-8, from line 1, Russian, special numbers detected, formulas evaluated.
# Export: the values of the cells as Calc holds them, a tab between them.
soffice --headless --infilter="CSV:59,34,76,1,,1049,false,true,,,,,true" \
    --convert-to "csv:Text - txt - csv (StarCalc):9,34,76,1,,1049,false,true,false" \
    --outdir "$W/out" "$W/list.csv" >/dev/null 2>&1
[ -s "$W/out/list.csv" ] || { echo "FAILED: Calc wrote nothing"; exit 1; }

failed=0
expect() { # expect ROW_FILE COLUMN TEXT: the cell of the row of that file
    local got
    got="$(awk -F'\t' -v f="$1" -v c="$2" '$11 == f { v = $c; if (v ~ /^".*"$/) { v = substr(v, 2, length(v) - 2); gsub(/""/, "\"", v) } print v }' "$W/out/list.csv")"
    if [ "$got" != "$3" ]; then
        echo "FAILED: $1 column $2: «$got», not «$3»"
        failed=1
    else
        echo "ok: $1 column $2: «$got»"
    fi
}
for i in "${!cells[@]}"; do
    if [ "${cells[$i]}" = 'Мария=Анна' ]; then
        expect "$i.har" 1 "Мария=Анна"
    else
        expect "$i.har" 1 "'${cells[$i]}"
    fi
    # a date: Calc gives it back in its own date form, where text would stay as written
    expect "$i.har" 4 "06/15/1985"
done
expect partial.har 4 "??/06/1985"
exit "$failed"
