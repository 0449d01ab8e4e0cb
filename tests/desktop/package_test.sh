#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a user gets it: CPack builds the .deb, dpkg-deb shows
# what is in it, and dpkg installs it into a scratch root whose package list
# is this machine's, so its dependencies are checked for real. Then the
# installed launcher opens the book in a window from an unrelated folder:
# the article saved there and the screenshot land in the per-user folder.
# Nothing here needs the network.
#
#   package_test.sh BUILD_DIR
#
# Exits 77 (skipped) when this is no Debian system, and after the package
# checks when Xvfb is not installed; under CI=true both fail.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR"; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
for tool in dpkg dpkg-deb cpack; do
    command -v "$tool" >/dev/null || exec "$here/../tool_missing.sh" "$tool is not here: no Debian system"
done
command -v desktop-file-validate >/dev/null ||
    { echo "desktop-file-validate is missing (scripts/setup installs it)"; exit 1; }
/usr/bin/python3 -c "import PIL" 2>/dev/null || { echo "python3-pil is missing (scripts/setup installs it)"; exit 1; }
build=$(realpath "$1")
work=$(mktemp -d /tmp/lapozo-package-XXXXXX)
reader_pid=
cleanup() {
    [ -n "$reader_pid" ] && kill "$reader_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }

cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

# The control fields, the dependencies found by dpkg-shlibdeps among them.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = lapozo ] || fail "package name $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[ -n "$(field Version)" ] && [ -n "$(field Maintainer)" ] || fail "no version or maintainer"
for lib in libsdl2-2.0-0 libpng16-16 libc6; do
    field Depends | grep -q "$lib" || fail "Depends lacks $lib: $(field Depends)"
done
field Description | sed -n 2p | grep -q . || fail "no long description"

# The files, their owners and modes; nothing outside /usr.
dpkg-deb --contents "$deb" >"$work/contents"
expect() { # MODE PATH
    grep -qE "^$1 root/root +[0-9]+ [-0-9]+ [:0-9]+ \./usr/$2\$" "$work/contents" ||
        fail "the package lacks $2 with mode $1 (root/root):"$'\n'"$(cat "$work/contents")"
}
expect -rwxr-xr-x bin/lapozo
expect -rwxr-xr-x bin/lapozo-book
expect -rwxr-xr-x libexec/lapozo/lapozo
expect -rw-r--r-- "share/lapozo/lumen#3.exe"
expect -rw-r--r-- share/applications/lapozo.desktop
for s in 32 64 128 256 512; do expect -rw-r--r-- "share/icons/hicolor/${s}x$s/apps/lapozo.png"; done
! awk '{print $6}' "$work/contents" | grep -qv '^\./usr/' || fail "files outside /usr"
grep '^d' "$work/contents" | grep -qv '^drwxr-xr-x root/root' && fail "a folder that is not 755 root/root" || true

# Installed into a scratch root that knows this machine's packages.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
as_user=()
[ "$(id -u)" -eq 0 ] || as_user=(--force-not-root)
dpkg "${as_user[@]}" --root="$root" --log=/dev/null -i "$deb" >"$work/dpkg.log" 2>&1 ||
    { grep -v 'files list file for package' "$work/dpkg.log"; fail "dpkg -i"; }
cmp -s "$root/usr/share/lapozo/lumen#3.exe" "$build/book/lumen#3.exe" || fail "the installed book is not the built one"
desktop-file-validate "$root/usr/share/applications/lapozo.desktop" || fail "the desktop entry"
/usr/bin/python3 - "$root/usr/share/icons/hicolor" <<'PY' || fail "the icons"
import sys
from PIL import Image
for s in (32, 64, 128, 256, 512):
    im = Image.open(f"{sys.argv[1]}/{s}x{s}/apps/lapozo.png")
    if im.size != (s, s):
        sys.exit(f"the {s}x{s} icon is {im.size}")
    if len(im.convert("RGB").getcolors(256) or []) < 3:
        sys.exit(f"the {s}x{s} icon is nearly empty")
PY
env -u XDG_DATA_HOME HOME="$work/home" "$root/usr/bin/lapozo" --help >"$work/help" ||
    fail "--help of the installed launcher"
grep -qF "the book       $root/usr/share/lapozo/lumen#3.exe" "$work/help" || fail "--help: $(cat "$work/help")"
grep -qF "your folder    $work/home/.local/share/lapozo" "$work/help" || fail "--help: $(cat "$work/help")"
echo "the package installs: $(basename "$deb")"

command -v Xvfb >/dev/null || exec "$here/../tool_missing.sh" "Xvfb is not installed: the window run is left out"
. "$here/../window/under_xvfb.sh"
for tool in xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

# From an unrelated folder, as from a menu: open the introduction, save it,
# take a screenshot, leave with F10.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir "$work/somewhere" "$work/data"
cat >"$work/session.sh" <<SESSION
#!/usr/bin/env bash
cd "$work/somewhere" && XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    exec "$root/usr/bin/lapozo" </dev/null >"$work/reader.out" 2>"$work/reader.err"
SESSION
chmod +x "$work/session.sh"
cat >"$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
work=$1 folder=$1/data/lapozo
"$work/session.sh" &
pid=$!
window=
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name 'Hajnalcsillag' 2>/dev/null | head -n1) || true
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "the reader ended before its window opened"; exit 1; }
    sleep 0.2
done
[ -n "$window" ] || { kill "$pid"; echo "no window appeared"; exit 1; }
xdotool windowfocus --sync "$window" || true
xdotool key --delay 150 space space Return
for _ in $(seq 100); do
    [ -f "$folder/LM#031.txt" ] && break
    xdotool key s
    sleep 0.3
done
xdotool key F12
for _ in $(seq 50); do [ -f "$folder/lapozo-0001.png" ] && break; sleep 0.1; done
xdotool key F10
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; echo "F10 did not end the reader"; exit 1; }
wait "$pid"
DRIVE
chmod +x "$work/drive.sh"
run_in_own_xvfb 1280x1024 "$work/drive.sh" "$work" ||
    fail "the window run: $(cat "$work/reader.err" 2>/dev/null)"

folder=$work/data/lapozo
grep -q "card founded!" "$work/reader.out" || fail "no start-up line on the terminal"
[ "$(readlink "$folder/lumen#3.exe")" = "$root/usr/share/lapozo/lumen#3.exe" ] || fail "no link to the installed book"
[ -f "$folder/LM#031.txt" ] || fail "no saved article in $folder: $(ls -A "$folder")"
[ -f "$folder/lapozo-0001.png" ] || fail "no screenshot in $folder: $(ls -A "$folder")"
[ -z "$(ls -A "$work/somewhere")" ] || fail "files where the reader was started: $(ls -A "$work/somewhere")"
"$root/usr/bin/lapozo-book" text "$folder/LM#031.txt" >"$work/article.txt" || fail "lapozo-book text"
grep -q '\*BEVEZETÉS\*' "$work/article.txt" || fail "the saved article does not read as the introduction"
echo "the installed book opened; the article and the screenshot are in the per-user folder"

dpkg "${as_user[@]}" --root="$root" --log=/dev/null -r lapozo >"$work/dpkg.log" 2>&1 ||
    { grep -v 'files list file for package' "$work/dpkg.log"; fail "dpkg -r"; }
left=$(find "$root" -path "$root/var" -prune -o ! -type d -print)
[ -z "$left" ] || fail "files left after removal: $left"
echo "and it is removed again without a trace"
