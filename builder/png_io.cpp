// SPDX-License-Identifier: MIT
#include "builder/png_io.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "builder/common.h"
#include "platform/png_encode.h"
#include "screen/ui.h"

namespace builder {

namespace {

// Turns PNG files into palette pictures and palette pictures into PNG. read_png() lets libpng
// parse the header, refuses sizes beyond the screen, and has data_beyond_picture() walk the chunks
// and inflate the picture data into a scratch buffer before libpng decodes anything. The decoded
// RGBA pixels then get palette entries in the order their colours first appear. That order of
// steps matters: the size check bounds the work of the two that follow. encode_png() goes the
// other way, and write_png() stores its result.
uint32_t big_endian(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The bytes a picture's rows take once inflated: a filter byte and the
// pixels of each row, of each of the seven passes when interlaced.
uint64_t inflated_bytes(uint64_t width, uint64_t height, uint64_t bits_per_pixel, bool interlaced) {
    // Bits round up to whole bytes, so a row of 10 one-bit pixels takes 1 + 2 bytes. A pass
    // without columns or rows takes none, not even filter bytes.
    auto rows = [&](uint64_t w, uint64_t h) { return w && h ? h * (1 + (w * bits_per_pixel + 7) / 8) : 0; };
    if (!interlaced) return rows(width, height);
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
    static const int y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t sum = 0;
    for (int p = 0; p < 7; p++) {
        // Counts the columns the pass touches, rounded up: the second pass starts at column 4, so
        // a width of 5 gives it one and a width of 4 none. The comparison keeps the unsigned
        // subtraction from wrapping.
        uint64_t w = width > uint64_t(x0[p]) ? (width - x0[p] + dx[p] - 1) / dx[p] : 0;
        uint64_t h = height > uint64_t(y0[p]) ? (height - y0[p] + dy[p] - 1) / dy[p] : 0;
        sum += rows(w, h);
    }
    return sum;
}

// What a PNG holds beyond its picture: compressed data that inflates past
// the rows its size needs (inflated no further than one byte past them), data
// after the end of the compressed stream, or bytes after the last chunk.
// "" when there is none; other faults are for libpng to name.
std::string data_beyond_picture(const std::string& bytes) {
    const uint8_t* d = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t n = bytes.size();
    uint64_t need = 0, got = 0;
    uint32_t width = 0, height = 0;
    bool header = false, ended = false;
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK) return "";
    static uint8_t sink[65536];
    std::string fault;
    // Chunks start after the 8-byte signature, and each has 12 bytes around its data: length, type
    // and checksum.
    for (size_t at = 8; fault.empty() && at + 12 <= n;) {
        uint32_t len = big_endian(d + at);
        if (len > n - at - 12) break;
        const uint8_t* data = d + at + 8;
        if (std::memcmp(d + at + 4, "IHDR", 4) == 0 && len >= 13) {
            // Samples per pixel by colour type; 0 marks types that do not exist, and picture data
            // are then left uninflated.
            static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
            width = big_endian(data);
            height = big_endian(data + 4);
            int c = data[9] < 7 ? channels[data[9]] : 0;
            need = inflated_bytes(width, height, uint64_t(c) * data[8], data[12] == 1);
            header = c > 0;
        } else if (std::memcmp(d + at + 4, "IDAT", 4) == 0 && header) {
            // The compressed stream may be split over several chunks, so its state carries over
            // from one to the next; an empty chunk after its end is let pass.
            if (ended && len > 0) fault = "data after the end of its compressed picture";
            z.next_in = const_cast<uint8_t*>(data);
            z.avail_in = len;
            while (fault.empty() && !ended && z.avail_in > 0) {
                z.next_out = sink;
                // One byte more than the rows still need: once they are complete, the stream can
                // still report its end, while a single further byte shows that it goes on.
                z.avail_out = static_cast<uInt>(std::min<uint64_t>(sizeof sink, need - got + 1));
                int r = inflate(&z, Z_NO_FLUSH);
                got += static_cast<uint64_t>(z.next_out - sink);
                if (got > need) {
                    fault = "compressed picture data that goes on past the rows of its " + std::to_string(width) + "x" +
                            std::to_string(height) + " pixels (a damaged or padded PNG)";
                } else if (r == Z_STREAM_END) {
                    ended = true;
                    if (z.avail_in > 0) fault = "data after the end of its compressed picture";
                } else if (r != Z_OK) {
                    header = false;  // damaged: libpng says how
                    break;
                }
            }
        } else if (std::memcmp(d + at + 4, "IEND", 4) == 0) {
            size_t end = at + 12 + len;
            if (end < n) fault = std::to_string(n - end) + " bytes after its end (the IEND chunk)";
            break;
        }
        at += 12 + size_t(len);
    }
    inflateEnd(&z);
    return fault;
}

}  // namespace

art::image read_png(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    std::string bytes = read_file(path);
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        fail(path + ": not a readable PNG (" + png.message + ")");
    // Whatever the file's own format, libpng delivers four bytes a pixel, and the buffer size
    // below is worked out from this setting.
    png.format = PNG_FORMAT_RGBA;
    if (png.width < 1 || png.height < 1 || png.width > screen_width || png.height > screen_height) {
        std::string size = std::to_string(png.width) + "x" + std::to_string(png.height);
        png_image_free(&png);
        fail(path + ": " + size + " is larger than the screen");
    }
    // libpng would inflate whatever follows the rows, without end, and say
    // nothing of it.
    std::string beyond = data_beyond_picture(bytes);
    if (!beyond.empty()) {
        png_image_free(&png);
        fail(path + ": " + beyond);
    }
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        // The message lives in the structure about to be freed, so it is copied first.
        std::string why = png.message;
        png_image_free(&png);
        fail(path + ": cannot be decoded (" + why + ")");
    }
    art::image img;
    img.width = static_cast<int>(png.width);
    img.height = static_cast<int>(png.height);
    img.pixels.resize(static_cast<size_t>(img.width) * img.height);
    std::map<uint32_t, uint8_t> index;
    int next = first_picture_pixel;
    for (size_t i = 0; i < img.pixels.size(); i++) {
        const uint8_t* p = &rgba[4 * i];
        // Pixels less than half opaque become index 0. The others lose their alpha, so the same
        // colour at 200 and at 255 shares one entry.
        if (p[3] < 128) {
            img.pixels[i] = 0;
            continue;
        }
        uint32_t key = (p[0] << 16) | (p[1] << 8) | p[2];
        auto it = index.find(key);
        if (it == index.end()) {
            // Only a new colour can run out of entries. The counter is an int, so it can stand at
            // 256 once entry 255 is taken.
            if (next > 255)
                fail(path + ": more than " + std::to_string(256 - first_picture_pixel) +
                     " colours; a picture of the book has palette entries " + std::to_string(first_picture_pixel) +
                     "..255 only");
            it = index.emplace(key, static_cast<uint8_t>(next)).first;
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
    // Sizes are tested for sign before the casts, which would turn a negative one into a huge
    // count.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
        fail("a picture cannot be encoded as PNG (it has no pixels)");
    std::vector<uint8_t> png = png_encode::indexed(picture.width, picture.height, picture.pixels.data(),
                                                   picture.palette.data());
    if (png.empty()) fail("a picture cannot be encoded as PNG");
    return std::string(png.begin(), png.end());
}

// Encoding comes first, so a picture that cannot be encoded leaves the file at the path as it was.
void write_png(const std::string& path, const art::image& picture) { write_file_if_changed(path, encode_png(picture)); }

}  // namespace builder
