#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A file server on this machine, reached the ways a Linux desktop reaches one: Samba's smbd and an
# sshd on 127.0.0.1, each with a configuration of its own; the SMB share mounted through gvfs
# (under a D-Bus session of its own) and through smbnetfs, the SFTP folder twice through sshfs.
# Then tst_shares runs over them. Needs root (port 445, FUSE mounts); elsewhere it is skipped.
#   shares.sh TST_SHARES
set -euo pipefail

TEST="$1"
skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "the shares test needs root (port 445, FUSE mounts)"
for tool in smbd smbpasswd smbnetfs sshfs ssh-keygen /usr/sbin/sshd /usr/libexec/gvfsd /usr/libexec/gvfsd-fuse gio \
    dbus-run-session unshare fusermount3 strace; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -c /dev/fuse ] || skip "there is no /dev/fuse"
if ss -ltn | grep -q ':445 '; then
    skip "port 445 is taken by another server"
fi
# gvfs needs a session bus: the whole run lives in one of its own.
# The servers and clients run in the system's own data folders and a plain locale; the test
# itself gets back what it was given.
if [ -z "${ORVALIS_SHARES_BUS:-}" ]; then
    exec env ORVALIS_SHARES_BUS=1 "TEST_XDG_DATA_DIRS=${XDG_DATA_DIRS:-}" "TEST_LC_ALL=${LC_ALL:-}" \
        XDG_DATA_DIRS=/usr/local/share:/usr/share LC_ALL=C.UTF-8 dbus-run-session -- bash "$0" "$@"
fi

W="$(mktemp -d /tmp/orvalis-shares.XXXXXX)"
PIDS=()
MOUNTS=()
cleanup() {
    local m p
    for m in "${MOUNTS[@]}"; do
        fusermount3 -u -z "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
    done
    for p in "${PIDS[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    [ -f "$W/smb/run/smbd.pid" ] && kill "$(cat "$W/smb/run/smbd.pid")" 2>/dev/null
    [ -f "$W/ssh/sshd.pid" ] && kill "$(cat "$W/ssh/sshd.pid")" 2>/dev/null
    # the next run finds port 445 free
    for _ in $(seq 1 100); do
        ss -ltn | grep -q ':445 ' || break
        sleep 0.1
    done
    rm -rf "$W"
}
trap cleanup EXIT

wait_for() { # wait_for WHAT COMMAND...: a bounded wait for a server or a mount to answer
    local what="$1" i
    shift
    for i in $(seq 1 300); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    echo "shares.sh: $what did not come up" >&2
    return 1
}

# Samba: one share, one account.
S="$W/smb"
mkdir -p "$S"/{run,lock,state,cache,private,ncalrpc,share}
cat >"$S/smb.conf" <<CONF
[global]
  workgroup = WG
  server role = standalone server
  security = user
  passdb backend = tdbsam:$S/private/passdb.tdb
  smb ports = 445
  interfaces = 127.0.0.1
  bind interfaces only = yes
  pid directory = $S/run
  lock directory = $S/lock
  state directory = $S/state
  cache directory = $S/cache
  private dir = $S/private
  ncalrpc dir = $S/ncalrpc
  log file = $S/smbd.log
  disable spoolss = yes
  load printers = no
  printcap name = /dev/null
  server min protocol = SMB2
[share]
  path = $S/share
  read only = no
  force user = root
CONF
printf 'secret\nsecret\n' | smbpasswd -c "$S/smb.conf" -s -a root >/dev/null
smbd -s "$S/smb.conf" -D
wait_for "smbd" bash -c 'ss -ltn | grep -q "127.0.0.1:445 "'

# smbnetfs, with the account in its own configuration.
mkdir -p "$S/netfs-home/.smb" "$S/netfs"
cat >"$S/netfs-home/.smb/smbnetfs.conf" <<CONF
auth "127.0.0.1" "root" "secret"
host 127.0.0.1 visible=true
show_hidden_hosts "true"
CONF
printf '[global]\n  client min protocol = SMB2\n' >"$S/netfs-home/.smb/smb.conf"
chmod 600 "$S/netfs-home/.smb/smbnetfs.conf"
HOME="$S/netfs-home" smbnetfs "$S/netfs" -o config="$S/netfs-home/.smb/smbnetfs.conf"
MOUNTS+=("$S/netfs")
NETFS="$S/netfs/127.0.0.1/share"
wait_for "smbnetfs" ls "$NETFS"

