#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The reader on the terminal it was started from: --help; the book's text on
# lines of its own, ending with a line end; one plain sentence on standard
# error for a missing display, a missing book and a cut one, before the
# program's own behaviour and with its exit status; each save and screenshot
# named.
#
#   terminal_test.sh LAPOZO LAPOZO_HEADLESS BOOK_DIR
#
# Exits 77 (skipped) when Xvfb is not installed.
set -euo pipefail

. "$(dirname "$0")/../window/under_xvfb.sh"
if [ "${1:-}" != "--inside" ]; then
    reexec_under_xvfb "$0" "xdotool" "$@"
fi
shift
window_test_folders terminal "$@"
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fail() { echo "$*"; for f in out err; do [ -f "$work/$f" ] && sed "s/^/  $f: /" "$work/$f"; done; exit 1; }
cp "$book/lumen#3.exe" "$work/window/"
mkdir "$work/empty"

# Runs the reader in folder $1 with stdin from nowhere; the status in $status.
run() {
    local dir=$1
    shift
    set +e
    (cd "$dir" && exec "$@" </dev/null >"$work/out" 2>"$work/err")
    status=$?
    set -e
}
ends_with_line_end() { [ -s "$1" ] && [ "$(tail -c1 "$1" | od -An -c | tr -d ' ')" = '\n' ]; }

# ---- --help and a wrong argument, with no window ------------------------------
run "$work/window" "$lapozo" --help
[ "$status" -eq 0 ] && grep -q "^Usage: lapozo" "$work/out" && [ ! -s "$work/err" ] || fail "--help: status $status"
run "$work/window" "$lapozo" --no-such-thing
[ "$status" -eq 2 ] && grep -q "unknown argument" "$work/err" || fail "a wrong argument: status $status"

# ---- no display: one sentence, then the book's refusal, status 0 ---------------
run "$work/window" env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$lapozo"
[ "$status" -eq 0 ] || fail "no display: status $status"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^lapozo: there is no display" "$work/err" ||
    fail "no display: not one plain sentence"
head -n1 "$work/out" | grep -q "^Sorry, unable to identify video card" || fail "no display: not the refusal"
ends_with_line_end "$work/out" || fail "no display: the refusal does not end with a line end"

# ---- no book: one sentence, then the book's file error on a line of its own -----
run "$work/empty" "$lapozo"
[ "$status" -eq 0 ] || fail "no book: status $status"
head -n1 "$work/err" | grep -q "^lapozo: the book's file lumen#3.exe is not in this folder" ||
    fail "no book: no sentence first"
[ "$(cat "$work/out")" = $'VESA compatible SuperVGA card founded!\nFILE ERROR: PICTURE FILE NOT FOUND!!!' ] ||
    fail "no book: the console text is not on lines of its own"
ends_with_line_end "$work/out" || fail "no book: no line end at the end"

# ---- a cut book: one sentence naming it, then the book as it is (here: no display)
mkdir "$work/cut"
head -c 4000000 "$book/lumen#3.exe" >"$work/cut/lumen#3.exe"
run "$work/cut" env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$lapozo"
[ "$status" -eq 0 ] || fail "a cut book: status $status"
head -n1 "$work/err" | grep -q "^lapozo: the book's file lumen#3.exe is cut short after 4000000 bytes" ||
    fail "a cut book: no sentence first"
sed -n 2p "$work/err" | grep -q "^lapozo: there is no display" || fail "a cut book: the book did not go on"

# ---- a session: a save and a screenshot named, the closing text on its lines ----
start_reader_window "$work/out" "$work/err"
# Past the credits into the first text; s saves it, F12 takes a screenshot.
xdotool key --delay 200 space space Return
sleep 1
xdotool key s
for _ in $(seq 100); do grep -q "saved" "$work/err" && break; sleep 0.2; done
xdotool key F12
for _ in $(seq 100); do grep -q "screenshot" "$work/err" && break; sleep 0.2; done
xdotool key F10
for _ in $(seq 150); do kill -0 "$reader_pid" 2>/dev/null || break; sleep 0.2; done
set +e; wait "$reader_pid"; status=$?; set -e
reader_pid=
[ "$status" -eq 0 ] || fail "the session ended with status $status"
saved=$(sed -n 's/^lapozo: saved //p' "$work/err")
[ -n "$saved" ] && [ -f "$saved" ] && [ "$(dirname "$saved")" = "$(cd "$work/window" && pwd -P)" ] ||
    fail "the save was not named with its file: '$saved'"
shot=$(sed -n 's/^lapozo: screenshot saved as //p' "$work/err")
[ -n "$shot" ] && [ -f "$shot" ] || fail "the screenshot was not named with its file: '$shot'"
[ "$(head -n1 "$work/out")" = "VESA compatible SuperVGA card founded!" ] ||
    fail "the first line is not the adapter's alone"
[ "$(sed -n 2p "$work/out" | cut -c1)" = H ] || fail "the closing text does not start at the line's beginning"
ends_with_line_end "$work/out" || fail "the closing text does not end with a line end"
echo "the terminal's lines are whole; saves and screenshots are named"
