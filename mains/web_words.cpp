// SPDX-License-Identifier: MIT
// What the page needs to search the book's words as the book's own tools do
// and to find them on the screen: the one folding (content/search.h), and
// the character each byte of a text item shows (the book's encoding).
// Called by the page's search (web/search.js).
#include <emscripten.h>

#include <cstdint>

#include "content/search.h"
#include "platform/encoding.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE uint32_t web_fold(uint32_t code_point) { return fold_code_point(code_point); }

// UTF-8, "" for byte 0 and for what is no byte.
EMSCRIPTEN_KEEPALIVE const char* web_glyph_utf8(int byte) { return byte >= 0 && byte < 256 ? byte_to_utf8[byte] : ""; }

}  // extern "C"
