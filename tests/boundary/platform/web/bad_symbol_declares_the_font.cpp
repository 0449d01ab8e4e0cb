// SPDX-License-Identifier: MIT
// The book's font declared by hand instead of asked of platform/book.h.
#include <cstdint>

extern const uint8_t font_table[4096];

uint8_t fixture_glyph_row() { return font_table[16 * 'A' + 3]; }
