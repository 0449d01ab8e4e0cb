// SPDX-License-Identifier: MIT
#include "screen/text.h"

#include "platform/encoding.h"
#include "platform/kit.h"

void draw_glyph(uint8_t code, int16_t x, int16_t y, int16_t fg, int16_t bg) {
    put_bits(x, y, font_table + 16 * code, 16, fg, bg);
}

void draw_text(const char* text, int16_t x, int16_t y, int16_t fg, int16_t bg, int16_t fill) {
    int32_t a = 0;
    // Read as unsigned, so codes above 127 don't turn into negative font offsets.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        uint8_t c = *p;
        if (c == byte_heading || c == byte_page) continue;  // menu markers take no room
        int32_t cx = x + a;
        a += 8;
        // A glyph cut by the left edge, at -7 to -1, is still passed on to be drawn.
        if (cx <= -8 || cx >= screen_width) continue;  // wholly off the screen
        if (c == 0x20) {
            // Only spaces paint bg, and only with fill 1; letters are drawn with bg -1 either way.
            if (fill == 1)
                fill_box(1, bg, static_cast<int16_t>(cx), y, static_cast<int16_t>(cx + 7),
                         static_cast<int16_t>(y + 15));
            continue;
        }
        draw_glyph(c, static_cast<int16_t>(cx), y, fg, -1);
    }
}

void format_number(int32_t value, char* buf) {
    char digits[12];
    int n = 0;
    // Negative values come out as "0".
    uint32_t v = value < 0 ? 0u : static_cast<uint32_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    // Digits were gathered lowest first: 305 is held as 5, 0, 3. The largest value has ten digits,
    // so buf needs 11 bytes with the terminator.
    for (int i = 0; i < n; ++i) buf[i] = digits[n - 1 - i];
    buf[n] = 0;
}
