// SPDX-License-Identifier: MIT
#ifndef LAPOZO_CONTENT_PICTURE_H
#define LAPOZO_CONTENT_PICTURE_H

#include <cstdint>

// Draws one PCX picture item of the content file. An item the file does not
// hold whole, or one too small to be a picture, draws nothing. Returns false
// only when the content file cannot be opened; what that means for the book
// is the caller's to decide.
bool show_picture(const char* file_name, uint32_t offset, int16_t x, int16_t y, int16_t set_palette,
                  int16_t threshold, int16_t neighbour, uint16_t entry_index, int16_t centre);

#endif
