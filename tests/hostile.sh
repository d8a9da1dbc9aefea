#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A shared folder that others can write, with real local users: a colleague ("other") plants
# something in a group-writable folder or a sticky one, then the victim runs orvalis-har there.
# Each row checks the victim's own files byte for byte, the exit code and the message. Needs
# root (useradd); elsewhere it is skipped. Prints the table of rows with their results.
#   hostile.sh ORVALIS_HAR HOLD_LOCK
set -uo pipefail

HAR="$1"
HOLD="$2"
export LC_ALL=C.UTF-8
skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "the attacks need local users (useradd): run as root"
for tool in useradd userdel groupadd groupdel setpriv strace mkfifo; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

# Names of this run's own: two runs at once never delete each other's users.
GROUP="orv-office-$$"
VICTIM="orv-victim-$$"
OTHER="orv-other-$$"
W="$(mktemp -d /tmp/orvalis-hostile.XXXXXX)"
HOLDERS=()
cleanup() {
    local p
    for p in "${HOLDERS[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    rm -rf "$W"
    userdel "$VICTIM" 2>/dev/null || true
    userdel "$OTHER" 2>/dev/null || true
    groupdel "$GROUP" 2>/dev/null || true
}
trap cleanup EXIT
chmod 755 "$W"

# Made anew: what an interrupted run with the same number left may no longer belong together.
userdel "$VICTIM" 2>/dev/null
userdel "$OTHER" 2>/dev/null
groupdel "$GROUP" 2>/dev/null
groupadd "$GROUP" || skip "cannot add a group"
for u in "$VICTIM" "$OTHER"; do
    useradd --no-create-home --home-dir "$W/home-$u" -G "$GROUP" "$u" || skip "cannot add user $u"
    mkdir -p "$W/home-$u"
    chown "$u:" "$W/home-$u"
    chmod 700 "$W/home-$u"
done
HOST="$(hostname | tr -cd 'A-Za-z0-9-' | cut -c1-32)"
[ -n "$HOST" ] || HOST=localhost
SECRET="$W/home-$VICTIM/private.txt"

# as USER COMMAND...: a command as that user, with a home, a locale and nothing else of ours
as() {
    local user="$1"
    shift
    setpriv --reuid "$user" --regid "$user" --init-groups \
        env -i "HOME=$W/home-$user" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 TZ=UTC \
        "ASAN_OPTIONS=${ASAN_OPTIONS:-}" "UBSAN_OPTIONS=${UBSAN_OPTIONS:-}" "$@"
}

FAILED=0
ROWS=()
check() { # check WHAT CONDITION...
    local what="$1"
    shift
    if ! "$@"; then
        echo "  FAILED: $what"
        FAILED=1
        ROW_OK=0
    fi
}
# hold USER FILE PROGRAM: a real holder of the lock, as that user, until killed; sets HOLDER
hold() {
    rm -f "$W/held" "$W/hold-in"
    mkfifo -m 666 "$W/hold-in" # opened for reading and writing: never at its end, never waited on
    setpriv --reuid "$1" --regid "$1" --init-groups env -i "HOME=$W/home-$1" LC_ALL=C.UTF-8 \
        "ASAN_OPTIONS=${ASAN_OPTIONS:-}" "$HOLD" "$2" "$3" >"$W/held" <>"$W/hold-in" &
    HOLDER=$!
    HOLDERS+=("$HOLDER")
    # until it says so, or ends without (bounded by the test's own time limit)
    while kill -0 "$HOLDER" 2>/dev/null; do
        grep -q held "$W/held" 2>/dev/null && return 0
        sleep 0.05
    done
    grep -q held "$W/held" 2>/dev/null && return 0
    echo "  the holder did not start"
    return 1
}
# run_victim ARGS...: orvalis-har as the victim; sets CODE, OUT, ERR
run_victim() {
    local out err
    out="$(mktemp)"
    err="$(mktemp)"
    as "$VICTIM" "$HAR" "$@" >"$out" 2>"$err" </dev/null
    CODE=$?
    OUT="$(cat "$out")"
    ERR="$(cat "$err")"
    rm -f "$out" "$err"
    if [ -z "$ROW_CODE" ]; then # the table shows what the attack met first
        ROW_CODE=$CODE
        ROW_MSG="$ERR"
    fi
}
contains() { [[ "$1" == *"$2"* ]]; }
same() { cmp -s "$1" "$2"; }

