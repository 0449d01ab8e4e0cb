#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window opened at an address and continuing where the reader stopped:
# --open shows the page the runner's `open` shows, each page read is
# remembered under $XDG_STATE_HOME, --continue after a restart opens the
# last one, and once the book's file has changed it offers nothing and says
# so. An address that names no page gets one sentence, then the usual start.
#
#   continue_test.sh LAPOZO LAPOZO_HEADLESS BOOK_DIR
#
# Exits 77 (skipped) when Xvfb is not installed; under CI=true that fails.
set -euo pipefail

. "$(dirname "$0")/under_xvfb.sh"
if [ "${1:-}" != "--inside" ]; then
    reexec_under_xvfb "$0" "xdotool" "$@"
fi
shift
window_test_folders continue "$@"
export XDG_STATE_HOME="$work/state"
cp "$book/lumen#3.exe" "$work/window/"
ln -s "$book/lumen#3.exe" "$work/headless/lumen#3.exe"
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
places=$work/state/lapozo/places
fail() { echo "FAILED: $*"; for f in reader.err; do [ -f "$work/$f" ] && sed "s/^/  $f: /" "$work/$f"; done; exit 1; }

(cd "$work/headless" && printf 'dump start\nkey f10\n' | "$headless" - >/dev/null
 printf 'open kislexikon/5\ndump five\nkey down\ndump six\nkey f10\n' | "$headless" - >/dev/null) ||
    fail "lapozo-headless did not run its scripts"

# Starts the reader with ARGS in its folder and waits for its window.
start() {
    (cd "$work/window" && exec "$lapozo" "$@" </dev/null >"$work/reader.out" 2>"$work/reader.err") &
    reader_pid=$!
    window=
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --pid "$reader_pid" --name . 2>/dev/null | head -n1) || true
        [ -n "$window" ] && break
        kill -0 "$reader_pid" 2>/dev/null || fail "the reader ended before its window opened"
        sleep 0.2
    done
    [ -n "$window" ] || fail "no window appeared"
    xdotool windowfocus --sync "$window" || true
}

# F12 until the newest screenshot shows the runner's dump NAME.
shows() {
    local n
    for n in $(seq 1 40); do
        rm -f "$work/window"/lapozo-*.png
        xdotool key F12
        for _ in $(seq 50); do [ -s "$work/window/lapozo-0001.png" ] && break; sleep 0.1; done
        /usr/bin/python3 - "$work/window/lapozo-0001.png" "$work/headless/$1.png" <<'PY' && return 0
import sys
from PIL import Image
a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
sys.exit(0 if a.size == b.size and a.tobytes() == b.tobytes() else 1)
PY
        sleep 0.2
    done
    fail "the window never showed the runner's $1"
}

stop() {
    kill "$reader_pid" 2>/dev/null || true
    wait "$reader_pid" 2>/dev/null || true
    reader_pid=
}

# F10 through the exit screen: the window remembers as it goes.
leave() {
    xdotool key F10
    for _ in $(seq 100); do kill -0 "$reader_pid" 2>/dev/null || break; sleep 0.1; done
    set +e; wait "$reader_pid"; local status=$?; set -e
    reader_pid=
    [ "$status" -eq 0 ] || fail "the reader ended with status $status"
}

edition=$(sha256sum "$book/lumen#3.exe" | cut -c1-12)
# The reader's own sentences on standard error, but for the screenshots'.
notes() { grep '^lapozo: ' "$work/reader.err" | grep -v '^lapozo: screenshot saved as ' || true; }
remembered() { [ -f "$places" ] && grep -qx "$edition $1" "$places"; }

# ---- --open, then a page turn: both remembered ---------------------------------
start --open kislexikon/5
shows five
for _ in $(seq 50); do remembered kislexikon/5 && break; sleep 0.1; done
remembered kislexikon/5 || fail "the page opened was not remembered: $(cat "$places" 2>/dev/null)"
xdotool key Down
shows six
remembered kislexikon/6 || fail "the page turned to was not remembered: $(cat "$places" 2>/dev/null)"
leave
[ -z "$(notes)" ] || fail "notes on a sound run"

# ---- --continue after the restart -----------------------------------------------
start --continue
shows six
leave

# ---- the book's file changed: nothing offered, one sentence, the usual start ----
/usr/bin/python3 - "$work/window/lumen#3.exe" <<'PY'
import sys
with open(sys.argv[1], "r+b") as f:  # a byte before the texts, which nothing reads
    f.seek(30000); b = f.read(1); f.seek(30000); f.write(bytes([b[0] ^ 1]))
PY
start --continue
shows start
changed="lapozo: nothing to continue: the book's file lumen#3.exe has changed since its last page was read;"
[ "$(notes)" = "$changed the book starts as usual." ] ||
    fail "no sentence for a changed book"
stop
cp "$book/lumen#3.exe" "$work/window/"

# ---- addresses that name no page: one sentence each, then the usual start -------
for case in "999|no text or picture of the book has that number or name" \
            "kislexikon/22|that text has no such page" \
            "kislexikon/5@000000000000|the address belongs to another edition of the book" \
            "42/|an address is a text's number or name, a slash and a page, such as 42/3 or kislexikon/5"; do
    address=${case%%|*} reason=${case#*|}
    start --open "$address"
    shows start
    [ "$(notes)" = "lapozo: cannot open $address: $reason; the book starts as usual." ] ||
        fail "--open $address: not its one sentence"
    stop
done
set +e
(cd "$work/window" && "$lapozo" --open </dev/null >/dev/null 2>"$work/reader.err"); status=$?
set -e
[ "$status" -eq 2 ] && grep -q "^lapozo: --open needs an address" "$work/reader.err" ||
    fail "--open alone: status $status"
echo "--open and --continue open the runner's pages; a changed book and bad addresses get their sentence"
