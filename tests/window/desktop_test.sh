#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window on a 1600x900 desktop with a window manager: the first window
# fits the screen with its frame and carries the icon; fullscreen fills the
# height with the screen resized smoothly; a size between whole factors is
# filled the same way; size, place and fullscreen come back in the next run;
# a damaged state file is set aside with a note; ten clicks 10 ms apart on
# the next-page button turn ten pages.
#
#   desktop_test.sh LAPOZO LAPOZO_HEADLESS BOOK_DIR
#
# Exits 77 (skipped) when Xvfb or openbox is not installed.
set -euo pipefail

. "$(dirname "$0")/under_xvfb.sh"
if [ "${1:-}" != "--inside" ]; then
    LAPOZO_XVFB_SCREEN=1600x900 reexec_under_xvfb "$0" "xdotool xprop xwininfo import" "$@"
fi
shift
window_test_folders desktop "$@"
start_window_manager
cp "$book/lumen#3.exe" "$work/window/"
cp "$book/lumen#3.exe" "$work/headless/"
state="$XDG_CONFIG_HOME/lapozo/window"
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fail() { echo "$*"; [ -f "$work/reader.err" ] && sed 's/^/  reader: /' "$work/reader.err"; exit 1; }

# The runner's screens to compare with: the small lexicon's first page (a
# text of many pages: past the credits, four menu pages on, 22 lines down),
# and after 9, 10 and 11 clicks on its next-page button.
to_lexicon=(space space Next Next Next Next $(printf 'Down %.0s' $(seq 22)) Return)
click_line=$'click 20 450'
script=$'key space\nkey space\nkeys pgdn pgdn pgdn pgdn\n'
for _ in $(seq 22); do script+=$'key down\n'; done
script+=$'key enter\ndump page0\n'
for n in $(seq 11); do
    script+="$click_line"$'\n'
    case $n in 9 | 10 | 11) script+="dump clicks$n"$'\n' ;; esac
done
(cd "$work/headless" && printf '%s' "$script" | "$headless" - >/dev/null) || true
for d in page0 clicks9 clicks10 clicks11; do
    [ -f "$work/headless/$d.png" ] || fail "the runner wrote no $d"
done

