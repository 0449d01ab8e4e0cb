// SPDX-License-Identifier: MIT
// PNG sources: every form libpng writes is read, and a PNG that holds more
// than its picture (compressed data past its rows, a second stream, bytes
// after its end) is refused by name, without inflating what follows.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "builder/common.h"
#include "builder/png_io.h"
#include "builder_fixture.h"

using namespace builder;

namespace {

// Builds PNG files in memory, writes them to a temporary directory and compares what read_png does
// with the outcome expected. libpng first writes a valid picture, which split takes apart into the
// chunks around the picture data and the inflated rows. deflated and chunk then put those rows
// back, unchanged or with something added, between the same outer chunks. message_of turns success
// or refusal into one string, so a test can check either with a plain comparison.
uint32_t be32(const std::string& s, size_t at) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The length counts the data alone, while the CRC covers type and data but not the length. Both go
// out high byte first: 300 bytes of data give 0, 0, 1, 44.
std::string chunk(const char* type, const std::string& data) {
    std::string c(4, '\0');
    for (int k = 0; k < 4; k++) c[k] = static_cast<char>(data.size() >> (24 - 8 * k));
    std::string body = type + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    c += body;
    for (int k = 0; k < 4; k++) c += static_cast<char>(crc >> (24 - 8 * k));
    return c;
}

// A w x h picture of one form, as libpng writes it: a pattern of pixels in
// every row, a palette where the form has one.
std::string written_by_libpng(int colour, int depth, bool interlaced, int w, int h) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::string out;
    // libpng reports an error by jumping back here, so a failed write comes out as an empty
    // string.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "";
    }
    png_set_write_fn(
        png, &out, [](png_structp p, png_bytep d, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(d), n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, depth, colour, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int k = 0; k < 256; k++) palette[k] = {png_byte(k), png_byte(255 - k), png_byte(k * 7)};
    // One entry for each index the depth can hold (depth 2 gives 4), so no packed pixel points
    // outside the palette.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 1 << depth);
    png_write_info(png, info);
    // Rows are packed: 13 pixels take 2 bytes at depth 1 and 78 as 16-bit RGB.
    size_t row_bytes = png_get_rowbytes(png, info);
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(row_bytes));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < h; y++) {
        // Filled byte by byte, whatever the pixel form: x = 1, y = 1 gives 48, which the mask
        // turns into 0x10 at depth 1 and 0x30 otherwise.
        for (size_t x = 0; x < row_bytes; x++)
            rows[y][x] = static_cast<png_byte>((x * 37 + y * 11) & (depth == 1 ? 0x55 : 0x33));
        pointers.push_back(rows[y].data());
    }
    // Takes full rows for interlaced pictures too and makes the seven Adam7 passes itself.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct parts {
    // `before` also holds the 8-byte signature, so before + an IDAT chunk + after is a whole file
    // again.
    std::string before, after;  // the chunks before the first IDAT, and from IEND on
    // Each row is led by its filter byte: 40x30 in 8-bit RGB gives 30 * (1 + 120) = 3630 bytes.
    std::string rows;           // the IDAT data inflated
};

parts split(const std::string& png) {
    parts p;
    std::string compressed;
    size_t at = 8;
    p.before = png.substr(0, 8);
    // 12 is the length, type and CRC of a chunk without data, such as IEND; the test also keeps
    // be32 inside the string.
    while (at + 12 <= png.size()) {
        uint32_t len = be32(png, at);
        std::string type = png.substr(at + 4, 4), whole = png.substr(at, 12 + len);
        // One stream may be spread over several IDAT chunks, so their data is joined before
        // inflating. Whether any has been seen yet decides the side on which other chunks fall.
        if (type == "IDAT") compressed += png.substr(at + 8, len);
        else if (compressed.empty()) p.before += whole;
        else p.after += whole;
        at += 12 + len;
    }
    std::vector<Bytef> buf(1 << 22);
    // Goes in as the room in buf and comes out as the inflated length.
    uLongf n = buf.size();
    EXPECT_EQ(uncompress(buf.data(), &n, reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()), Z_OK);
    p.rows.assign(reinterpret_cast<char*>(buf.data()), n);
    return p;
}

// `rows` followed by `zeros` more inflated bytes, compressed as one stream
// a piece at a time.
std::string deflated(const std::string& rows, size_t zeros) {
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 1), Z_OK);
    std::string out;
    std::vector<Bytef> in(1 << 20, 0), buf(1 << 20);
    auto pass = [&](const Bytef* data, size_t n, int flush) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(n);
        // A full output buffer may mean that deflate holds more, so it is called again until it
        // leaves room.
        do {
            z.next_out = buf.data();
            z.avail_out = static_cast<uInt>(buf.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<char*>(buf.data()), buf.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    pass(reinterpret_cast<const Bytef*>(rows.data()), rows.size(), Z_NO_FLUSH);
    // Stops with at most one buffer left, since the last piece must go with Z_FINISH to end the
    // stream. 64 MiB makes 63 passes here and one below; with no zeros the pass below only
    // finishes.
    for (; zeros > in.size(); zeros -= in.size()) pass(in.data(), in.size(), Z_NO_FLUSH);
    pass(in.data(), zeros, Z_FINISH);
    deflateEnd(&z);
    return out;
}

// Only the builder's own error becomes a message; any other exception escapes and fails the test.
std::string message_of(const std::string& path) {
    try {
        read_png(path);
    } catch (const error& e) {
        return e.what();
    }
    return "(read)";
}

}  // namespace

