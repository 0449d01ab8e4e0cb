# SPDX-License-Identifier: MIT
# Sourced by the tests that run the reader in a real window: checks the tools
# they need and runs the test again inside a private Xvfb.
#
#   reexec_under_xvfb SCRIPT "TOOLS" ARGS...    (SCRIPT takes LAPOZO LAPOZO_HEADLESS BOOK_DIR)
#
# The screen is 1280x1024 unless LAPOZO_XVFB_SCREEN says otherwise (WxH).
# Exits 77 (skipped) when Xvfb is not installed; under CI=true that fails.
reexec_under_xvfb() {
    local script=$1 tools=$2
    shift 2
    command -v Xvfb >/dev/null || exec "$(dirname "${BASH_SOURCE[0]}")/../tool_missing.sh" "Xvfb is not installed"
    for tool in $tools; do
        command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)"; exit 1; }
    done
    # Debian's Pillow belongs to the system's Python, whatever else is first on PATH.
    /usr/bin/python3 -c "import PIL" 2>/dev/null ||
        { echo "python3-pil is missing (scripts/setup installs it)"; exit 1; }
    [ $# -eq 3 ] || { echo "usage: $script LAPOZO LAPOZO_HEADLESS BOOK_DIR"; exit 2; }
    run_in_own_xvfb "${LAPOZO_XVFB_SCREEN:-1280x1024}" "$script" --inside "$@"
    exit $?
}

# Runs COMMAND ARGS... with DISPLAY on an Xvfb of its own (SCREEN as WxH) and
# returns its status. The server picks a free display itself (-displayfd), so
# tests started side by side never share or fight over one. It never resets
# (-noreset): a reset comes each time its last client leaves (a probe that
# looks for a window, a reader that ended), and on a busy machine a client
# that connects during one is turned away, so a reader or the window manager
# found no display. Its keys never repeat (-r): on a busy machine the release
# of a key that xdotool presses can come later than the repeat delay, and one
# "s" saved the text ten times.
run_in_own_xvfb() {
    local screen=$1
    shift
    local dir display="" xvfb status
    dir=$(mktemp -d /tmp/lapozo-xvfb-XXXXXX)
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset -r 3>"$dir/display" >"$dir/log" 2>&1 &
    xvfb=$!
    for _ in $(seq 300); do
        display=$(head -n1 "$dir/display" 2>/dev/null) || true
        [ -n "$display" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$display" ]; then
        echo "Xvfb did not start: $(cat "$dir/log")"
        kill "$xvfb" 2>/dev/null || true
        rm -rf "$dir"
        return 1
    fi
    status=0
    DISPLAY=":$display" "$@" || status=$?
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$dir"
    return "$status"
}

# Inside Xvfb: a window manager, for the tests of what only a desktop does
# (frames, fullscreen). Exits 77 (skipped) when openbox is not installed.
start_window_manager() {
    command -v openbox >/dev/null || { echo "openbox is not installed: skipped"; exit 77; }
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        sleep 0.1
    done
    echo "the window manager did not start"
    exit 1
}

# Inside Xvfb: takes LAPOZO LAPOZO_HEADLESS BOOK_DIR into $lapozo, $headless
# and $book, and makes $work with the folders window/ and headless/, removed
# at exit together with the reader started as $reader_pid; the window's
# remembered state goes to $work/config.
#
#   window_test_folders NAME ARGS...
window_test_folders() {
    local name=$1
    shift
    lapozo=$(realpath "$1") headless=$(realpath "$2") book=$(realpath "$3")
    [ -f "$book/lumen#3.exe" ] || { echo "no built book in $book"; exit 1; }
    work=$(mktemp -d "/tmp/lapozo-$name-XXXXXX")
    reader_pid=
    trap '{ [ -n "$reader_pid" ] && kill "$reader_pid" 2>/dev/null; } || true
          { [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null; } || true
          rm -rf "$work"' EXIT
    mkdir "$work/window" "$work/headless"
    # The window remembers its size and place: here, for this test alone.
    export XDG_CONFIG_HOME="$work/config"
}

# Inside Xvfb: starts the reader in $work/window as $reader_pid, with the
# arguments in the array reader_args if there is one, its output in OUT and
# ERR ($work/reader.out and .err unless named), and waits for its visible
# window, then focused, in $window. Ends the test when none comes.
#
#   start_reader_window [OUT ERR]
start_reader_window() {
    local out=${1:-$work/reader.out} err=${2:-$work/reader.err}
    (cd "$work/window" && exec "$lapozo" ${reader_args[@]+"${reader_args[@]}"} </dev/null >"$out" 2>"$err") &
    reader_pid=$!
    window=
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --pid "$reader_pid" --name 'Hajnalcsillag' 2>/dev/null | head -n1) || true
        [ -n "$window" ] && break
        kill -0 "$reader_pid" 2>/dev/null || { echo "the reader ended before its window opened"; cat "$err"; exit 1; }
        sleep 0.2
    done
    [ -n "$window" ] || { echo "no window appeared"; cat "$err"; exit 1; }
    xdotool windowfocus --sync "$window" || true
}
