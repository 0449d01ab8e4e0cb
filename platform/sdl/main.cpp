// lapozo: the book in a window. Text mode stays on the terminal it was
// started from; the window opens when the program enters graphics.
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "content/check.h"
#include "platform/backend.h"
#include "platform/sdl/window.h"

namespace {

const char usage[] =
    "Usage: lapozo [--help]\n"
    "\n"
    "Opens the electronic book \"Hajnalcsillag - Szöveggyűjtemény\" in a window.\n"
    "The book's file, lumen#3.exe, must be in the folder the reader runs in;\n"
    "saved texts, pictures and screenshots are written there too. The start-up\n"
    "lines and the closing text appear on the terminal it was started from.\n"
    "\n"
    "Window keys:\n"
    "  Alt+Enter   fullscreen on and off\n"
    "  F12         screenshot of the book's screen (lapozo-NNNN.png)\n"
    "  The book's own keys are on its help page (F1).\n"
    "\n"
    "The window's size, place and fullscreen state are kept in\n"
    "$XDG_CONFIG_HOME/lapozo/window (by default ~/.config/lapozo/window).\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
            std::fputs(usage, stdout);
            return 0;
        }
        std::fprintf(stderr, "lapozo: unknown argument '%s': the reader takes none (lapozo --help says more)\n",
                     argv[1]);
        return 2;
    }
    platform::set_backend(&sdl_backend::window_backend());
    // A short or damaged book is said before the book shows it; the items'
    // checksums are read in the pause the book makes anyway.
    check_content_file();
    sdl_backend::use_the_pause(check_content_items_step);
    int status = platform::run_program(lapozo_main);
    sdl_backend::close_window();
    return status;
}
