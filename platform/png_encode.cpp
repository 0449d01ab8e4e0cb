// SPDX-License-Identifier: MIT
#include "platform/png_encode.h"

#include <png.h>

#include <csetjmp>

namespace png_encode {
namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
    // The io pointer is the caller's vector, as encode hands it to png_set_write_fn. libpng calls
    // this many times with small pieces, so each is added at the end.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing is buffered outside the vector. The function must still be given: for a null one libpng
// puts its own flush, which takes the io pointer for a FILE.
void no_flush(png_structp) {}

// libpng reports failure by longjmp: nothing between the setjmp and the end
// owns anything but the write struct and the vector, which stay valid.
bool encode(std::vector<uint8_t>& out, int width, int height, const uint8_t* pixels, const uint8_t* palette) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // setjmp gives 0 the first time; a libpng error in any later call comes back here with another
    // value. The vector may then hold part of a PNG.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_color colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i].red = palette[3 * i];
        colours[i].green = palette[3 * i + 1];
        colours[i].blue = palette[3 * i + 2];
    }
    png_set_write_fn(png, &out, append, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    // Row y starts at y * width: with width 320, row 2 starts at 640. The product is taken in
    // size_t so that it cannot overflow an int.
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + static_cast<size_t>(y) * static_cast<size_t>(width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<uint8_t> indexed(int width, int height, const uint8_t* pixels, const uint8_t* palette) {
    std::vector<uint8_t> out;
    // The checks stand before encode, so it never sees a null pointer or an empty size. Clearing
    // drops the bytes written before a failure.
    if (width <= 0 || height <= 0 || !pixels || !palette || !encode(out, width, height, pixels, palette)) out.clear();
    return out;
}

}  // namespace png_encode
