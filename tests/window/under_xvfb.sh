# Sourced by the tests that run the reader in a real window: checks the tools
# they need and runs the test again inside a private Xvfb.
#
#   reexec_under_xvfb SCRIPT "TOOLS" ARGS...    (SCRIPT takes LAPOZO LAPOZO_HEADLESS BOOK_DIR)
#
# Exits 77 (skipped) when Xvfb is not installed.
reexec_under_xvfb() {
    local script=$1 tools=$2
    shift 2
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped"; exit 77; }
    for tool in xvfb-run xauth $tools; do
        command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)"; exit 1; }
    done
    # Debian's Pillow belongs to the system's Python, whatever else is first on PATH.
    /usr/bin/python3 -c "import PIL" 2>/dev/null || { echo "python3-pil is missing (scripts/setup installs it)"; exit 1; }
    [ $# -eq 3 ] || { echo "usage: $script LAPOZO LAPOZO_HEADLESS BOOK_DIR"; exit 2; }
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$script" --inside "$@"
}
