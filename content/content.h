// SPDX-License-Identifier: MIT
// Where the content file's items start.
#ifndef LAPOZO_CONTENT_CONTENT_H
#define LAPOZO_CONTENT_CONTENT_H

#include <cstdint>

#include "content/book_data.h"
#include "content/layout.h"
#include "platform/encoding.h"

// Start of text item n (0..119), summing entries one at a time.
uint32_t text_item_offset(int16_t n);
// Start of picture item k (120..205).
uint32_t picture_item_offset(int16_t k);
// The picture item that an inline picture's index byte names: 153 plus
// the byte read as signed; -1 when that is no picture of the book (before
// entry 121, past the last, or an empty entry).
int16_t inline_picture_entry(uint8_t index_byte);

// The pages the article reader counts in a text read with the byte after
// it (L bytes in all): one more than its page breaks. Byte L-1 is never
// shown, so a page break there (a damaged file) starts no page. The
// builder's model counts with this too, so its pages are the reader's.
inline int16_t text_page_total(const uint8_t* text, uint32_t L) {
    int16_t total = 1;
    for (uint32_t i = 0; i + 1 < L; ++i)
        if (text[i] == byte_page) ++total;
    return total;
}

#endif
