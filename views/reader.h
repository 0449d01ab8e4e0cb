#ifndef LAPOZO_VIEWS_READER_H
#define LAPOZO_VIEWS_READER_H

#include <cstdint>

// Shows text page by page; bytes 0..L-2 are drawn and saved. Returns on Esc.
void read_article(const uint8_t* text, uint16_t L, int16_t left, int16_t top);

// How deep the info page may open itself; deeper "i" presses are ignored.
constexpr int max_info_depth = 8;

#endif
