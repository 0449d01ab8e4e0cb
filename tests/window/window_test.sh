#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window against the scripted runner: fed the same keys and pointer
# moves, the reader's window must show, at its whole-number scale, exactly
# the screens that lapozo-headless dumps. Then F10 ends the reader through
# the exit text with status 0.
#
#   window_test.sh LAPOZO LAPOZO_HEADLESS BOOK_DIR
#
# Exits 77 (skipped) when Xvfb is not installed; under CI=true that fails.
set -euo pipefail

. "$(dirname "$0")/under_xvfb.sh"
if [ "${1:-}" != "--inside" ]; then
    reexec_under_xvfb "$0" "xdotool import" "$@"
fi
shift
window_test_folders window "$@"
cp "$book/lumen#3.exe" "$work/window/"
cp "$book/lumen#3.exe" "$work/headless/"

# The stages: what xdotool does in the window, the same as script lines, and
# the screen both must then show.
# Keys from the key table and from text input, a pointer move and a click.
stage_actions=("key --delay 120 space space Down Down" "mousemove --window WINDOW 201 121"
               "mousemove --window WINDOW 49 905 click 1" "key Return" "key i")
stage_lines=($'key space\nkey space\nkey down\nkey down' $'move 100 60' $'click 24 452' $'key enter' $'key i')

script=""
for i in "${!stage_lines[@]}"; do
    script+="${stage_lines[$i]}"$'\n'"dump stage$i"$'\n'
done
script+=$'key f10\n'
(cd "$work/headless" && printf '%s' "$script" | "$headless" - >/dev/null) || {
    echo "lapozo-headless did not end with status 0 on the script:"; printf '%s' "$script"; exit 1; }

# Whole-number scale, centred: the part of the shot that shows the screen,
# compared with the dump enlarged the same way.
compare() {
    /usr/bin/python3 - "$1" "$2" <<'EOF'
import sys
from PIL import Image
expected = Image.open(sys.argv[1]).convert("RGB")
shot = Image.open(sys.argv[2]).convert("RGB")
w, h = shot.size
k = max(1, min(w // 640, h // 480))
left, top = (w - 640 * k) // 2, (h - 480 * k) // 2
view = shot.crop((left, top, left + 640 * k, top + 480 * k))
big = expected.resize((640 * k, 480 * k), Image.NEAREST)
if list(view.getdata()) == list(big.getdata()):
    sys.exit(0)
diff = sum(1 for a, b in zip(view.getdata(), big.getdata()) if a != b)
print(f"{diff} of {640 * 480 * k * k} window pixels differ (window {w}x{h}, scale {k})")
sys.exit(1)
EOF
}

here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
start_reader_window

for i in "${!stage_actions[@]}"; do
    # shellcheck disable=SC2086
    xdotool ${stage_actions[$i]//WINDOW/$window}
    matched=no
    for _ in $(seq 150); do
        if import -window "$window" "png:$work/shot$i.png" 2>/dev/null &&
            compare "$work/headless/stage$i.png" "$work/shot$i.png" >"$work/compare$i.txt" 2>&1; then
            matched=yes
            break
        fi
        kill -0 "$reader_pid" 2>/dev/null || { echo "the reader ended early"; cat "$work/reader.err"; exit 1; }
        sleep 0.2
    done
    if [ "$matched" != yes ]; then
        echo "stage $i (${stage_actions[$i]}): the window never showed the runner's screen"
        cat "$work/compare$i.txt"
        keep=/tmp/lapozo-window-failure-$$
        mkdir -p "$keep" && cp "$work/shot$i.png" "$work/headless/stage$i.png" "$keep/" && echo "kept in $keep"
        exit 1
    fi
    echo "stage $i matches"
done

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
grep -q "card founded!" "$work/reader.out" || { echo "no start-up line on the terminal"; exit 1; }
echo "the reader ended with status 0"
