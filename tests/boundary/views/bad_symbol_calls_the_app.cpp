// SPDX-License-Identifier: MIT
// A view calling the program flow above it, declared by hand.
#include <cstdint>

struct book_place {
    int16_t line, page;
};
void run_main_loop(book_place start);

void fixture_restart() { run_main_loop({-1, 0}); }