# A fresh pair of folders for each row: "group" (setgid, group-writable) and "sticky"
# (sticky, world-writable, as /tmp), each with the victim's x.har, and the victim's secret.
fresh() {
    rm -rf "$W/group" "$W/sticky" "$W/expected"
    mkdir -p "$W/group" "$W/sticky" "$W/expected"
    chgrp "$GROUP" "$W/group"
    chmod 2775 "$W/group"
    chmod 1777 "$W/sticky"
    printf 'secret of the victim\n' >"$SECRET"
    chown "$VICTIM:" "$SECRET"
    chmod 600 "$SECRET"
    cp "$SECRET" "$W/expected/secret"
    local f
    for f in group sticky; do
        printf '[main]\r\nname=Петров\r\nlastname=Иван\r\n[comment]\r\ncount=0\r\n' >"$W/$f/x.har"
        chown "$VICTIM:$GROUP" "$W/$f/x.har"
        chmod 664 "$W/$f/x.har"
    done
    ROW_OK=1
    ROW_CODE=
    ROW_MSG=
}
row() { # row NAME: closes the row in the table
    local status=ok
    [ "$ROW_OK" -eq 1 ] || status=FAILED
    [ -n "$ROW_CODE" ] || {
        ROW_CODE=$CODE
        ROW_MSG="$ERR"
    }
    local msg="${ROW_MSG//$'\n'/ }"
    ROWS+=("$(printf '%-50s %-6s exit %-3s %s' "$1" "$status" "$ROW_CODE" "${msg:0:160}")")
    echo "$status: $1"
}
secret_kept() { same "$SECRET" "$W/expected/secret"; }
no_control() { ! printf '%s' "$1" | LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' && [ "$(printf '%s' "$1" | wc -l)" -le 1 ]; }
dead_pid() {
    sleep 0 &
    local p=$!
    wait "$p"
    echo "$p"
}
# a lock as a holder writes it: full name, login, host, time, program:pid, token, written ms
lock_text() { # lock_text USER HOST PROGRAM PID
    printf '%s,%s,%s,%s,%s:%s,%s,%s;' "$1" "$1" "$2" "$(date +'%d.%m.%Y %H:%M')" "$3" "$4" \
        0123456789abcdef0123456789abcdef "$(($(date +%s) * 1000))"
}

# 7. A colleague's link in place of the lock, to the victim's secret.
for d in group sticky; do
    fresh
    as "$OTHER" ln -s "$SECRET" "$W/$d/.~lock.x.har#"
    run_victim set "$W/$d/x.har" main name Анна
    check "refused" test "$CODE" -eq 1
    check "names the link and the way past it" contains "$ERR" "символическая ссылка"
    check "offers --force" contains "$ERR" "--force"
    check "secret unchanged" secret_kept
    run_victim set --force "$W/$d/x.har" main name Анна
    check "--force writes the file" test "$CODE" -eq 0
    check "the file has the change" grep -q 'name=Анна' "$W/$d/x.har"
    check "secret unchanged after --force" secret_kept
    check "the planted link is left alone" test -L "$W/$d/.~lock.x.har#"
    row "link planted as the lock ($d)"
done

# 8. A colleague's link in place of the file itself: the victim's secret is never written, nor
# read. In the group folder the colleague replaces x.har; in the sticky one, where nobody can
# remove another's file, the link waits under the name of a file the victim is about to make.
for d in group sticky; do
    for cmd in set write dump; do
        fresh
        name=x.har
        if [ "$d" = group ]; then
            as "$OTHER" rm -f "$W/$d/x.har"
        else
            name=new.har
        fi
        as "$OTHER" ln -s "$SECRET" "$W/$d/$name"
        case "$cmd" in
        set) run_victim set "$W/$d/$name" main name Анна ;;
        write)
            as "$VICTIM" "$HAR" write "$W/$d/$name" <<<'{"main": {"name": "Анна"}}' >/dev/null 2>"$W/err"
            CODE=$?
            ERR="$(cat "$W/err")"
            OUT=
            ;;
        dump) run_victim dump "$W/$d/$name" ;;
        esac
        check "refused" test "$CODE" -eq 1
        check "says why" contains "$ERR" "символическая ссылка другого пользователя"
        check "nothing of the secret shown" test -z "$OUT"
        check "secret unchanged" secret_kept
        row "another user's link as the file: $cmd ($d)"
    done
