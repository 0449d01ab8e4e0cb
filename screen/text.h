// SPDX-License-Identifier: MIT
// The 8x16 bitmap font and text drawing.
#ifndef LAPOZO_SCREEN_TEXT_H
#define LAPOZO_SCREEN_TEXT_H

#include <cstdint>

// 256 glyphs of 16 row bytes, bit 7 the leftmost pixel.
extern const uint8_t font_table[4096];

// One glyph; bg -1 leaves the clear pixels untouched.
void draw_glyph(uint8_t code, int16_t x, int16_t y, int16_t fg, int16_t bg);
// A zero-terminated line; 0xEE and 0xEF take no room; with fill 1 the cells of
// spaces are painted in bg.
void draw_text(const char* text, int16_t x, int16_t y, int16_t fg, int16_t bg, int16_t fill);

// Decimal digits of a non-negative number into buf (at least 12 bytes).
void format_number(int32_t value, char* buf);

#endif
