#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed launcher: --help, the per-user folder with its link to the
# installed book (made, refreshed, or left alone when it is the user's own
# file), and clear messages when something is missing. The reader runs
# without a display here, so it only refuses and ends with status 0.
#
#   launcher_test.sh BUILD_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR"; exit 2; }
build=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/lapozo-launcher-XXXXXX)
trap 'rm -rf "$work"' EXIT
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
launcher=$work/prefix/bin/lapozo
installed=$work/prefix/share/lapozo/lumen#3.exe
[ -f "$installed" ] || { echo "no book installed at $installed"; exit 1; }
cmp -s "$installed" "$build/book/lumen#3.exe" || { echo "the installed book is not the built one"; exit 1; }

fail() { echo "FAILED: $*"; exit 1; }
# Runs the launcher with a fresh environment from a folder of its own;
# the reader can open no window there.
run() {
    local status=0
    mkdir -p "$work/elsewhere"
    (cd "$work/elsewhere" && env -i PATH="$PATH" LSAN_OPTIONS="$LSAN_OPTIONS" SDL_AUDIODRIVER=dummy "$@" \
        "$launcher_to_run" $launcher_args </dev/null >"$work/out" 2>"$work/err") || status=$?
    echo "$status"
}
launcher_to_run=$launcher launcher_args=

# --help: the window keys and where the book and the exports are.
launcher_args=--help
[ "$(run HOME="$work/home" XDG_DATA_HOME="$work/data")" = 0 ] || fail "--help: $(cat "$work/err")"
for want in "Alt+Enter" "F12" "the book       $installed" "your folder    $work/data/lapozo" "LM#03N.txt" \
    "lapozo-book text FILE" "--open ADDRESS" "--continue" "--speak" "--high-contrast" "F11"; do
    grep -qF -- "$want" "$work/out" || fail "--help does not say '$want':"$'\n'"$(cat "$work/out")"
done
[ ! -e "$work/data" ] || fail "--help made the folder"
launcher_args=--fullscreen
[ "$(run HOME="$work/home")" = 2 ] || fail "an argument was not refused"
grep -q "unknown argument '--fullscreen'" "$work/err" || fail "no message for an argument: $(cat "$work/err")"
launcher_args=

