// SPDX-License-Identifier: MIT
// Program flow: the main routine, start-up, the title sequence, the main loop
// with the picture view.
#ifndef LAPOZO_APP_APP_H
#define LAPOZO_APP_APP_H

#include <cstdint>

#include "content/address.h"

// The program's main routine; it ends through exit_program, never returns.
// Where the platform asks for a place (start_place in kit.h) that is a page
// of the book, the credits pages are left out and the book opens on that
// page; everything else of the start runs as always.
[[noreturn]] void lapozo_main();

// The screen frame, then the credits pages.
void show_title_sequence();
void show_frame();
void show_credits();
// What the credits pages leave behind, without showing them: the work area
// cleared, the picture colours black, the UI colours set.
void pass_credits();

// The main loop from the first pass; ends through the exit screen. With a
// start place (a line of -1 for none) the first pass opens that page
// instead of the contents, and the contents then come back on its line as
// if it had been chosen there.
[[noreturn]] void run_main_loop(book_place start = {-1, 0});

// The adapter's printed name, or nullptr for codes that name none.
const char* adapter_name(int16_t code);

#endif
