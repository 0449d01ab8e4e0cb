// SPDX-License-Identifier: MIT
#ifndef LAPOZO_VIEWS_READER_H
#define LAPOZO_VIEWS_READER_H

#include <cstdint>

// Shows text page by page; bytes 0..L-2 are drawn and saved. Returns on Esc.
void read_article(const uint8_t* text, uint16_t L, int16_t left, int16_t top);

// The same for the text of contents line `line`, opened at page
// `start_page` (from 1) exactly as Down pressed from the first page brings
// it; the platform hears of every page it shows (reading_place). read_article
// is this with line -1 (no place: the info page) and page 1.
void read_article_at(const uint8_t* text, uint16_t L, int16_t left, int16_t top, int16_t line, int16_t start_page);

// How deep the info page may open itself; deeper "i" presses are ignored.
constexpr int max_info_depth = 8;

#endif
