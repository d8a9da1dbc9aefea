#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion as bash-completion loads it: commands, options, .har files and folders.
# Usage: completion.sh COMPLETION_FILE
set -uo pipefail
script="$(realpath "$1")"
loader=/usr/share/bash-completion/bash_completion
if [ ! -f "$loader" ]; then
    echo "bash-completion is not installed: skipped"
    exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir "папка" other
touch "Кузнецов.har" "Смирнова.HAR" notes.txt "отчёт.pdf" "бланк.ini"

# shellcheck disable=SC1090
source "$loader"
# shellcheck disable=SC1090
source "$script"

failed=0
# complete LINE EXPECTED...: the words offered for the last word of LINE (a trailing space starts a new one)
complete_line() {
    local line="$1"
    shift
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$line"
    COMP_POINT=${#line}
    COMPREPLY=()
    local function
    function="$(complete -p "${COMP_WORDS[0]}" | sed -E 's/.*-F ([^ ]+).*/\1/')"
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got expected
    got="$(printf '%s\n' "${COMPREPLY[@]}" | sed 's:/$::' | sort | tr '\n' ' ')"
    expected="$(printf '%s\n' "$@" | sort | tr '\n' ' ')"
    if [ "$got" != "$expected" ]; then
        echo "«$line»: got [$got], expected [$expected]"
        failed=1
    fi
}

complete_line "orvalis-har d" dump
complete_line "orvalis-har " dump write get set export list find --help --version
complete_line "orvalis-har dump " "Кузнецов.har" "Смирнова.HAR" "папка" other
complete_line "orvalis-har dump --" --help --version
complete_line "orvalis-har find -" --help --version -0 --null
complete_line "orvalis-har find -0 п" "папка"
complete_line "orvalis-har find -0 папка " # words, not files
complete_line "orvalis-har write --f" --force
complete_line "orvalis-har list --" --help --version --json --csv
complete_line "orvalis-har list " "папка" other
complete_line "orvalis-har find п" "папка"
complete_line "orvalis-har find папка " # words, not files
complete_line "orvalis-har export --kind с" "сведения"
complete_line "orvalis-har export --blank " "бланк.ini" "папка" other
complete_line "orvalis-har export --kind сведения Кузнецов.har " "отчёт.pdf" "папка" other
complete_line "orvalis-har get Кузнецов.har " # a section, not a file
complete_line "orvalis " "Кузнецов.har" "Смирнова.HAR" "папка" other

if [ "$failed" -ne 0 ]; then
    echo "completion test failed"
    exit 1
fi
echo "completion test passed"