# gvfs, as GNOME's file manager mounts smb://127.0.0.1/share.
export XDG_RUNTIME_DIR="$W/run"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
HOME="$W" /usr/libexec/gvfsd >"$W/gvfsd.log" 2>&1 &
PIDS+=($!)
HOME="$W" /usr/libexec/gvfsd-fuse -f "$XDG_RUNTIME_DIR/gvfs" >"$W/gvfsd-fuse.log" 2>&1 &
PIDS+=($!)
MOUNTS+=("$XDG_RUNTIME_DIR/gvfs")
wait_for "gvfsd-fuse" mountpoint -q "$XDG_RUNTIME_DIR/gvfs"
if ! printf 'root\nWG\nsecret\n' | HOME="$W" gio mount smb://127.0.0.1/share >"$W/gio.log" 2>&1; then
    cat "$W/gio.log" >&2
    exit 1
fi
GVFS="$XDG_RUNTIME_DIR/gvfs/smb-share:server=127.0.0.1,share=share"
wait_for "the gvfs mount" ls "$GVFS"

# sshd on a spare port, with keys of its own; the folder mounted twice, as two computers would.
H="$W/ssh"
mkdir -p "$H/sftp" "$H/a" "$H/b" /run/sshd
ssh-keygen -q -t ed25519 -N '' -f "$H/hostkey"
ssh-keygen -q -t ed25519 -N '' -f "$H/clientkey"
cp "$H/clientkey.pub" "$H/authorized_keys"
chmod 600 "$H/authorized_keys"
PORT=""
for candidate in $(shuf -i 20000-60000 -n 20); do
    if ! ss -ltn | grep -q ":$candidate "; then
        PORT="$candidate"
        break
    fi
done
[ -n "$PORT" ] || { echo "shares.sh: no free port for sshd" >&2; exit 1; }
cat >"$H/sshd_config" <<CONF
Port $PORT
ListenAddress 127.0.0.1
HostKey $H/hostkey
PidFile $H/sshd.pid
AuthorizedKeysFile $H/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
Subsystem sftp internal-sftp
CONF
/usr/sbin/sshd -f "$H/sshd_config" -E "$H/sshd.log"
wait_for "sshd" bash -c "ss -ltn | grep -q '127.0.0.1:$PORT '"
for m in a b; do
    sshfs -p "$PORT" -o "IdentityFile=$H/clientkey,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes" \
        "root@127.0.0.1:$H/sftp" "$H/$m"
    MOUNTS+=("$H/$m")
done

# More computers on the SMB share's own folder, for many writers at once: a second mount of each
# SMB client, and the folder twice through sshfs.
mkdir -p "$S/netfs2" "$H/c" "$H/d"
HOME="$S/netfs-home" smbnetfs "$S/netfs2" -o config="$S/netfs-home/.smb/smbnetfs.conf"
MOUNTS+=("$S/netfs2")
wait_for "the second smbnetfs" ls "$S/netfs2/127.0.0.1/share"
printf 'WG\nsecret\n' | HOME="$W" gio mount smb://root@127.0.0.1/share >>"$W/gio.log" 2>&1 || { cat "$W/gio.log" >&2; exit 1; }
GVFS2="$XDG_RUNTIME_DIR/gvfs/smb-share:server=127.0.0.1,share=share,user=root"
wait_for "the second gvfs mount" ls "$GVFS2"
for m in c d; do
    sshfs -p "$PORT" -o "IdentityFile=$H/clientkey,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes" \
        "root@127.0.0.1:$S/share" "$H/$m"
    MOUNTS+=("$H/$m")
done
export ORVALIS_ONE_FOLDER="$S/share|gvfs|$GVFS|gvfs|$GVFS2|smbnetfs|$NETFS|smbnetfs|$S/netfs2/127.0.0.1/share|sshfs|$H/c|sshfs|$H/d"

export XDG_DATA_DIRS="$TEST_XDG_DATA_DIRS" LC_ALL="$TEST_LC_ALL"
export ORVALIS_SHARES="gvfs|$GVFS|$NETFS|$S/share;smbnetfs|$NETFS|$GVFS|$S/share;sshfs|$H/a|$H/b|$H/sftp"
# how to mount the SFTP folder once more, for a mount that the test lets die
export ORVALIS_SSHFS="$PORT|$H/clientkey|root@127.0.0.1"
# how to stop each server and start it again: its configuration and its process id's file
export ORVALIS_SMBD="$S/smb.conf|$S/run/smbd.pid" ORVALIS_SSHD="$H/sshd_config|$H/sshd.pid"
"$TEST" "${@:2}"
