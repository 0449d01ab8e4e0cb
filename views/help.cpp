// SPDX-License-Identifier: MIT
#include "views/help.h"

#include "content/book_data.h"
#include "platform/encoding.h"
#include "screen/input.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "views/describe.h"

// Draws the help bytes in cells 8 wide and 16 high, control bytes changing colour or line, then
// blocks for input. Text past the right or bottom edge is dropped, not wrapped. The work area is
// overwritten, so callers draw their own page again afterwards.
uint16_t show_help() {
    clear_work_area();
    int32_t x = work_left, y = work_top + 3;
    int16_t colour = colour_text;
    for (int i = 0; i < help_text_size; ++i) {
        uint8_t b = help_text[i];
        if (b == byte_highlight_on) {
            colour = colour_highlight;
        } else if (b == byte_highlight_off) {
            colour = colour_text;
        } else if (b == byte_line_end) {
            x = work_left;
            y += 16;
        } else {
            if (x < screen_width && y < screen_height)
                draw_glyph(b, static_cast<int16_t>(x), static_cast<int16_t>(y), colour, -1);
            x += 8;
        }
    }
    describe_help();
    return wait_input();
}