# First start: the folder is made and the book linked into it; the reader
# runs (its refusal is on the terminal) and writes nothing where it was started.
[ "$(run HOME="$work/home" XDG_DATA_HOME="$work/data")" = 0 ] || fail "first start: $(cat "$work/err")"
grep -q "unable to identify video card" "$work/out" || fail "the reader did not run: $(cat "$work/out" "$work/err")"
[ "$(readlink "$work/data/lapozo/lumen#3.exe")" = "$installed" ] || fail "no link to the installed book"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files where the launcher was started: $(ls -A "$work/elsewhere")"

# A link to an older install is pointed at this one again.
ln -sfn /nowhere/lumen#3.exe "$work/data/lapozo/lumen#3.exe"
[ "$(run HOME="$work/home" XDG_DATA_HOME="$work/data")" = 0 ] || fail "stale link: $(cat "$work/err")"
[ "$(readlink "$work/data/lapozo/lumen#3.exe")" = "$installed" ] || fail "the stale link was not refreshed"

# A content file of the user's own stays as it is; a different one is named.
rm "$work/data/lapozo/lumen#3.exe"
printf 'my own book' >"$work/data/lapozo/lumen#3.exe"
[ "$(run HOME="$work/home" XDG_DATA_HOME="$work/data")" = 0 ] || fail "own file: $(cat "$work/err")"
[ "$(cat "$work/data/lapozo/lumen#3.exe")" = "my own book" ] || fail "the user's own file was replaced"
grep -q "a file of your own" "$work/err" || fail "no word about the user's own file"
cp "$installed" "$work/data/lapozo/lumen#3.exe"
[ "$(run HOME="$work/home" XDG_DATA_HOME="$work/data")" = 0 ] || fail "own copy: $(cat "$work/err")"
! grep -q "of your own" "$work/err" || fail "a warning for an exact copy"

# The reader's own arguments reach it: a bad address gets its sentence from
# the reader itself; wrong forms are refused by the launcher.
launcher_args="--open 999"
[ "$(run HOME="$work/home" XDG_DATA_HOME="$work/data")" = 0 ] || fail "--open: $(cat "$work/err")"
grep -q "^lapozo: cannot open 999: " "$work/err" || fail "--open did not reach the reader: $(cat "$work/err")"
launcher_args="--continue"
[ "$(run HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state")" = 0 ] ||
    fail "--continue: $(cat "$work/err")"
grep -q "^lapozo: nothing to continue: no page of the book has been read here yet" "$work/err" ||
    fail "--continue did not reach the reader: $(cat "$work/err")"
# The reader's display options with them, in any order; no speech service
# here, nor one started for the test.
launcher_args="--speak --open 999 --high-contrast"
[ "$(run HOME="$work/home" XDG_DATA_HOME="$work/data" SPEECHD_ADDRESS="unix_socket:$work/no-speech.sock" \
    ASAN_OPTIONS=fast_unwind_on_malloc=0)" = 0 ] ||
    fail "--speak: $(cat "$work/err")"
grep -q "^lapozo: cannot open 999: " "$work/err" ||
    fail "--open with --speak did not reach the reader: $(cat "$work/err")"
grep -q "^lapozo: cannot read aloud: " "$work/err" || fail "--speak did not reach the reader: $(cat "$work/err")"
for wrong in "--open" "--open 1 2" "--continue 1" "--continue --open 1" "--speak --open"; do
    launcher_args=$wrong
    [ "$(run HOME="$work/home" XDG_DATA_HOME="$work/data")" = 2 ] || fail "'$wrong' was not refused"
done
launcher_args=

# Without XDG_DATA_HOME, or with a relative one, the folder is under HOME;
# through a link to the launcher (a ~/bin entry) everything is still found.
mkdir -p "$work/bin" && ln -s "$launcher" "$work/bin/lapozo"
launcher_to_run=$work/bin/lapozo
[ "$(run HOME="$work/home" XDG_DATA_HOME=relative/data)" = 0 ] || fail "relative XDG_DATA_HOME: $(cat "$work/err")"
[ -L "$work/home/.local/share/lapozo/lumen#3.exe" ] || fail "no folder under HOME"
[ ! -e "$work/elsewhere/relative" ] || fail "a relative XDG_DATA_HOME was used"
launcher_to_run=$launcher

# Two first starts at once: the other launch makes the link between this
# one's look and its own ln (an ln that runs twice plays both), for a first
# link and for a stale one; both starts go on to the reader.
real_ln=$(command -v ln)
mkdir -p "$work/race"
printf '#!/bin/sh\n"%s" "$@" 2>/dev/null\nexec "%s" "$@"\n' "$real_ln" "$real_ln" >"$work/race/ln"
chmod +x "$work/race/ln"
for stale in no yes; do
    rm -rf "$work/racing"
    if [ $stale = yes ]; then mkdir -p "$work/racing/lapozo" && ln -s /nowhere "$work/racing/lapozo/lumen#3.exe"; fi
    [ "$(run PATH="$work/race:$PATH" HOME="$work/home" XDG_DATA_HOME="$work/racing")" = 0 ] ||
        fail "a first start that lost the race for the link (stale link: $stale): $(cat "$work/err")"
    grep -q "unable to identify video card" "$work/out" || fail "the reader did not run after the race"
    [ "$(readlink "$work/racing/lapozo/lumen#3.exe")" = "$installed" ] || fail "no link after the race"
done

# What cannot work says why, in words of its own.
mkdir -p "$work/dirbook/lapozo/lumen#3.exe"
[ "$(run HOME="$work/home" XDG_DATA_HOME="$work/dirbook")" = 1 ] || fail "a folder in place of the book"
grep -qF "$work/dirbook/lapozo/lumen#3.exe is a folder, not the book" "$work/err" ||
    fail "no plain message for a folder named like the book: $(cat "$work/err")"
! grep -q "cmp" "$work/err" || fail "cmp speaks for the launcher: $(cat "$work/err")"
[ "$(run HOME=relative/home)" = 1 ] || fail "a relative HOME was accepted"
grep -qF "HOME (relative/home) is not an absolute path" "$work/err" ||
    fail "no message for a relative HOME: $(cat "$work/err")"
[ ! -e "$work/elsewhere/relative" ] || fail "a relative HOME was used"
[ "$(run)" = 1 ] || fail "no HOME and no XDG_DATA_HOME"
grep -q "neither XDG_DATA_HOME nor HOME" "$work/err" || fail "no message without HOME: $(cat "$work/err")"
printf 'x' >"$work/plain"
[ "$(run HOME="$work/home" XDG_DATA_HOME="$work/plain")" = 1 ] || fail "a file as the data folder"
grep -q "cannot make or write the folder $work/plain/lapozo" "$work/err" || fail "no message: $(cat "$work/err")"
mv "$installed" "$installed.away"
[ "$(run HOME="$work/home" XDG_DATA_HOME="$work/data")" = 1 ] || fail "a missing book"
grep -q "content file is missing" "$work/err" || fail "no message for a missing book: $(cat "$work/err")"
mv "$installed.away" "$installed"
echo "the launcher passed"
