/*
 * Converts between PNG bytes and indexed pictures. Reading lets libpng expand the pixels to RGBA,
 * then gives each new visible colour the next palette index. Writing checks that there are enough
 * pixels before the encoder gets them. Errors go through fail, and the code after each call relies
 * on it not returning.
 */
#include "builder/png_io.h"

#include <png.h>

#include <cstring>
#include <map>
#include <vector>

#include "builder/common.h"
#include "platform/png_encode.h"

namespace builder {

constexpr int first_picture_index = 7;

art::image read_png(const std::string& path) {
    png_image png;
    // libpng's simplified API needs a zeroed structure with its version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    std::string bytes = read_file(path);
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        fail(path + ": not a readable PNG (" + png.message + ")");
    png.format = PNG_FORMAT_RGBA;
    if (png.width < 1 || png.height < 1 || png.width > 640 || png.height > 480) {
        std::string size = std::to_string(png.width) + "x" + std::to_string(png.height);
        // The begin call left decoder state allocated, and this exit never reaches the finish call
        // that would release it.
        png_image_free(&png);
        fail(path + ": " + size + " is larger than the screen");
    }
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        std::string why = png.message;
        png_image_free(&png);
        fail(path + ": cannot be decoded (" + why + ")");
    }
    art::image img;
    img.width = static_cast<int>(png.width);
    img.height = static_cast<int>(png.height);
    img.pixels.resize(static_cast<size_t>(img.width) * img.height);
    std::map<uint32_t, uint8_t> index;
    int next = first_picture_index;
    for (size_t i = 0; i < img.pixels.size(); i++) {
        const uint8_t* p = &rgba[4 * i];
        if (p[3] < 128) {
            img.pixels[i] = 0;
            continue;
        }
        // Alpha is left out of the key, so pixels of one colour with alpha 128 and 255 share an
        // entry.
        uint32_t key = (p[0] << 16) | (p[1] << 8) | p[2];
        auto it = index.find(key);
        if (it == index.end()) {
            // Tested before the cast below, where 256 would wrap to 0, the index of transparent
            // pixels.
            if (next > 255)
                fail(path + ": more than " + std::to_string(256 - first_picture_index) +
                     " colours; a picture of the book has palette entries 7..255 only");
            it = index.emplace(key, static_cast<uint8_t>(next)).first;
            // The first colour gets index 7 and so fills palette bytes 21 to 23.
            img.palette[3 * next] = p[0];
            img.palette[3 * next + 1] = p[1];
            img.palette[3 * next + 2] = p[2];
            next++;
        }
        img.pixels[i] = it->second;
    }
    return img;
}

std::string encode_png(const art::image& picture) {
    // The signs are tested first, since a negative side cast to size_t would become huge.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
        fail("a picture cannot be encoded as PNG (it has no pixels)");
    std::vector<uint8_t> png = png_encode::indexed(picture.width, picture.height, picture.pixels.data(),
                                                   picture.palette.data());
    if (png.empty()) fail("a picture cannot be encoded as PNG");
    return std::string(png.begin(), png.end());
}

void write_png(const std::string& path, const art::image& picture) { write_file_if_changed(path, encode_png(picture)); }

}  // namespace builder
