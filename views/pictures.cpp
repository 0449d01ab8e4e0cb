// SPDX-License-Identifier: MIT
#include "views/pictures.h"

#include "content/picture.h"
#include "platform/kit.h"

// Returns only when show_picture reports success, so callers need no error path. Otherwise it goes
// to text mode before printing the message, then exits with status 0.
void show_picture_or_end(const char* file_name, uint32_t offset, int16_t x, int16_t y, int16_t set_palette,
                         int16_t threshold, int16_t neighbour, uint16_t entry_index, int16_t centre) {
    if (show_picture(file_name, offset, x, y, set_palette, threshold, neighbour, entry_index, centre)) return;
    set_text_mode();
    console_print("FILE ERROR: PICTURE FILE NOT FOUND!!!\n");
    exit_program(0);
}
