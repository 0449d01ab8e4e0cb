#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Saves in a full folder and in a read-only one, each a small tmpfs of the
# test's own (mounted in a mount namespace of its own, which nothing outside
# sees and which goes with the test): every failed save is said on standard
# error, naming the file and the reason; nothing is left in the folder, no
# temporary file and no empty one; the book goes on to its closing text. The
# scripted runner always; the window too when Xvfb and xdotool are there.
#
#   full_folder_test.sh LAPOZO_HEADLESS BOOK_DIR [LAPOZO]
#
# Exits 77 (skipped, saying why) where no mount namespace or tmpfs can be had.
set -euo pipefail

if [ "${1:-}" != "--private" ]; then
    # As root, or as an unprivileged user mapped to root in a namespace.
    for how in "unshare --mount --propagation private" \
               "unshare --user --map-root-user --mount --propagation private"; do
        if $how true 2>/dev/null; then exec $how "$0" --private "$@"; fi
    done
    echo "skipped: this machine gives the test no mount namespace, so it cannot mount a small tmpfs" \
         "for a full or a read-only folder"
    exit 77
fi
shift
headless=$(realpath "$1") book=$(realpath "$2") lapozo=${3:+$(realpath "$3")}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/lapozo-full-folder-XXXXXX)
disk=$work/disk
trap 'umount "$disk" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$disk"
if ! mount -t tmpfs -o size=256k,mode=0755 tmpfs "$disk" 2>"$work/mount.err"; then
    echo "skipped: a tmpfs cannot be mounted here ($(cat "$work/mount.err"))"
    exit 77
fi
ln -s "$book/lumen#3.exe" "$disk/lumen#3.exe"
# Past the credits, the first article saved, a portrait saved, the end.
printf 'key space\nkey space\nkey enter\nkey s\nkey esc\nkey home\nkey end\nkey enter\nkey s\nkey esc\nkey f10\n' \
    >"$work/script"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The folder holds what it held before: the book's link and, when full, the filler.
only_these() {
    local what=$1
    shift
    local now
    now=$(ls -A "$disk" | sort | tr '\n' ' ')
    [ "$now" = "$* " ] || fail "$what: the folder holds '$now', not '$* '"
}

runner_in() {
    local what=$1 reason=$2
    shift 2
    set +e
    (cd "$disk" && exec "$headless" "$work/script" >"$work/out" 2>"$work/err")
    local status=$?
    set -e
    [ "$status" -eq 0 ] || fail "$what: the runner ended with status $status"
    head -c 38 "$work/out" | grep -q "^VESA compatible SuperVGA card founded!" || fail "$what: no start-up line"
    [ "$(wc -c <"$work/out")" -gt 1000 ] || fail "$what: no closing text"
    for name in LM#031.txt LM#031.pcx; do
        grep -qxF "lapozo-headless: $work/script: could not save $name: $reason" "$work/err" ||
            fail "$what: $name not said as not saved ($reason): $(cat "$work/err")"
    done
    [ "$(wc -l <"$work/err")" -eq 2 ] || fail "$what: not one line a save: $(cat "$work/err")"
    only_these "$what" "$@"
}

# The window: the same two saves by keys, each said on the terminal.
window_in() {
    local what=$1 reason=$2
    shift 2
    (cd "$disk" && exec "$lapozo" </dev/null >"$work/wout" 2>"$work/werr") &
    local pid=$! window=""
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --pid "$pid" --name 'Hajnalcsillag' 2>/dev/null | head -n1) || true
        [ -n "$window" ] && break
        sleep 0.2
    done
    if [ -z "$window" ]; then
        kill "$pid" 2>/dev/null || true
        fail "$what: no window: $(cat "$work/werr")"
        return
    fi
    xdotool windowfocus --sync "$window" || true
    xdotool key --delay 200 space space Return
    sleep 1
    xdotool key s
    for _ in $(seq 100); do grep -q "LM#031.txt" "$work/werr" && break; sleep 0.2; done
    xdotool key --delay 200 Escape Home End Return
    sleep 1
    xdotool key s
    for _ in $(seq 100); do grep -q "LM#031.pcx" "$work/werr" && break; sleep 0.2; done
    xdotool key --delay 200 Escape F10
    for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill "$pid" 2>/dev/null || true
    local status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$what: the window ended with status $status"
    for name in LM#031.txt LM#031.pcx; do
        grep -qxF "lapozo: could not save $disk/$name: $reason" "$work/werr" ||
            fail "$what: the window did not say $name was not saved ($reason): $(cat "$work/werr")"
    done
    only_these "$what (window)" "$@"
}

with_window=
if [ -n "$lapozo" ] && command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    with_window=1
    . "$here/../window/under_xvfb.sh"
    export XDG_CONFIG_HOME="$work/config"
    export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi

# ---- full: the temporary file is made, its bytes find no room ------------------
head -c 1M /dev/zero >"$disk/filler" 2>/dev/null || true
runner_in "a full folder" "the disk is full" filler "lumen#3.exe"
[ -n "$with_window" ] && run_in_own_xvfb 1280x1024 window_in "a full folder" "the disk is full" filler "lumen#3.exe"

# ---- read-only: not even a temporary file ------------------------------------
rm "$disk/filler"
mount -o remount,ro "$disk"
runner_in "a read-only folder" "the folder is on a read-only file system" "lumen#3.exe"
[ -n "$with_window" ] &&
    run_in_own_xvfb 1280x1024 window_in "a read-only folder" "the folder is on a read-only file system" "lumen#3.exe"

[ "$failures" -eq 0 ] || exit 1
echo "failed saves in a full and a read-only folder are said, and leave nothing${with_window:+ (runner and window)}"
