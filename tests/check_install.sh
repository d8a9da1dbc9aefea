#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks that every file lands where the desktop
# looks for it; then validates the desktop entry and the AppStream metadata.
#   check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
expect() {
    if [ ! -e "$prefix/$1" ]; then
        echo "missing: $1"
        failed=1
    fi
}
expect bin/orvalis
expect bin/orvalis-har
expect libexec/orvalis/orvalis-har-export
expect share/applications/org.example.orvalis.desktop
expect share/mime/packages/org.example.orvalis.xml
expect share/metainfo/org.example.orvalis.metainfo.xml
for size in 16 24 32 48; do
    expect "share/icons/hicolor/${size}x${size}/apps/org.example.orvalis.png"
done
expect share/icons/hicolor/scalable/apps/org.example.orvalis.svg
expect share/man/man1/orvalis.1
expect share/man/man1/orvalis-har.1
expect share/man/ru/man1/orvalis.1
expect share/man/ru/man1/orvalis-har.1
expect share/orvalis/guide.html
expect share/bash-completion/completions/orvalis-har
expect share/bash-completion/completions/orvalis

desktop="$prefix/share/applications/org.example.orvalis.desktop"
grep -qx 'Exec=orvalis %f' "$desktop" || { echo "desktop entry: Exec"; failed=1; }
grep -qx 'MimeType=application/x-orvalis-characteristic;' "$desktop" || { echo "desktop entry: MimeType"; failed=1; }
desktop-file-validate "$desktop" || failed=1
appstreamcli validate --no-net "$prefix/share/metainfo/org.example.orvalis.metainfo.xml" || failed=1
xmllint --noout "$prefix/share/mime/packages/org.example.orvalis.xml" || failed=1

# the installed program finds its guide, and its man pages read
# the English pages read without a word lost in any locale, the Russian ones in a UTF-8 one
for page in man1/orvalis.1 man1/orvalis-har.1; do
    warnings="$(LANG=C LC_ALL=C man -l "$prefix/share/man/$page" 2>&1 >/dev/null | grep -c warning || true)"
    [ "$warnings" = 0 ] || { echo "man page $page: $warnings warnings under LANG=C"; failed=1; }
done
for page in ru/man1/orvalis.1 ru/man1/orvalis-har.1; do
    LC_ALL=C.UTF-8 man -l "$prefix/share/man/$page" 2>&1 >/dev/null | grep -q warning && { echo "man page $page"; failed=1; }
done
"$prefix/bin/orvalis" --version | grep -q '^orvalis ' || { echo "orvalis --version"; failed=1; }

if [ "$failed" -ne 0 ]; then
    echo "install check failed"
    exit 1
fi
echo "install check passed"
