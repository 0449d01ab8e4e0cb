#include "views/page_counter.h"

#include "platform/kit.h"
#include "screen/palette.h"
#include "screen/text.h"

void draw_page_total(int32_t total) {
    char digits[12];
    format_number(total, digits);
    draw_glyph('/', 316, 453, colour_counter, colour_background);
    draw_text(digits, 324, 454, colour_counter, colour_background, 1);
}

void draw_page_number(int32_t number) {
    char digits[12];
    format_number(number, digits);
    int16_t length = 0;
    while (digits[length]) ++length;
    fill_box(1, colour_background, page_counter_area.x1, 454, 316, page_counter_area.y2);
    draw_text(digits, static_cast<int16_t>(316 - 8 * length), 454, colour_counter, colour_background, 1);
}

void clear_page_counter() { clear_region(page_counter_area); }
