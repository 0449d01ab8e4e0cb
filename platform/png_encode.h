// SPDX-License-Identifier: MIT
// The one PNG writer: an 8-bit paletted picture, encoded in memory, so that
// each caller puts the bytes where and how it must (a screenshot never over
// a file, a dump beside the script, a builder's output by rename). A leaf on
// libpng, used by the native backends and the builder; the web page has no
// use for it.
#ifndef LAPOZO_PLATFORM_PNG_ENCODE_H
#define LAPOZO_PLATFORM_PNG_ENCODE_H

#include <cstdint>
#include <vector>

namespace png_encode {

// width x height palette indexes row by row, and 256 palette entries of
// 8-bit red, green, blue. Returns the PNG file's bytes; empty when the size
// is not positive or libpng fails.
std::vector<uint8_t> indexed(int width, int height, const uint8_t* pixels, const uint8_t* palette);

}  // namespace png_encode

#endif
