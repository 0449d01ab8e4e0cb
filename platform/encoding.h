// SPDX-License-Identifier: MIT
// The book's one-byte text encoding: code page 437 with the Hungarian letters
// at their CWI-2 places (o double acute 0x93, u double acute 0x96, ...).
#ifndef LAPOZO_PLATFORM_ENCODING_H
#define LAPOZO_PLATFORM_ENCODING_H

#include <cstdint>

// The bytes that steer the reader rather than show a glyph.
constexpr uint8_t byte_tab = 0x09;
constexpr uint8_t byte_line_end = 0x0A;
constexpr uint8_t byte_carriage_return = 0x0D;  // skipped
constexpr uint8_t byte_end_of_file = 0x1A;      // skipped
constexpr uint8_t byte_heading = 0xEE;          // marks a menu heading; takes no room
constexpr uint8_t byte_page = 0xEF;             // ends a page (in a menu line too); takes no room
constexpr uint8_t byte_highlight_on = 0xF4;
constexpr uint8_t byte_highlight_off = 0xF5;
constexpr uint8_t byte_picture = 0xFA;          // an inline picture; its index byte follows
constexpr uint8_t byte_hidden_line = 0xFE;      // a menu line that starts with it is not drawn

// UTF-8 form of each byte, zero-terminated. Bytes below 0x20 give the
// code-page picture characters (smileys, arrows) except 0x00, which is "".
extern const char* const byte_to_utf8[256];

// The byte for a Unicode code point, or -1 when the encoding has none.
// Code points below 0x20 and 0x7F map to themselves.
int unicode_to_byte(uint32_t code_point);

// Decodes the UTF-8 sequence at s and moves s past it. A malformed sequence
// gives -1 and leaves s at the first byte that does not belong to it (always
// at least one byte on).
int32_t utf8_next(const char*& s);

#endif
