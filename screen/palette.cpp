// SPDX-License-Identifier: MIT
#include "screen/palette.h"

#include "platform/kit.h"

void clear_region(const region& r) { fill_box(1, colour_background, r.x1, r.y1, r.x2, r.y2); }

void clear_work_area() { clear_region(work_area); }

void black_colours(int16_t first, int16_t last) {
    // All 256 entries are zero, so any range first..last loads black.
    uint8_t table[768] = {};
    load_palette(table, first, last);
}

void black_palette() { black_colours(0, 255); }

void black_picture_palette() { black_colours(first_picture_colour, 255); }

void set_ui_colours(int16_t first, int16_t last) {
    uint8_t table[768] = {};
    // Entry k sits at 3 * k whatever first is, so the table is indexed by colour number. Dividing
    // by 4 brings 8-bit values into the DAC's 6-bit range: 255 becomes 63.
    for (int k = 0; k < ui_colour_count; ++k)
        for (int c = 0; c < 3; ++c) table[3 * k + c] = static_cast<uint8_t>(ui_colours_8bit[k][c] / 4);
    load_palette(table, first, last);
}

void set_ui_palette() { set_ui_colours(0, ui_colour_count - 1); }