# Which of the runner's screens the window shows (the view found as the
# largest 4:3 area the rule gives, scaled back to 640x480), or "none" when
# it is near none of them; with "border", how wide the black sides are.
closest() {
    /usr/bin/python3 - "$@" <<'EOF'
import sys
from PIL import Image, ImageChops, ImageStat
shot = Image.open(sys.argv[1]).convert("RGB")
w, h = shot.size
if w * 480 <= h * 640:
    vw, vh = w, max(1, w * 480 // 640)
else:
    vw, vh = max(1, h * 640 // 480), h
k = min(w // 640, h // 480)
if k >= 1 and k * 640 * 100 >= vw * 97:
    vw, vh = 640 * k, 480 * k
left, top = (w - vw) // 2, (h - vh) // 2
if sys.argv[2] == "border":
    # Outside the view everything is black.
    outside = [(0, 0, left, h), (left + vw, 0, w, h), (0, 0, w, top), (0, top + vh, w, h)]
    for box in outside:
        if box[2] > box[0] and box[3] > box[1] and shot.crop(box).getbbox() is not None:
            if ImageStat.Stat(shot.crop(box)).extrema != [(0, 0)] * 3:
                print("lit pixels outside the view", box); sys.exit(1)
    print(left, top, vw, vh); sys.exit(0)
view = shot.crop((left, top, left + vw, top + vh)).resize((640, 480), Image.BOX)
diffs = []
for path in sys.argv[2:]:
    ref = Image.open(path).convert("RGB")
    diffs.append((sum(ImageStat.Stat(ImageChops.difference(view, ref)).mean) / 3, path))
diffs.sort()
# A smooth resize and back blurs the edges a little; another page differs
# by whole lines of text, several times as much.
best, path = diffs[0]
name = path.rsplit("/", 1)[-1].rsplit(".", 1)[0]
print(name if best < 0.5 * diffs[1][0] else "none", " ".join("%.2f" % d for d, _ in diffs))
EOF
}


# F10 from the menu or a text; from the credits, $1 = credits first.
stop_reader() {
    [ "${1:-}" = credits ] && xdotool key --delay 150 space space
    xdotool key F10
    for _ in $(seq 150); do
        if ! kill -0 "$reader_pid" 2>/dev/null; then
            set +e; wait "$reader_pid"; local status=$?; set -e
            reader_pid=
            [ "$status" -eq 0 ] || fail "the reader ended with status $status"
            return 0
        fi
        sleep 0.2
    done
    fail "F10 did not end the reader"
}

# Waits until the window shows the runner's screen $1.
shows() {
    local want=$1 got=""
    for _ in $(seq 150); do
        if import -window "$window" "png:$work/shot.png" 2>/dev/null; then
            got=$(closest "$work/shot.png" "$work"/headless/{page0,clicks9,clicks10,clicks11}.png)
            [ "${got%% *}" = "$want" ] && return 0
        fi
        sleep 0.2
    done
    keep=/tmp/lapozo-desktop-failure-$$
    mkdir -p "$keep" && cp "$work/shot.png" "$work/headless/$want.png" "$keep/" && echo "kept in $keep"
    fail "the window ($(geometry)) shows '$got', not $want"
}

geometry() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

# ---- the first window: fits with its frame, has the icon ----------------------
start_reader_window
# (Read whole: grep -q would leave xprop writing into a closed pipe.)
icon=$(xprop -id "$window" _NET_WM_ICON 2>&1) || true
grep -q "Icon (64 x 64)" <<<"$icon" || fail "no 64x64 icon on the window: ${icon:0:200}"
for _ in $(seq 50); do
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r fl fr ft fb <<<"$extents"
    size=$(geometry)
    w=${size%x*} h=${size#*x}
    [ $((h + ft + fb)) -le 900 ] && [ $((h + ft + fb)) -ge 896 ] && break
    sleep 0.2
done
[ $((h + ft + fb)) -le 900 ] && [ $((w + fl + fr)) -le 1600 ] ||
    fail "the first window ${size} with frame $extents does not fit 1600x900"
[ $((h + ft + fb)) -ge 896 ] || fail "the first window ${size} with frame $extents leaves the screen's height unused"
echo "first window $size, frame $extents"

# ---- ten fast clicks ---------------------------------------------------------------
xdotool key --delay 80 "${to_lexicon[@]}"
shows page0
# The next-page button's screen point (20, 450), by the window's own fit.
read -r vl vt vw vh < <(import -window "$window" "png:$work/shot.png" && closest "$work/shot.png" border)
cx=$(( vl + (2 * 20 + 1) * vw / 1280 )) cy=$(( vt + (2 * 450 + 1) * vh / 960 ))
xdotool mousemove --window "$window" "$cx" "$cy"
sleep 0.5
xdotool click --repeat 10 --delay 10 1
shows clicks10
echo "ten clicks 10 ms apart turned ten pages"

# ---- fullscreen ---------------------------------------------------------------------
xdotool key alt+Return
for _ in $(seq 50); do [ "$(geometry)" = 1600x900 ] && break; sleep 0.2; done
[ "$(geometry)" = 1600x900 ] || fail "fullscreen is $(geometry), not the whole screen"
shows clicks10
read -r vl vt vw vh < <(closest "$work/shot.png" border) || fail "fullscreen: $(closest "$work/shot.png" border)"
[ "$vw" = 1200 ] && [ "$vh" = 900 ] || fail "fullscreen shows the screen at ${vw}x${vh}"
echo "fullscreen fills ${vw}x${vh} of 1600x900"
stop_reader
grep -q "^fullscreen yes" "$state" || fail "fullscreen was not remembered: $(cat "$state")"

# ---- the next run: fullscreen again, then back to the window's own size ---------
start_reader_window
for _ in $(seq 50); do [ "$(geometry)" = 1600x900 ] && break; sleep 0.2; done
[ "$(geometry)" = 1600x900 ] || fail "the second run did not start fullscreen: $(geometry)"
xdotool key alt+Return
for _ in $(seq 50); do [ "$(geometry)" = "$size" ] && break; sleep 0.2; done
[ "$(geometry)" = "$size" ] || fail "out of fullscreen the window is $(geometry), not $size"
# A size between whole factors: filled, not shown at 1x in wide borders.
xdotool windowsize "$window" 1100 820
for _ in $(seq 50); do [ "$(geometry)" = 1100x820 ] && break; sleep 0.2; done
xdotool key --delay 80 "${to_lexicon[@]}"
shows page0
read -r vl vt vw vh < <(closest "$work/shot.png" border) || fail "1100x820: $(closest "$work/shot.png" border)"
[ "$vw" -ge 1092 ] && [ "$vh" -ge 819 ] || fail "a 1100x820 window shows the screen at ${vw}x${vh}"
echo "a 1100x820 window shows ${vw}x${vh}"
stop_reader
grep -q "^size 1100 820" "$state" && grep -q "^fullscreen no" "$state" || fail "not remembered: $(cat "$state")"

# ---- the third run: the remembered size; then a damaged file ----------------------
start_reader_window
for _ in $(seq 50); do [ "$(geometry)" = 1100x820 ] && break; sleep 0.2; done
[ "$(geometry)" = 1100x820 ] || fail "the remembered size came back as $(geometry)"
stop_reader credits
printf 'size 1279 tall\n' >"$state"
start_reader_window
for _ in $(seq 50); do grep -q "ignoring .*window" "$work/reader.err" && break; sleep 0.2; done
grep -q "ignoring .*window" "$work/reader.err" || fail "no note about the damaged file"
stop_reader credits
grep -q "^size " "$state" && grep -q "^position " "$state" || fail "the damaged file was not replaced: $(cat "$state")"
echo "remembered between runs; a damaged file is set aside"
