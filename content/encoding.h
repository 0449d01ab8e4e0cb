// The book's one-byte text encoding: code page 437 with the Hungarian letters
// at their CWI-2 places (o double acute 0x93, u double acute 0x96, ...).
#ifndef LAPOZO_CONTENT_ENCODING_H
#define LAPOZO_CONTENT_ENCODING_H

#include <cstdint>

// UTF-8 form of each byte, zero-terminated. Bytes below 0x20 give the
// code-page picture characters (smileys, arrows) except 0x00, which is "".
extern const char* const byte_to_utf8[256];

// The byte for a Unicode code point, or -1 when the encoding has none.
// Code points below 0x20 and 0x7F map to themselves.
int unicode_to_byte(uint32_t code_point);

#endif