done
# ...while the victim's own link in a shared folder is followed, and locked as its target.
fresh
as "$VICTIM" ln -s x.har "$W/group/mine.har"
run_victim set "$W/group/mine.har" main name Анна
check "own link followed" test "$CODE" -eq 0
check "the target has the change" grep -q 'name=Анна' "$W/group/x.har"
check "still a link" test -L "$W/group/mine.har"
row "the victim's own link in a shared folder"

# 11. A FIFO in place of the lock, or of the file: nothing waits.
fresh
as "$OTHER" mkfifo "$W/sticky/.~lock.x.har#"
run_victim set "$W/sticky/x.har" main name Анна
check "refused at once" test "$CODE" -eq 1
check "names the FIFO" contains "$ERR" "канал (FIFO)"
check "offers --force" contains "$ERR" "--force"
row "FIFO planted as the lock"
fresh
as "$OTHER" ln -s /dev/zero "$W/group/.~lock.x.har#"
run_victim set "$W/group/x.har" main name Анна
check "a link to a device: refused" test "$CODE" -eq 1
row "link to /dev/zero planted as the lock"
fresh
as "$OTHER" mkfifo "$W/group/y.har"
run_victim dump "$W/group/y.har"
check "dump of a FIFO refused" test "$CODE" -eq 1
check "says it is no regular file" contains "$ERR" "это не обычный файл"
run_victim set "$W/group/y.har" main name Анна
check "set on a FIFO refused" test "$CODE" -eq 1
row "FIFO planted as a .har: dump, set"

# 12. The folder's walk meets a FIFO, links out of the folder and into /proc: it ends.
fresh
as "$OTHER" mkfifo "$W/group/z.har"
as "$OTHER" ln -s / "$W/group/everything"
as "$OTHER" ln -s /proc "$W/group/proc"
as "$OTHER" ln -s "$W/home-$VICTIM" "$W/group/home"
run_victim list "$W/group"
check "list ends" test "$CODE" -eq 0
check "x.har listed" contains "$OUT" "Петров"
check "the FIFO is a damaged row" contains "$OUT" "z.har"
check "nothing from outside" test "$(printf '%s\n' "$OUT" | wc -l)" -eq 3
check "says what it left out" contains "$ERR" "everything"
run_victim find "$W/group" Петров
check "find ends and finds" test "$CODE" -eq 0 -a "$OUT" = "x.har"
row "list/find with a FIFO and links to /, /proc"

