// SPDX-License-Identifier: MIT
// The content file's fixed layout: its names, its size, where the text and
// picture areas begin, the entries of the size table and the fixed items.
// The reader's tables rest on these values; the builder lays the file out to
// them.
#ifndef LAPOZO_CONTENT_LAYOUT_H
#define LAPOZO_CONTENT_LAYOUT_H

#include <cstdint>

inline constexpr char content_file_name[] = "lumen#3.exe";
inline constexpr char content_file_name_caps[] = "LUMEN#3.EXE";

constexpr uint32_t content_file_size = 8830544;

// The header before the text area, which the builder writes and the reader
// checks at start: magic, format version, entry count, a copy of the size
// table, the checksum of both areas and the checksum of the header before
// it (content/checksum.h), then zeros. Numbers are 32-bit little-endian.
inline constexpr char content_magic[] = "LAPOZO BOOK\x1a";
constexpr uint32_t content_version = 1;
constexpr uint32_t header_version_at = 16;
constexpr uint32_t header_entries_at = 20;
constexpr uint32_t header_sizes_at = 24;
constexpr uint32_t text_area_base = 38929;      // text items 0..119 follow one another from here
constexpr uint32_t picture_area_base = 381474;  // picture items 120..205 likewise
constexpr uint32_t text_area_bytes = picture_area_base - text_area_base;

// The size table's entries: texts, then pictures; the last seven pictures are
// no menu line's (the screen frame, the credits picture, ...).
constexpr int size_entries = 206;
constexpr int first_picture_entry = 120;
constexpr int last_entry = size_entries - 1;
constexpr int frame_entry = 199;
constexpr int credits_entry = 200;
constexpr uint32_t header_crc_at = header_sizes_at + 4 * size_entries;  // checksum of both areas
constexpr uint32_t header_self_crc_at = header_crc_at + 4;              // checksum of the header before it
constexpr uint32_t content_header_size = header_self_crc_at + 4;

// An inline picture's index byte, plus 32, counts entries from here.
constexpr int first_inline_picture_entry = first_picture_entry + 1;

// Fixed offsets of the two pictures the title sequence shows.
constexpr uint32_t frame_offset = 8612515;
constexpr uint32_t credits_offset = 8631898;

// The contents menu: menu line m < 120 opens text m, a later one picture m + 1.
constexpr int menu_line_count = 216;
constexpr int menu_page_lines = 24;

// The reader's text buffer; no text item is longer.
constexpr int text_buffer_size = 30000;

#endif
