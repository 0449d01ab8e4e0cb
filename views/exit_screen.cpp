/*
 * Switches to text mode before printing the exit text, then ends with status 0.
 */
#include "views/exit_screen.h"

#include "content/book_data.h"
#include "platform/kit.h"

void show_exit_screen() {
    set_text_mode();
    console_write(exit_text, exit_text_size);
    exit_program(0);
}
