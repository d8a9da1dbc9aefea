#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sources stay as their .clang-format lays them out; `clang-format -i FILE` mends one that
# does not. Skipped (77) where the tree is no git checkout or clang-format is missing.
# Argument: the source folder.
set -euo pipefail
root="$1"
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 77; }
cd "$root"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "$root is no git checkout"; exit 77; }
status=0
while IFS= read -r -d '' file; do
    if ! clang-format --dry-run -Werror "$file" 2>/dev/null; then
        echo "$file differs from .clang-format (clang-format -i $file)"
        status=1
    fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.c')
exit "$status"
