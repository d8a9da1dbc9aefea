# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the run and test scripts: installs missing Debian packages, then configures once.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-2}"

# Installs the named Debian packages that are not installed yet (with sudo when not root).
ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the program needs, and what it needs at run time.
BUILD_PACKAGES=(cmake ninja-build g++ pkgconf qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools libgl-dev libhunspell-dev libhyphen-dev zlib1g-dev hunspell-ru hyphen-ru fonts-dejavu-core
                fonts-liberation2
                qt6-translations-l10n xdg-utils)

# The file type as the desktop sees it (tests/mime.sh): the MIME database and GIO.
DESKTOP_TEST_PACKAGES=(shared-mime-info libglib2.0-bin xdg-utils)

# The file servers and clients of the shares test (tests/shares.sh): Samba, smbnetfs, gvfs under a
# D-Bus session of its own, an SSH server and sshfs.
SHARE_TEST_PACKAGES=(samba samba-common-bin smbnetfs gvfs-daemons gvfs-fuse gvfs-backends libglib2.0-bin dbus-daemon
                     openssh-server openssh-client sshfs fuse3 iproute2 util-linux)

# What the benchmarks compare with (bench/bench_archive, bench_share): ripgrep reading every file;
# and what bench/keycount.sh types a task with: xdotool under Xvfb.
BENCH_PACKAGES=(ripgrep xdotool xvfb)

# Configures a build folder, again whenever the options differ from the last time; otherwise
# later runs only build what changed.
configure() {
    local dir="$1"
    shift
    local stamp="$dir/.orvalis-configure-options"
    if [ ! -f "$dir/CMakeCache.txt" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$*" ]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
        printf '%s' "$*" >"$stamp"
    fi
}

# What building the Debian package needs: debian/control's Build-Depends and the tools.
PACKAGE_BUILD_PACKAGES=(debhelper dpkg-dev cmake ninja-build pkgconf qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools libgl-dev
                        libhunspell-dev libhyphen-dev zlib1g-dev git)

# Copies the sources as committed, with the working tree's changes, to WORK/orvalis-VERSION and
# builds the binary packages there (dpkg-buildpackage -us -uc -b); moves the .deb files to OUT.
build_debian_package() {
    local work="$1" out="$2"
    local version
    version="$(dpkg-parsechangelog -l "$ROOT/debian/changelog" -S Version)"
    rm -rf "$work"
    mkdir -p "$work/orvalis-$version" "$out"
    copy_sources "$work/orvalis-$version"
    (cd "$work/orvalis-$version" && dpkg-checkbuilddeps && dpkg-buildpackage -us -uc -b)
    rm -f "$out"/orvalis_*.deb "$out"/orvalis-dbgsym_*.deb
    mv "$work"/*.deb "$out/"
}

# The project's files (tracked ones and new ones not ignored), without build output.
copy_sources() {
    local dest="$1"
    if git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$ROOT" && git ls-files -z --cached --others --exclude-standard |
            xargs -0 -I{} sh -c 'test -e "{}" && printf "%s\0" "{}"' | tar --null -T - -cf -) | tar -xf - -C "$dest"
    else
        (cd "$ROOT" && tar --exclude=./build -cf - .) | tar -xf - -C "$dest"
    fi
}
