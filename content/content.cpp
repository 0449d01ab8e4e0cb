// SPDX-License-Identifier: MIT
#include "content/content.h"

// Finds where an item starts by adding up the size_table entries before it in its area, and turns
// an inline picture's index byte into its entry.
uint32_t text_item_offset(int16_t n) {
    uint32_t offset = text_area_base;
    for (int16_t i = 0; i < n && i < first_picture_entry; ++i) offset += size_table[i];
    return offset;
}

uint32_t picture_item_offset(int16_t k) {
    uint32_t offset = picture_area_base;
    for (int16_t i = first_picture_entry; i < k && i < size_entries; ++i) offset += size_table[i];
    return offset;
}

int16_t inline_picture_entry(uint8_t index_byte) {
    // Read as signed, byte 0xE0 is -32 and gives first_inline_picture_entry itself.
    int16_t item = static_cast<int16_t>(first_inline_picture_entry + 32 + static_cast<int8_t>(index_byte));
    if (item < first_inline_picture_entry || item >= size_entries || size_table[item] == 0) return -1;
    return item;
}
