// SPDX-License-Identifier: MIT
// The way out of the book from any screen.
#ifndef LAPOZO_VIEWS_EXIT_SCREEN_H
#define LAPOZO_VIEWS_EXIT_SCREEN_H

// Back to text mode, the exit text, status 0.
[[noreturn]] void show_exit_screen();

#endif
