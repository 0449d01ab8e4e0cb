// The content file's layout: names, bases and item offsets.
#ifndef LAPOZO_CONTENT_CONTENT_H
#define LAPOZO_CONTENT_CONTENT_H

#include <cstdint>

#include "content/book_data.h"

extern const char content_file_name[];       // "lumen#3.exe"
extern const char content_file_name_caps[];  // "LUMEN#3.EXE"

constexpr uint32_t text_area_base = 38929;
constexpr uint32_t picture_area_base = 381474;
constexpr uint32_t content_file_size = 8830544;
constexpr uint32_t frame_offset = 8612515;
constexpr uint32_t credits_offset = 8631898;
constexpr int first_picture_entry = 120;
constexpr int text_buffer_size = 30000;

// Start of text item n (0..119), summing entries one at a time.
uint32_t text_item_offset(int16_t n);
// Start of picture item k (120..205).
uint32_t picture_item_offset(int16_t k);

#endif
