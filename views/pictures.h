// SPDX-License-Identifier: MIT
// Pictures of the content file as the book shows them.
#ifndef LAPOZO_VIEWS_PICTURES_H
#define LAPOZO_VIEWS_PICTURES_H

#include <cstdint>

// show_picture (content/picture.h); a content file that cannot be opened
// ends the book with its file error.
void show_picture_or_end(const char* file_name, uint32_t offset, int16_t x, int16_t y, int16_t set_palette,
                         int16_t threshold, int16_t neighbour, uint16_t entry_index, int16_t centre);

#endif