# 13. Dead locks of a colleague on this machine: a real holder killed, and planted rubbish.
fresh
hold "$OTHER" "$W/sticky/x.har" orvalis-har
kill -9 "$HOLDER"
wait "$HOLDER" 2>/dev/null
run_victim set "$W/sticky/x.har" main name Анна
check "refused: the lock cannot be removed in a sticky folder" test "$CODE" -eq 1
check "names its holder" contains "$ERR" "$OTHER"
check "says it is stale" contains "$ERR" "устарела"
check "offers --force" contains "$ERR" "--force"
run_victim set --force "$W/sticky/x.har" main name Анна
check "--force writes" test "$CODE" -eq 0
check "the file has the change" grep -q 'name=Анна' "$W/sticky/x.har"
row "killed colleague's lock, sticky folder"
fresh
lock_text "$OTHER" "$HOST" orvalis-har "$(dead_pid)" >"$W/group/.~lock.x.har#"
chown "$OTHER:$GROUP" "$W/group/.~lock.x.har#"
run_victim set "$W/group/x.har" main name Анна
check "taken over where it can be removed" test "$CODE" -eq 0
check "the user is told" contains "$ERR" "оставлена программой, которая уже не работает"
check "the file has the change" grep -q 'name=Анна' "$W/group/x.har"
check "no lock left" test ! -e "$W/group/.~lock.x.har#"
row "dead colleague's lock, group folder"
for kind in empty binary big folder; do
    fresh
    case "$kind" in
    empty) as "$OTHER" touch "$W/sticky/.~lock.x.har#" ;;
    binary) head -c 300 /dev/urandom >"$W/sticky/.~lock.x.har#" && chown "$OTHER:" "$W/sticky/.~lock.x.har#" ;;
    big) head -c 10M /dev/zero | tr '\0' 'a' >"$W/sticky/.~lock.x.har#" && chown "$OTHER:" "$W/sticky/.~lock.x.har#" ;;
    folder) as "$OTHER" mkdir "$W/sticky/.~lock.x.har#" ;;
    esac
    run_victim set "$W/sticky/x.har" main name Анна
    check "refused" test "$CODE" -eq 1
    check "says it is no lock of a holder" contains "$ERR" "это не блокировка программы"
    check "offers --force" contains "$ERR" "--force"
    run_victim set --force "$W/sticky/x.har" main name Анна
    check "--force writes" test "$CODE" -eq 0
    row "planted $kind lock, sticky folder"
done

# 9. A lock whose fields carry line breaks and a terminal's escape sequences.
fresh
lock_text $'bob\nФайл сохранён.\e[2J\e[31m' other-machine orvalis 4242 >"$W/group/.~lock.x.har#"
chown "$OTHER:" "$W/group/.~lock.x.har#"
run_victim set "$W/group/x.har" main name Анна
check "refused: open in a window elsewhere" test "$CODE" -eq 1
check "the message is one line of printable text" no_control "$ERR"
check "the file unchanged" grep -q 'name=Петров' "$W/group/x.har"
row "lock text with line breaks and escapes"

# 14. Names a save would use, planted beforehand for the coming process ids.
fresh
next=$(($(dead_pid) + 1))
for pid in $(seq "$next" $((next + 400))); do
    for name in ".x.har.orvalis-$pid.$HOST.tmp" ".x.har.orvalis-$pid.$HOST.bak" ".~lock.x.har#.orvalis-$pid.$HOST.tmp"; do
        printf 'planted' >"$W/sticky/$name"
    done
done
chown "$OTHER:" "$W"/sticky/.x.har.orvalis-* "$W"/sticky/.~lock.x.har#.orvalis-*
run_victim set "$W/sticky/x.har" main name Анна
check "the save goes ahead" test "$CODE" -eq 0
check "the file has the change" grep -q 'name=Анна' "$W/sticky/x.har"
check "the planted files are left alone" test "$(grep -l planted "$W"/sticky/.x.har.orvalis-* | wc -l)" -eq 802
hold "$OTHER" "$W/sticky/x.har" orvalis
run_victim set "$W/sticky/x.har" main name Мария
check "never without the lock: held elsewhere refuses" test "$CODE" -eq 1
check "names the holder" contains "$ERR" "открыт в программе Орвалис"
check "the file unchanged" grep -q 'name=Анна' "$W/sticky/x.har"
kill "$HOLDER"
wait "$HOLDER" 2>/dev/null
row "temporary names planted beforehand, sticky folder"

# 4. A failed rewrite in place keeps the copy its user was told of, whoever saves next: no save
# starts from the file it left, until the copy is put back.
fresh
ln "$W/group/x.har" "$W/group/second.har" # two names: the file is rewritten in place
cp "$W/group/x.har" "$W/expected/x.har"
# the lock's write, the copy's, then the new content and its restoring fail
# (the leak checker cannot work under ptrace)
setpriv --reuid "$VICTIM" --regid "$VICTIM" --init-groups env -i "HOME=$W/home-$VICTIM" LC_ALL=C.UTF-8 \
    "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" strace -qq -f -o /dev/null -e trace=pwrite64 \
    -e inject=pwrite64:error=EIO:when=3+ "$HAR" set "$W/group/x.har" main name Анна 2>"$W/err" </dev/null
