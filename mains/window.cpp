// SPDX-License-Identifier: MIT
// lapozo: the book in a window. Text mode stays on the terminal it was
// started from; the window opens when the program enters graphics.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "content/address.h"
#include "content/check.h"
#include "content/model.h"
#include "platform/backend.h"
#include "platform/sdl/reading_places.h"
#include "platform/sdl/window.h"

namespace {

// Turns the command line into settings for the window backend, then runs the program on it. The
// arguments are read to the end before anything is set up, so --help and a refused argument return
// with no backend set. After that the order is backend, display and speech options, the check of
// the book's file, the starting place, and last the program itself. A typed address and a
// remembered one both pass through open_address. A failure in speech or in finding the place costs
// only a message on standard error, and the book still starts.
void usage() {
    // The three %s take the title, the content file's name and the edition's hash, in the order
    // they stand in the text. A literal percent sign added here must be written %%.
    std::printf(
        "Usage: lapozo [--open ADDRESS | --continue] [--speak] [--high-contrast] | --help\n"
        "\n"
        "Opens the electronic book \"%s\" in a window.\n"
        "The book's file, %s, must be in the folder the reader runs in;\n"
        "saved texts, pictures and screenshots are written there too. The start-up\n"
        "lines and the closing text appear on the terminal it was started from.\n"
        "\n"
        "  --open ADDRESS  opens the book on that page instead of at its start:\n"
        "                  a text's number and page (42/3, or 42 for its first page),\n"
        "                  or a name (kislexikon/5, bevezetes, comenius); a link's\n"
        "                  address may carry its edition (42/3@%s)\n"
        "  --continue      opens the last page read in this edition of the book\n"
        "  --speak         reads aloud in Hungarian through speech-dispatcher (with\n"
        "                  espeak-ng): F11 reads the page and turns to the next\n"
        "                  until the text ends or a key is pressed; new screens and\n"
        "                  the line the highlight moves to are said in a few words\n"
        "  --high-contrast shows the book's own colours (text, highlight, page\n"
        "                  counter) in high contrast; pictures keep theirs\n"
        "\n"
        "Window keys:\n"
        "  Alt+Enter   fullscreen on and off\n"
        "  F11         reading aloud on and off (with --speak)\n"
        "  F12         screenshot of the book's screen (lapozo-NNNN.png)\n"
        "  The book's own keys are on its help page (F1).\n"
        "\n"
        "The window's size, place and fullscreen state are kept in\n"
        "$XDG_CONFIG_HOME/lapozo/window (by default ~/.config/lapozo/window), the\n"
        "last page read in $XDG_STATE_HOME/lapozo/places (~/.local/state/lapozo).\n",
        edition.title, edition.content_file, edition.hash);
}

// The page an address names, or one sentence and the book's own start.
void open_address(const char* address) {
    // Handed on only after address_ok, so a refused address never reaches open_at.
    book_place place{-1, 0};
    address_status s = parse_address(address, place);
    if (s == address_ok)
        sdl_backend::open_at(place.line, place.page);
    else
        std::fprintf(stderr, "lapozo: cannot open %s: %s; the book starts as usual.\n", address, address_reason(s));
}

}  // namespace

int main(int argc, char** argv) {
    // Points into argv, so nothing is copied or freed; null means that no address was given.
    const char* open = nullptr;
    bool resume = false, speak = false, high_contrast = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Arguments are taken in order: "--speak --help" prints the help and returns 0, but an
        // unknown argument before --help has already returned 2.
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            usage();
            return 0;
        }
        if (std::strcmp(a, "--speak") == 0) {
            speak = true;
        } else if (std::strcmp(a, "--high-contrast") == 0) {
            high_contrast = true;
        } else if (std::strcmp(a, "--open") == 0 && i + 1 < argc && !open && !resume) {
            // Takes the next argument whatever it looks like, and the ++i keeps the loop from
            // reading it again: "--open --speak" makes "--speak" the address.
            open = argv[++i];
        } else if (std::strncmp(a, "--open=", 7) == 0 && !open && !resume) {
            // Skips the 7 characters of "--open=", so "--open=42/3" leaves "42/3".
            open = a + 7;
        } else if (std::strcmp(a, "--continue") == 0 && !open && !resume) {
            resume = true;
        } else {
            // With neither option set yet, --open gets here only as the last argument, with no
            // address after it.
            if (std::strcmp(a, "--open") == 0 && !open && !resume)
                std::fprintf(stderr, "lapozo: --open needs an address (lapozo --help says more)\n");
            else if (open || resume)
                std::fprintf(stderr, "lapozo: '%s': give one of --open and --continue, once\n", a);
            else
                std::fprintf(stderr, "lapozo: unknown argument '%s' (lapozo --help says more)\n", a);
            return 2;
        }
    }
    // Must come before run_program: the built-in backend has a screen but no input.
    platform::set_backend(&sdl_backend::window_backend());
    if (high_contrast) sdl_backend::show_in_high_contrast();
    std::string why;
    if (speak && !sdl_backend::speak_aloud(why))
        std::fprintf(stderr, "lapozo: cannot read aloud: %s; the book opens without speech.\n", why.c_str());
    // A short or damaged book is said before the book shows it; the items'
    // checksums are read in the pause the book makes anyway. Without its
    // file the book stops with its own error whatever was asked.
    bool book_here = check_content_file();
    sdl_backend::use_the_pause(check_content_items_step);
    // At most one of this and the next block runs, since the loop accepts only one of the two
    // options.
    if (open && book_here) open_address(open);
    if (resume && book_here) {
        std::string address = sdl_backend::place_to_continue(sdl_backend::reading_places_path(), edition.content_file,
                                                             edition.hash, why);
        // An empty address means there is no place to return to, and the reason is printed
        // instead.
        if (!address.empty())
            open_address(address.c_str());
        else
            std::fprintf(stderr, "lapozo: %s; the book starts as usual.\n", why.c_str());
    }
    // Comes back here even when the program ends deep inside a call, because end_program unwinds
    // to run_program; the window is therefore closed before the status is returned.
    int status = platform::run_program(lapozo_main);
    sdl_backend::close_window();
    return status;
}
