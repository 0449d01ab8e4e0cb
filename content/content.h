// SPDX-License-Identifier: MIT
// Where the content file's items start.
#ifndef LAPOZO_CONTENT_CONTENT_H
#define LAPOZO_CONTENT_CONTENT_H

#include <cstdint>

#include "content/book_data.h"
#include "content/layout.h"

// Start of text item n (0..119), summing entries one at a time.
uint32_t text_item_offset(int16_t n);
// Start of picture item k (120..205).
uint32_t picture_item_offset(int16_t k);
// The picture item that an inline picture's index byte names: 153 plus
// the byte read as signed; -1 when that is no picture of the book (before
// entry 121, past the last, or an empty entry).
int16_t inline_picture_entry(uint8_t index_byte);

#endif
