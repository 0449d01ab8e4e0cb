#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# F12 in the reader's window against the scripted runner: after the same
# keys, the screenshot must hold exactly the indexes and the widened palette
# of lapozo-headless's dump. It goes into the folder the reader runs in,
# under the next free number, past a file already there and untouched.
#
#   screenshot_window_test.sh LAPOZO LAPOZO_HEADLESS BOOK_DIR
#
# Exits 77 (skipped) when Xvfb is not installed; under CI=true that fails.
set -euo pipefail

. "$(dirname "$0")/../window/under_xvfb.sh"
if [ "${1:-}" != "--inside" ]; then
    reexec_under_xvfb "$0" "xdotool" "$@"
fi
shift
window_test_folders shot "$@"
ln -s "$book/lumen#3.exe" "$work/window/lumen#3.exe"
ln -s "$book/lumen#3.exe" "$work/headless/lumen#3.exe"
printf 'not a screenshot' >"$work/window/lapozo-0001.png"

# A portrait: most palette entries in use. The pointer is moved so both
# draw it at the same place (window pixel 201,121 at scale 2 is 100,60).
(cd "$work/headless" &&
    printf '%s\n' 'key space' 'key space' 'key pgdn' 'key pgdn' 'key pgdn' 'key pgdn' 'key pgdn' 'key enter' \
        'move 100 60' 'dump shown' 'key f10' |
    "$headless" - >/dev/null) || { echo "lapozo-headless did not end with status 0"; exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
start_reader_window
xdotool key --delay 120 space space Next Next Next Next Next Return
xdotool mousemove --window "$window" 201 121

# Compares a screenshot with the dump: 0 same, 1 not (yet), 2 not a
# paletted 640x480 PNG.
compare() {
    /usr/bin/python3 - "$1" "$work/headless/shown" <<'PY'
import sys
from PIL import Image
shot = Image.open(sys.argv[1])
if shot.mode != "P" or shot.size != (640, 480):
    print(f"{sys.argv[1]}: {shot.mode} {shot.size}, not a paletted 640x480 picture")
    sys.exit(2)
idx = open(sys.argv[2] + ".idx", "rb").read()
pal = open(sys.argv[2] + ".pal", "rb").read()
palette = shot.getpalette()
widened = [(v * 255 + 31) // 63 for v in pal]
pixels = shot.tobytes()
if pixels == idx and palette[:768] == widened:
    sys.exit(0)
diff = sum(1 for a, b in zip(pixels, idx) if a != b)
print(f"{diff} pixels and {sum(1 for a, b in zip(palette, widened) if a != b)} palette values differ")
sys.exit(1)
PY
}

# Each F12 writes the next number; the screen may still be on its way, so
# press again until a shot matches.
n=1 matched=no
for _ in $(seq 40); do
    next=$(printf 'lapozo-%04d.png' $((n + 1)))
    xdotool key F12
    for _ in $(seq 50); do
        [ -s "$work/window/$next" ] && grep -q "screenshot .*$next" "$work/reader.err" && break
        kill -0 "$reader_pid" 2>/dev/null || { echo "the reader ended early"; cat "$work/reader.err"; exit 1; }
        sleep 0.1
    done
    [ -s "$work/window/$next" ] || { echo "F12 wrote no $next"; ls "$work/window"; cat "$work/reader.err"; exit 1; }
    n=$((n + 1))
    set +e
    compare "$work/window/$next" >"$work/compare.txt" 2>&1
    rc=$?
    set -e
    [ $rc -eq 2 ] && { cat "$work/compare.txt"; exit 1; }
    [ $rc -eq 0 ] && { matched=yes; break; }
    sleep 0.2
done
[ "$matched" = yes ] || { echo "no screenshot matched the dump:"; cat "$work/compare.txt"; exit 1; }
echo "$next holds the dump's indexes and palette"
[ "$(cat "$work/window/lapozo-0001.png")" = "not a screenshot" ] || { echo "lapozo-0001.png was overwritten"; exit 1; }

xdotool key F10
status=
for _ in $(seq 100); do
    if ! kill -0 "$reader_pid" 2>/dev/null; then
        set +e; wait "$reader_pid"; status=$?; set -e
        reader_pid=
        break
    fi
    sleep 0.1
done
[ -n "$status" ] || { echo "F10 did not end the reader"; exit 1; }
[ "$status" -eq 0 ] || { echo "the reader ended with status $status"; cat "$work/reader.err"; exit 1; }
echo "the reader ended with status 0"
