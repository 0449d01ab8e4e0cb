// SPDX-License-Identifier: MIT
// The window's screenshot file: exact indexes and palette, numbering that
// never overwrites, clear failures. The window itself is in
// screenshot_window_test.sh.
#include "platform/sdl/screenshot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/desktop/desktop_fixture.h"

namespace {

using desktop::scratch;

// Saves made-up screens with sdl_backend::save_screenshot and reads the PNGs back through libpng.
// The default picture supplies a 640 x 480 index buffer and 768 DAC bytes, which the tests pass on
// as raw pointers. A save returns the path it wrote, or an empty string with the reason in err.
// The number in the name depends on what the folder already holds, so the order of saves within a
// test matters.
struct picture {
    std::vector<uint8_t> screen = std::vector<uint8_t>(640 * 480);
    std::vector<uint8_t> dac = std::vector<uint8_t>(768);
    picture() {
        // Every index in every row at some column, and DAC values over the
        // whole 6-bit range (the high bits set too, which the DAC ignores).
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) screen[size_t(y) * 640 + size_t(x)] = static_cast<uint8_t>(x * 7 + y * 3);
        // 37 is odd, so any 64 entries in a row take every value from 0 to 63. Entry 5 gives 185 %
        // 64 = 57, stored as 249 with the high bits set.
        for (int i = 0; i < 768; ++i) dac[size_t(i)] = static_cast<uint8_t>((i * 37) % 64 | (i % 5 == 0 ? 0xC0 : 0));
    }
};

TEST(Screenshot, HoldsTheIndexesAndTheWidenedPalette) {
    scratch dir;
    picture p;
    std::string err;
    std::string path = sdl_backend::save_screenshot(dir.path(), p.screen.data(), p.dac.data(), err);
    ASSERT_EQ(path, dir.file("lapozo-0001.png")) << err;
    desktop::png_file png = desktop::read_png_file(path);
    ASSERT_EQ(png.fault, "");
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bit_depth, 8);
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 480);
    EXPECT_TRUE(png.pixels == p.screen);
    ASSERT_EQ(png.palette.size(), 256u);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) {
            int v = p.dac[size_t(3 * i + c)] & 0x3F;
            // Scaling by 255/63 lets 63 reach full 255, where a shift by two bits would stop at
            // 252.
            EXPECT_EQ(png.palette[size_t(i)][size_t(c)], std::lround(v * 255.0 / 63))
                << "entry " << i << " value " << v;
        }
    // The ends and a value that rounds up, spelled out.
    uint8_t dac[768] = {};
    // 1 becomes 4.05 and so 4; 32 becomes 129.52 and so 130, which cutting off the fraction would
    // make 129.
    dac[0] = 63, dac[1] = 1, dac[2] = 32;
    path = sdl_backend::save_screenshot(dir.path(), p.screen.data(), dac, err);
    png = desktop::read_png_file(path);
    // If the save or the read failed, the palette is empty; stopping here keeps the indexing below
    // in range.
    ASSERT_EQ(png.palette.size(), 256u);
    EXPECT_EQ(png.palette[0][0], 255);
    EXPECT_EQ(png.palette[0][1], 4);
    EXPECT_EQ(png.palette[0][2], 130);
}

TEST(Screenshot, TakesTheNextNumberAndLeavesEveryFileAlone) {
    scratch dir;
    const std::vector<std::pair<std::string, std::string>> there = {
        {"lapozo-0001.png", "not a picture"},
        {"lapozo-0041.png", "older"},
        {"lapozo-7.png", "short number"},
        {"lapozo-x.png", "no number"},
        {"lapozo-0099.png.part", "other ending"},
        {"LAPOZO-0200.PNG", "another name"},
        {"lapozo-12345678901.png", "too long to be ours"},
    };
    for (const auto& f : there) desktop::write(dir.file(f.first), f.second);
    picture p;
    std::string err;
    // The next number follows the highest one, 41, and does not fill the gap from 2 on. Counting
    // the .part file would give 100, the capital name 201.
    EXPECT_EQ(sdl_backend::save_screenshot(dir.path(), p.screen.data(), p.dac.data(), err),
              dir.file("lapozo-0042.png"))
        << err;
    // A slash at the folder's end must not change the returned path, and the file just saved now
    // counts as 42.
    EXPECT_EQ(sdl_backend::save_screenshot(dir.path() + "/", p.screen.data(), p.dac.data(), err),
              dir.file("lapozo-0043.png"))
        << err;
    for (const auto& f : there) EXPECT_EQ(desktop::read(dir.file(f.first)), f.second) << f.first;
}

TEST(Screenshot, AFolderItCannotUseGivesAMessageAndNoFile) {
    scratch dir;
    picture p;
    desktop::write(dir.file("plain"), "a file, not a folder");
    for (const std::string& bad : {dir.file("missing"), dir.file("plain")}) {
        // A fresh err for each folder, so the first message cannot pass for the second.
        std::string err;
        EXPECT_EQ(sdl_backend::save_screenshot(bad, p.screen.data(), p.dac.data(), err), "");
        EXPECT_NE(err.find(bad), std::string::npos) << err;
    }
    EXPECT_EQ(desktop::read(dir.file("plain")), "a file, not a folder");
}

}  // namespace
