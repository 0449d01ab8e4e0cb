// Program flow: the main routine, start-up, the title sequence, the main loop
// with the picture view.
#ifndef LAPOZO_APP_APP_H
#define LAPOZO_APP_APP_H

#include <cstdint>

// The program's main routine; it ends through exit_program, never returns.
[[noreturn]] void lapozo_main();

void show_title_sequence();
void show_credits();

// The main loop from the first pass; ends through the exit screen.
[[noreturn]] void run_main_loop();

// The adapter's printed name, or nullptr for codes that name none.
const char* adapter_name(int16_t code);

#endif
