// SPDX-License-Identifier: MIT
#include "views/exit_screen.h"

#include "content/book_data.h"
#include "platform/kit.h"
#include "views/describe.h"

// Tells the platform about the exit text after writing it; exit_program must not return, as this
// function is declared [[noreturn]].
void show_exit_screen() {
    set_text_mode();
    console_write(exit_text, exit_text_size);
    describe_exit();
    exit_program(0);
}
