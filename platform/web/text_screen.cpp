// SPDX-License-Identifier: MIT
#include "platform/web/text_screen.h"

#include <cstring>

namespace web_backend {

void text_screen::clear() {
    std::memset(cells_, 0, sizeof cells_);
    column_ = 0;
    row_ = 0;
}

void text_screen::new_line() {
    column_ = 0;
    if (++row_ < rows) return;
    // Rows 1 to 24 move up over rows 0 to 23; source and target overlap, so this has to be
    // memmove. The last row is then a duplicate and is blanked for the cursor, which stays on it.
    std::memmove(cells_[0], cells_[1], sizeof cells_ - sizeof cells_[0]);
    std::memset(cells_[rows - 1], 0, sizeof cells_[0]);
    row_ = rows - 1;
}

void text_screen::put(uint8_t glyph) {
    cells_[row_][column_] = glyph;
    // The wrap comes with the 80th glyph, not before the 81st, so a full line followed by CR LF
    // leaves an empty row below it.
    if (++column_ == columns) new_line();
}

void text_screen::write(const uint8_t* bytes, size_t count) {
    if (!bytes) return;
    for (size_t i = 0; i < count; ++i) {
        uint8_t b = bytes[i];
        switch (b) {
        case 0x07: break;
        case 0x08:
            if (column_ > 0) --column_;
            break;
        case 0x09:
            // At least one space goes out: from column 8 the cursor goes to 16. From column 77 it
            // stops at column 0 of the next row, where put has wrapped it.
            do put(' ');
            while (column_ % 8 != 0);
            break;
        case 0x0A: new_line(); break;
        case 0x0D: column_ = 0; break;
        default: put(b); break;
        }
    }
}

void text_screen::render(uint8_t* pixels, const uint8_t* font) const {
    if (!pixels || !font) return;
    for (int r = 0; r < rows; ++r)
        for (int line = 0; line < cell_height; ++line) {
            uint8_t* out = pixels + size_t(r * cell_height + line) * width;
            for (int c = 0; c < columns; ++c) {
                uint8_t bits = font[cells_[r][c] * cell_height + line];
                for (int x = 0; x < cell_width; ++x)
                    *out++ = (bits & (0x80 >> x)) ? foreground : background;
            }
        }
}

const uint8_t* text_screen::palette() {
    // Colour 7 of the text mode: 42 of 63 shows as 170 of 255.
    static const uint8_t dac[768] = {0, 0, 0, 0, 0, 42, 0, 42, 0, 0, 42, 42,
                                     42, 0, 0, 42, 0, 42, 42, 21, 0, 42, 42, 42};
    return dac;
}

}  // namespace web_backend