CODE=$?
ERR="$(cat "$W/err")"
ROW_CODE=$CODE
ROW_MSG="$ERR"
check "the failure is reported" test "$CODE" -eq 1
check "the copy of the old content is named" contains "$ERR" "прежнее содержимое файла сохранено"
bak="$(ls "$W"/group/.x.har.orvalis-*.bak 2>/dev/null | head -1)"
check "the copy is there" test -n "$bak"
check "and holds the old content" same "${bak:-/nonexistent}" "$W/expected/x.har"
as "$OTHER" "$HAR" set "$W/group/x.har" main patronymic Ильич >/dev/null 2>&1
check "a colleague's save is refused" test "$?" -eq 1
check "a colleague's save leaves the copy" test -e "${bak:-/nonexistent}"
run_victim set "$W/group/x.har" main name Анна
check "the victim's own save is refused" test "$CODE" -eq 1
check "naming the copy" contains "$ERR" "$(basename "${bak:-/nonexistent}")"
check "which still holds the old content" same "${bak:-/nonexistent}" "$W/expected/x.har"
as "$VICTIM" cp "${bak:-/nonexistent}" "$W/group/x.har"
run_victim set "$W/group/x.har" main name Анна
check "put back, the victim's own save" test "$CODE" -eq 0
check "removes the copy" test ! -e "${bak:-/nonexistent}"
row "failed rewrite in place: the named copy kept"

# 8. A colleague's link to the victim's home as a folder on the way, directly or behind a link
# of the victim's own: every command refuses the path; the victim's own folder link is followed.
for via in direct behind; do
    fresh
    as "$OTHER" ln -s "$W/home-$VICTIM" "$W/group/sub"
    path="$W/group/sub"
    if [ "$via" = behind ]; then
        as "$VICTIM" ln -s "$W/group/sub" "$W/sticky/mine"
        path="$W/sticky/mine"
    fi
    for cmd in set dump write; do
        case "$cmd" in
        set) run_victim set "$path/f.har" main name Анна ;;
        dump) run_victim dump "$path/private.txt" ;;
        write) as "$VICTIM" "$HAR" write "$path/f.har" <<<'{"main": {"name": "Анна"}}' >/dev/null 2>"$W/err"
            CODE=$?
            ERR="$(cat "$W/err")" ;;
        esac
        check "$cmd refused" test "$CODE" -eq 1
        check "$cmd says why" contains "$ERR" "символическая ссылка другого пользователя"
    done
    check "nothing written in the victim's home" test ! -e "$W/home-$VICTIM/f.har"
    check "nothing of the home read out" test "${OUT#*secret}" = "$OUT"
    check "secret unchanged" secret_kept
    row "another user's folder link on the way ($via)"
done
fresh
as "$VICTIM" ln -s "$W/home-$VICTIM" "$W/group/own"
run_victim set "$W/group/own/f.har" main name Anna
check "the victim's own folder link is followed" test "$CODE" -eq 0
check "the file is in the victim's home" grep -q 'name=Anna' "$W/home-$VICTIM/f.har"
rm -f "$W/home-$VICTIM/f.har"
row "the victim's own folder link in a shared folder"

# 2. A file that holds no characteristic is never written.
fresh
cp /etc/passwd "$W/group/p.har"
chown "$OTHER:$GROUP" "$W/group/p.har"
chmod 664 "$W/group/p.har"
cp "$W/group/p.har" "$W/expected/p.har"
run_victim set "$W/group/p.har" main name Анна
check "refused" test "$CODE" -eq 1
check "says why" contains "$ERR" "не характеристика"
check "unchanged" same "$W/group/p.har" "$W/expected/p.har"
row "a copy of /etc/passwd named .har"

echo
echo "Attacks and what held:"
printf '%s\n' "${ROWS[@]}"
exit "$FAILED"
