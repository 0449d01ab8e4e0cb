// SPDX-License-Identifier: MIT
// The 80x25 text-mode screen on which the start-up line, the refusal, the
// picture error and the closing text appear, drawn with the book's own font.
// No emscripten here, so it is tested natively.
#ifndef LAPOZO_PLATFORM_WEB_TEXT_SCREEN_H
#define LAPOZO_PLATFORM_WEB_TEXT_SCREEN_H

#include <cstddef>
#include <cstdint>

namespace web_backend {

class text_screen {
public:
    static constexpr int columns = 80, rows = 25;
    static constexpr int cell_width = 8, cell_height = 16;
    static constexpr int width = columns * cell_width, height = rows * cell_height;  // 640 x 400
    // Palette indexes of the drawn cells; the colours are in palette().
    static constexpr uint8_t background = 0, foreground = 7;

    text_screen() { clear(); }

    // Mode 3 again: blank, cursor at the top left.
    void clear();
    // Bytes as a DOS console shows them: CR to the line start, LF to the next
    // line (text-mode output), BS one cell back, TAB to the next multiple of
    // eight, BEL nothing; every other byte, zero included, is its glyph.
    // The cursor wraps after column 80, and the screen scrolls below row 25.
    void write(const uint8_t* bytes, size_t count);

    uint8_t cell(int column, int row) const { return cells_[row][column]; }
    int cursor_column() const { return column_; }
    int cursor_row() const { return row_; }

    // The screen as width x height palette indexes, glyphs from an 8x16 font
    // of 256 glyphs (16 bytes each, bit 7 leftmost).
    void render(uint8_t* pixels, const uint8_t* font) const;

    // 256 x (red, green, blue) in 6-bit DAC values: black and light grey.
    static const uint8_t* palette();

private:
    void put(uint8_t glyph);
    void new_line();

    uint8_t cells_[rows][columns];
    int column_ = 0, row_ = 0;
};

}  // namespace web_backend

#endif
