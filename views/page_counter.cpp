// SPDX-License-Identifier: MIT
#include "views/page_counter.h"

#include "platform/kit.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace {

// Digits of the total drawn last. No page number is wider, so the number's
// cell and the whole counter are cleared as wide as that: a counter of three
// or more digits reaches past the frame's usual box.
int16_t total_digits = 2;

int16_t digits_of(const char* digits) {
    int16_t length = 0;
    while (digits[length]) ++length;
    return length;
}

int16_t wide(int16_t digits) { return static_cast<int16_t>(8 * (digits > 2 ? digits - 2 : 0)); }

}  // namespace

void draw_page_total(int32_t total) {
    char digits[12];
    format_number(total, digits);
    total_digits = digits_of(digits);
    draw_glyph('/', 316, 453, colour_counter, colour_background);
    draw_text(digits, 324, 454, colour_counter, colour_background, 1);
}

void draw_page_number(int32_t number) {
    char digits[12];
    format_number(number, digits);
    int16_t length = digits_of(digits);
    if (length > total_digits) total_digits = length;
    fill_box(1, colour_background, static_cast<int16_t>(page_counter_area.x1 - wide(total_digits)), 454, 316,
             page_counter_area.y2);
    draw_text(digits, static_cast<int16_t>(316 - 8 * length), 454, colour_counter, colour_background, 1);
}

void clear_page_counter() {
    int16_t extra = wide(total_digits);
    clear_region({static_cast<int16_t>(page_counter_area.x1 - extra), page_counter_area.y1,
                  static_cast<int16_t>(page_counter_area.x2 + extra), page_counter_area.y2});
}