TEST(PngSource, EveryFormIsReadAndOneInflatedByteMoreIsRefused) {
    fixture::temp_dir dir;
    const struct {
        int colour, depth;
    } forms[] = {
        {PNG_COLOR_TYPE_GRAY, 1},    {PNG_COLOR_TYPE_GRAY, 2},    {PNG_COLOR_TYPE_GRAY, 4},
        {PNG_COLOR_TYPE_GRAY, 8},    {PNG_COLOR_TYPE_GRAY, 16},   {PNG_COLOR_TYPE_RGB, 8},
        {PNG_COLOR_TYPE_RGB, 16},    {PNG_COLOR_TYPE_PALETTE, 1}, {PNG_COLOR_TYPE_PALETTE, 2},
        {PNG_COLOR_TYPE_PALETTE, 4}, {PNG_COLOR_TYPE_PALETTE, 8}, {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB_ALPHA, 8}, {PNG_COLOR_TYPE_RGB_ALPHA, 16},
    };
    // Small and odd sizes leave rows ending inside a byte and some Adam7 passes without pixels: at
    // 3 wide, the second pass, which starts at column 4, is empty.
    const int sizes[][2] = {{1, 1}, {13, 7}, {3, 9}, {17, 2}};
    for (const auto& f : forms)
        for (bool interlaced : {false, true})
            for (const auto& wh : sizes) {
                std::string label = "colour " + std::to_string(f.colour) + ", depth " + std::to_string(f.depth) +
                                    (interlaced ? ", interlaced, " : ", ") + std::to_string(wh[0]) + "x" +
                                    std::to_string(wh[1]);
                std::string png = written_by_libpng(f.colour, f.depth, interlaced, wh[0], wh[1]);
                ASSERT_FALSE(png.empty()) << label;
                std::string path = dir.file("p.png");
                fixture::write(path, png);
                EXPECT_EQ(message_of(path), "(read)") << label;
                // The same rows in one stream of our own, then one byte more.
                parts p = split(png);
                // The control: recompressed rows must still be read, so the refusal below can come
                // only from the added byte.
                fixture::write(path, p.before + chunk("IDAT", deflated(p.rows, 0)) + p.after);
                EXPECT_EQ(message_of(path), "(read)") << label;
                fixture::write(path, p.before + chunk("IDAT", deflated(p.rows, 1)) + p.after);
                EXPECT_EQ(message_of(path), path + ": compressed picture data that goes on past the rows of its " +
                                                std::to_string(wh[0]) + "x" + std::to_string(wh[1]) +
                                                " pixels (a damaged or padded PNG)")
                    << label;
            }
}

TEST(PngSource, WhatFollowsThePictureIsRefusedByName) {
    fixture::temp_dir dir;
    parts p = split(written_by_libpng(PNG_COLOR_TYPE_RGB, 8, false, 40, 30));
    // The tail is compressed in the same stream as the rows, so cutting it across chunks below
    // leaves it one valid stream.
    std::string rows = deflated(p.rows, 0), tail = deflated(p.rows, 5000), path = dir.file("p.png");
    const struct {
        const char* name;
        std::string png, says;
    } cases[] = {
        // libpng alone inflates all of it, and says nothing.
        {"a long tail of compressed zeros", p.before + chunk("IDAT", deflated(p.rows, size_t(64) << 20)) + p.after,
         "compressed picture data that goes on past the rows of its 40x30 pixels"},
        {"the tail in later chunks",
         p.before + chunk("IDAT", tail.substr(0, 10)) + chunk("IDAT", "") + chunk("IDAT", tail.substr(10)) + p.after,
         "(a damaged or padded PNG)"},
        {"a second stream after the first",
         p.before + chunk("IDAT", rows) + chunk("IDAT", deflated("more", 0)) + p.after,
         "data after the end of its compressed picture"},
        {"bytes after the stream in its chunk", p.before + chunk("IDAT", rows + "tail") + p.after,
         "data after the end of its compressed picture"},
        {"bytes after the end", p.before + chunk("IDAT", rows) + p.after + std::string(1000, 'x'),
         "1000 bytes after its end (the IEND chunk)"},
    };
    for (const auto& c : cases) {
        fixture::write(path, c.png);
        std::string m = message_of(path);
        // rfind from position 0 can match only at the very start, so the message must open with
        // the path.
        EXPECT_EQ(m.rfind(path + ": ", 0), 0u) << c.name << ": " << m;
        EXPECT_NE(m.find(c.says), std::string::npos) << c.name << ": " << m;
    }
}
