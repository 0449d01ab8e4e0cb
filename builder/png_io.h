// SPDX-License-Identifier: MIT
// PNG pictures in and out.
#ifndef LAPOZO_BUILDER_PNG_IO_H
#define LAPOZO_BUILDER_PNG_IO_H

#include <string>

#include "builder/art/art.h"

namespace builder {

// Reads a PNG (palette, grey or RGB, with or without alpha). Its visible
// colours become palette entries first_picture_pixel (screen/ui.h) to 255
// in the order they first appear; pixels with alpha below 128 become index
// 0, which the reader replaces by the colour to their left. More visible
// colours than those entries is an error that names the file.
art::image read_png(const std::string& path);

// An 8-bit palette PNG with all 256 palette entries.
std::string encode_png(const art::image& picture);
// The same written to `path`, replacing what is there.
void write_png(const std::string& path, const art::image& picture);

}  // namespace builder

#endif
