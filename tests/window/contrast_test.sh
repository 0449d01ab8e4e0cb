#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window in high contrast (--high-contrast), with --speak where no
# speech service answers: the reader says why it cannot read aloud and opens
# as always; the screen it shows is the runner's pixel for pixel but for
# the colours of the UI's entries, each brighter and by colour (pictures
# keep theirs); a screenshot (F12) is still the book's own colours.
#
#   contrast_test.sh LAPOZO LAPOZO_HEADLESS BOOK_DIR
#
# Exits 77 (skipped) when Xvfb is not installed; under CI=true that fails.
set -euo pipefail

. "$(dirname "$0")/under_xvfb.sh"
if [ "${1:-}" != "--inside" ]; then
    reexec_under_xvfb "$0" "xdotool import" "$@"
fi
shift
window_test_folders contrast "$@"
cp "$book/lumen#3.exe" "$work/window/"
cp "$book/lumen#3.exe" "$work/headless/"

# An article's page: the frame, the text, the page counter.
(cd "$work/headless" && printf 'key space\nkey space\nkey down\nkey down\nkey enter\ndump article\nkey f10\n' |
    "$headless" - >/dev/null) || { echo "lapozo-headless did not end with status 0"; exit 1; }

# Every window pixel is the colour of its index in the runner's dump: one
# colour an index, the dump's own for the pictures' entries (6..255), and
# for each UI entry on the screen (1..5) a brighter one that stands out from
# black by 12 to 1 at least.
compare() {
    /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import sys
from PIL import Image
idx = open(sys.argv[1], "rb").read()
pal = open(sys.argv[2], "rb").read()
shot = Image.open(sys.argv[3]).convert("RGB")
w, h = shot.size
k = max(1, min(w // 640, h // 480))
left, top = (w - 640 * k) // 2, (h - 480 * k) // 2
px = shot.load()
seen = {}
for y in range(480):
    for x in range(640):
        c = px[left + x * k, top + y * k]
        i = idx[y * 640 + x]
        if seen.setdefault(i, c) != c:
            print(f"index {i} shows as {seen[i]} and {c}")
            sys.exit(1)
def dac(i):
    return tuple((pal[3 * i + j] * 255 + 31) // 63 for j in range(3))
def lum(c):
    f = lambda v: v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * f(c[0] / 255) + 0.7152 * f(c[1] / 255) + 0.0722 * f(c[2] / 255)
for i, c in sorted(seen.items()):
    if i >= 6 and c != dac(i):
        print(f"picture entry {i} shows as {c}, not {dac(i)}")
        sys.exit(1)
    if 1 <= i < 6 and dac(i) != (0, 0, 0):
        if c == dac(i) or (lum(c) + 0.05) / 0.05 < 12:
            print(f"UI entry {i} shows as {c} (the book's {dac(i)})")
            sys.exit(1)
if 4 not in seen:
    print("no article text on the screen")
    sys.exit(1)
PY
}

here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# libspeechd has no frame pointers: its leak is matched through the slow unwinder.
export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# No speech service here, nor one that may be started for the test.
export SPEECHD_ADDRESS="unix_socket:$work/no-speech.sock"
reader_args=(--high-contrast --speak)
start_reader_window
grep -q "^lapozo: cannot read aloud: .*; the book opens without speech\.$" "$work/reader.err" ||
    { echo "no sentence on why the reader cannot read aloud:"; cat "$work/reader.err"; exit 1; }

xdotool key --delay 120 space space Down Down Return
matched=no
for _ in $(seq 150); do
    if import -window "$window" "png:$work/shot.png" 2>/dev/null &&
        compare "$work/headless/article.idx" "$work/headless/article.pal" "$work/shot.png" \
            >"$work/compare.txt" 2>&1; then
        matched=yes
        break
    fi
    kill -0 "$reader_pid" 2>/dev/null || { echo "the reader ended early"; cat "$work/reader.err"; exit 1; }
    sleep 0.2
done
[ "$matched" = yes ] ||
    { echo "the window never showed the article in high contrast:"; cat "$work/compare.txt"; exit 1; }
echo "the article shows in high contrast"

# F11 says nothing more; F12 keeps the book's own colours.
xdotool key F11 F12
for _ in $(seq 100); do
    [ -f "$work/window/lapozo-0001.png" ] && break
    sleep 0.1
done
/usr/bin/python3 - "$work/headless/article.png" "$work/window/lapozo-0001.png" <<'PY' || exit 1
import sys
from PIL import Image
a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
if list(a.getdata()) != list(b.getdata()):
    print("the screenshot is not the book's own screen")
    sys.exit(1)
PY
[ "$(grep -c "cannot read aloud\|reads aloud" "$work/reader.err")" -eq 1 ] ||
    { echo "F11 said more than the start did:"; cat "$work/reader.err"; exit 1; }
echo "the screenshot has the book's own colours"

xdotool key F10
for _ in $(seq 100); do
    kill -0 "$reader_pid" 2>/dev/null || break
    sleep 0.1
done
set +e; wait "$reader_pid"; status=$?; set -e
reader_pid=
[ "$status" -eq 0 ] || { echo "the reader ended with status $status"; cat "$work/reader.err"; exit 1; }
echo "the reader ended with status 0"
