// SPDX-License-Identifier: MIT
// The graphics kit's operations on the in-memory screen and DAC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/kit.h"
#include "platform/surface.h"
#include "screen/text.h"

namespace {

// Tests start with no backend set, fresh state and graphics mode entered. The mode switch is
// asserted, so if it fails gtest skips the test body instead of letting it draw into text mode,
// where drawing is dropped.
class Kit : public ::testing::Test {
protected:
    void SetUp() override {
        platform::set_backend(nullptr);
        platform::reset_state();
        ASSERT_EQ(set_mode_640x480(), 1);
    }
    void TearDown() override { platform::reset_state(); }

    // Reads the screen memory directly, one byte a pixel, so it also works in text mode and
    // catches a stray write anywhere, not just where a test looks.
    static int pixels_not(uint8_t value) {
        int n = 0;
        for (size_t i = 0; i < platform::screen_bytes; ++i) n += platform::screen()[i] != value;
        return n;
    }
};

// Mode 1 stores, 2 xors, 3 ors, 0 leaves the pixel alone, and the other values tried (4, -1, 99)
// and. On 0xCA, colour 0x0F gives 0xC5 by xor, 0xCF by or and 0x0A by and. Colour -1 counts as
// 0xFF, so xor gives 0x35, and 256 counts as 0.
TEST_F(Kit, PutPixelModesUseTheColoursLowByte) {
    struct row {
        int16_t mode, colour;
        uint8_t expected;  // on a pixel that holds 0xCA
    } rows[] = {
        {1, 0x0F, 0x0F},   {2, 0x0F, 0xC5},   {3, 0x0F, 0xCF},  {0, 0x0F, 0xCA},
        {4, 0x0F, 0x0A},   {-1, 0x0F, 0x0A},  {99, 0x0F, 0x0A}, {1, 0x1F0F, 0x0F},
        {2, -1, 0x35},     {1, 256, 0x00},
    };
    for (const row& r : rows) {
        // Puts 0xCA back first, since the row before left its own result in this pixel.
        put_pixel(1, 0xCA, 7, 9);
        put_pixel(r.mode, r.colour, 7, 9);
        EXPECT_EQ(get_pixel(7, 9), r.expected) << "mode " << r.mode << " colour " << r.colour;
    }
}

TEST_F(Kit, PixelsOffTheScreenAreDroppedAndReadAsZero) {
    // The background is 5 so that a 0 read off the screen can't be mistaken for it, and so that a
    // write that wrapped, say (640, 0) landing on (0, 1), shows up in the count below.
    fill_box(1, 5, 0, 0, 639, 479);
    const int16_t off[][2] = {{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {-32768, -32768}, {32767, 32767}, {640, 480}};
    for (const auto& p : off) {
        put_pixel(1, 9, p[0], p[1]);
        EXPECT_EQ(get_pixel(p[0], p[1]), 0) << p[0] << "," << p[1];
    }
    EXPECT_EQ(pixels_not(5), 0);
    put_pixel(1, 9, 639, 479);
    put_pixel(1, 9, 0, 0);
    EXPECT_EQ(get_pixel(639, 479), 9);
    EXPECT_EQ(get_pixel(0, 0), 9);
    EXPECT_EQ(platform::screen()[platform::screen_bytes - 1], 9);
}

// A row put or read at once is the same as its pixels one by one, clipped
// alike on every side.
TEST_F(Kit, RowsAreTheirPixels) {
    // The rows hang over the left edge, the right edge or both, or miss the screen. With x -3000
    // and count 3010 only the last ten pixels show: pattern entries 3000 to 3009 land on columns 0
    // to 9, so clipping on the left must also advance the source.
    struct row {
        int x, y, count;
    } rows[] = {
        {0, 0, 640},   {10, 5, 1},     {-5, 7, 20},    {630, 9, 20},   {-100, 11, 900}, {-20, 13, 20},
        {640, 15, 5},  {3, -1, 50},    {3, 480, 50},   {3, 479, 0},    {3, 300, -4},    {-3000, 17, 3010},
    };
    std::vector<uint8_t> pattern(4000), via_pixels(platform::screen_bytes);
    // Neighbouring entries differ by 7, so a row drawn one pixel off doesn't match.
    for (size_t k = 0; k < pattern.size(); ++k) pattern[k] = static_cast<uint8_t>(k * 7 + 1);
    for (const row& r : rows) {
        fill_box(1, 5, 0, 0, 639, 479);
        for (int k = 0; k < r.count; ++k)
            if (r.x + k >= -32768 && r.x + k <= 32767)
                put_pixel(1, pattern[static_cast<size_t>(k)], static_cast<int16_t>(r.x + k), static_cast<int16_t>(r.y));
        // The pixel by pixel result is kept as the reference, then the same background is painted
        // again so that put_row starts from an equal screen.
        std::memcpy(via_pixels.data(), platform::screen(), via_pixels.size());
        fill_box(1, 5, 0, 0, 639, 479);
        put_row(r.x, r.y, pattern.data(), r.count);
        EXPECT_EQ(std::memcmp(via_pixels.data(), platform::screen(), via_pixels.size()), 0)
            << "put_row " << r.x << "," << r.y << " " << r.count;
        // Filled with 99 so that an entry get_row fails to write is noticed: the places off the
        // screen must be set to 0, as get_pixel reads them, not left as they were. A negative
        // count gives an empty buffer.
        std::vector<uint8_t> got(static_cast<size_t>(std::max(r.count, 0)), 99);
        get_row(r.x, r.y, got.data(), r.count);
        for (int k = 0; k < r.count; ++k) {
            int16_t want = r.x + k >= -32768 && r.x + k <= 32767
                               ? get_pixel(static_cast<int16_t>(r.x + k), static_cast<int16_t>(r.y))
                               : 0;
            ASSERT_EQ(got[static_cast<size_t>(k)], want) << "get_row " << r.x << "," << r.y << " at " << k;
        }
    }
    // In text mode a row is dropped as a pixel is.
    set_text_mode();
    // Needs both halves to hold: the switch to text mode cleared the screen, and the row put
    // afterwards left no trace.
    put_row(0, 0, pattern.data(), 640);
    EXPECT_EQ(pixels_not(0), 0);
}

// A row put up to its first pixel at or below the threshold is put_row of
// that many pixels, wherever the pixel falls against the steps of 16, 64
// and 128 or in the few that end a row, and wherever the row lies on or off
// the screen.
TEST_F(Kit, RowsAboveAThresholdStopAtTheFirstPixelAtOrBelowIt) {
    struct place {
        int x, y, count;
    } places[] = {{0, 0, 640}, {15, 40, 304}, {-5, 7, 200}, {630, 9, 20}, {3, -1, 50}, {3, 480, 50}, {3, 300, 0}};
    // The ends matter here: no byte is at or below -1, so the whole row is drawn, while every byte
    // is at or below 255 or 300, so nothing is drawn and the result is 0.
    const int thresholds[] = {-1, 0, 6, 127, 128, 200, 254, 255, 300};
    const int lows[] = {0, 1, 15, 16, 17, 49, 63, 64, 65, 100, 127, 128, 199, 303, 639, -1};  // -1: none
    std::vector<uint8_t> row(640), via_put_row(platform::screen_bytes);
    for (const place& p : places)
        for (int t : thresholds)
            for (int low : lows) {
                // Every pixel just above the threshold, but one at it.
                uint8_t above = static_cast<uint8_t>(t < 0 ? 0 : t >= 255 ? 255 : t + 1);
                // The pixels alternate between one and two above the threshold where a byte has
                // room for it. For 127 they are 128 and 129, on the far side of the sign bit; for
                // 254 they are all 255.
                for (size_t k = 0; k < row.size(); ++k)
                    row[k] = static_cast<uint8_t>(above + (k % 3 == 0 && above < 255));
                if (t >= 0 && low >= 0) row[static_cast<size_t>(low)] = static_cast<uint8_t>(std::min(t, 255));
                // The expected count is found one byte at a time from the start of the row,
                // whether or not those pixels are on the screen. At x -5 with the low pixel at 1,
                // the result is 1 although nothing is visible, and at y -1 the count is returned
                // just the same.
                int want = 0;
                while (want < p.count && int(row[static_cast<size_t>(want)]) > t) ++want;
                fill_box(1, 5, 0, 0, 639, 479);
                put_row(p.x, p.y, row.data(), want);
                std::memcpy(via_put_row.data(), platform::screen(), via_put_row.size());
                fill_box(1, 5, 0, 0, 639, 479);
                ASSERT_EQ(put_row_above(p.x, p.y, row.data(), p.count, t), want)
                    << p.x << "," << p.y << " " << p.count << " threshold " << t << " low at " << low;
                ASSERT_EQ(std::memcmp(via_put_row.data(), platform::screen(), via_put_row.size()), 0)
                    << p.x << "," << p.y << " " << p.count << " threshold " << t << " low at " << low;
            }
}

// A glyph (and any mask) is drawn as its pixels one by one would be: the
// same pixels kept and painted, clipped alike on every side, and the screen
// marked changed only when a pixel was written.
TEST_F(Kit, MasksAreTheirPixels) {
    // The reference drawing: the top bit of a mask byte is the leftmost pixel. Only a background
    // of exactly -1 keeps what is there; -2 is painted as its low byte, 0xFE. Coordinates that
    // pass 32767 wrap to negative ones, which are still off the screen.
    auto by_pixels = [](int x, int y, const uint8_t* rows, int count, int16_t fg, int16_t bg) {
        for (int r = 0; r < count; ++r)
            for (int k = 0; k < 8; ++k) {
                int16_t px = static_cast<int16_t>(x + k), py = static_cast<int16_t>(y + r);
                if (rows[r] & (0x80 >> k))
                    put_pixel(1, fg, px, py);
                else if (bg != -1)
                    put_pixel(1, bg, px, py);
            }
    };
    struct row {
        int x, y;
        uint8_t code;
        int16_t fg, bg;
        int count;  // 16: through draw_glyph, else put_bits over the glyph's rows
    } rows[] = {
        {100, 100, 0x93, 1, -1, 16},    {100, 100, 0x93, 3, 0, 16},   {0, 0, 'W', 0x1F0F, 256, 16},
        {632, 0, 'W', 7, -1, 16},       {0, 464, 'W', 7, -2, 16},     {632, 464, 'W', 7, 8, 16},
        {-3, 100, 'M', 5, -1, 16},      {-7, 100, 'M', 5, 2, 16},     {636, 100, 'M', 5, 2, 16},
        {639, 100, 'M', 5, -1, 16},     {100, -5, 'g', 5, 2, 16},     {100, -15, 'g', 5, -1, 16},
        {100, 470, 'g', 5, 2, 16},      {100, 479, 'g', 5, -1, 16},   {-4, -4, 0xDB, 6, 1, 16},
        {636, 476, 0xDB, 6, 1, 16},     {-8, 100, 0xDB, 6, 1, 16},    {640, 100, 0xDB, 6, 1, 16},
        {100, -16, 0xDB, 6, 1, 16},     {100, 480, 0xDB, 6, 1, 16},   {-32768, -32768, 0xDB, 6, 1, 16},
        {32767, 32767, 0xDB, 6, 1, 16}, {32765, 100, 0xDB, 6, 1, 16}, {200, 200, 0x20, 1, -1, 16},
        {200, 200, 0x20, 1, 0, 16},     {-3, 200, 0x20, 1, -1, 16},   {300, 300, 'A', 9, -1, 1},
        {300, 470, 'A', 9, 3, 10},      {633, 300, 0xDB, 6, 1, 16},   {300, 300, 'A', 9, 3, 0},
        {300, 300, 'A', 9, 3, -4},
    };
    std::vector<uint8_t> background(platform::screen_bytes), want(platform::screen_bytes);
    // A pixel differs from its right neighbour by 13 and from the one below by 129 (modulo 256),
    // so kept pixels that were overwritten or moved can be told apart.
    for (size_t k = 0; k < background.size(); ++k) background[k] = static_cast<uint8_t>(k * 13 + k / 640);
    // Takes the changed mark after painting, so that the next take tells only of the glyph drawn
    // in between.
    auto paint_background = [&] {
        for (int y = 0; y < 480; ++y) put_row(0, y, &background[size_t(y) * 640], 640);
        platform::take_screen_changed();
    };
    for (const row& r : rows) {
        // A glyph is 16 bytes, one a row, so code 0x93 starts at byte 2352.
        const uint8_t* mask = font_table + 16 * r.code;
        paint_background();
        by_pixels(r.x, r.y, mask, r.count, r.fg, r.bg);
        // Must be taken before the background is painted again, which takes the mark itself.
        bool want_changed = platform::take_screen_changed();
        std::memcpy(want.data(), platform::screen(), want.size());
        paint_background();
        if (r.count == 16)
            draw_glyph(r.code, static_cast<int16_t>(r.x), static_cast<int16_t>(r.y), r.fg, r.bg);
        else
            put_bits(r.x, r.y, mask, r.count, r.fg, r.bg);
        EXPECT_EQ(platform::take_screen_changed(), want_changed) << r.x << "," << r.y << " glyph " << int(r.code);
        EXPECT_EQ(std::memcmp(want.data(), platform::screen(), want.size()), 0)
            << r.x << "," << r.y << " glyph " << int(r.code) << " fg " << r.fg << " bg " << r.bg << " rows "
            << r.count;
    }
    // In text mode a glyph is dropped as a pixel is.
    set_text_mode();
    // Drops any mark left by the mode switch, so that the check below concerns the glyph alone.
    platform::take_screen_changed();
    draw_glyph(0xDB, 100, 100, 6, 1);
    EXPECT_FALSE(platform::take_screen_changed());
    EXPECT_EQ(pixels_not(0), 0);
}

// Columns 10 to 12 and rows 20 to 21, both ends included, make 3 x 2 = 6 pixels. The state is
// reset for each order of the corners, or the box before would hide a missing one.
TEST_F(Kit, FillBoxTakesCornersInAnyOrderAndIncludesBoth) {
    const int16_t corners[][4] = {{10, 20, 12, 21}, {12, 21, 10, 20}, {10, 21, 12, 20}, {12, 20, 10, 21}};
    for (const auto& c : corners) {
        platform::reset_state();
        set_mode_640x480();
        fill_box(1, 3, c[0], c[1], c[2], c[3]);
        EXPECT_EQ(pixels_not(0), 6);
        for (int16_t y = 20; y <= 21; ++y)
            for (int16_t x = 10; x <= 12; ++x) EXPECT_EQ(get_pixel(x, y), 3);
    }
}

TEST_F(Kit, FillBoxClipsToTheScreen) {
    // Only columns and rows 0 to 2 are left after clipping, 9 pixels. The two boxes after it lie
    // wholly outside and must not be pulled in to an edge.
    fill_box(1, 4, -5, -5, 2, 2);
    EXPECT_EQ(pixels_not(0), 9);
    fill_box(1, 4, 700, 10, 800, 20);
    fill_box(1, 4, 10, -40, 20, -1);
    EXPECT_EQ(pixels_not(0), 9);
    // The widest box 16-bit corners allow: its width of 65536 doesn't fit in 16 bits, so the size
    // can't be worked out in the corners' own type.
    fill_box(1, 6, -32768, -32768, 32767, 32767);
    EXPECT_EQ(pixels_not(6), 0);
}

// The xor, or and and boxes cover separate parts of the first one, so each pixel read below went
// through one of them: 0x0F becomes 0xF0, 0x3F or 0x03. The last box has mode 0 and must leave
// these as they are.
TEST_F(Kit, FillBoxModesMatchPutPixel) {
    fill_box(1, 0x0F, 0, 0, 9, 9);
    fill_box(2, 0xFF, 0, 0, 4, 9);  // xor
    fill_box(3, 0x30, 5, 0, 9, 4);  // or
    fill_box(5, 0x03, 5, 5, 9, 9);  // and
    fill_box(0, 0x77, 0, 0, 9, 9);  // nothing
    EXPECT_EQ(get_pixel(0, 0), 0xF0);
    EXPECT_EQ(get_pixel(5, 0), 0x3F);
    EXPECT_EQ(get_pixel(9, 9), 0x03);
}

// The table is indexed by colour number, not from the start of the range: colours 5 to 6 take
// bytes 15 to 20 of the table into the same places of the DAC. The top two bits set in every entry
// must be gone afterwards.
TEST_F(Kit, LoadPaletteSetsOnlyItsRangeMaskedToSixBits) {
    std::vector<uint8_t> table(768);
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(0xC0 | (i % 64));
    EXPECT_EQ(load_palette(table.data(), 5, 6), 1);
    for (int i = 0; i < 768; ++i) {
        uint8_t expected = (i >= 15 && i < 21) ? static_cast<uint8_t>(i % 64) : 0;
        EXPECT_EQ(platform::dac()[i], expected) << i;
    }
    EXPECT_EQ(load_palette(table.data(), 0, 255), 1);
    EXPECT_EQ(platform::dac()[767], 767 % 64);
}

// Refused are a bound below 0 or above 255, a first colour after the last, and a null table. The
// table holds 63 throughout, so even a partial load would show against the zeroed DAC. A range of
// one colour, 255 to 255, is still good.
TEST_F(Kit, LoadPaletteRefusesABadRangeAndChangesNothing) {
    std::vector<uint8_t> table(768, 63);
    const int16_t bad[][2] = {{-1, 3}, {0, 256}, {10, 9}, {256, 256}, {-5, -1}, {300, 200}};
    for (const auto& r : bad) EXPECT_EQ(load_palette(table.data(), r[0], r[1]), 0) << r[0] << ".." << r[1];
    EXPECT_EQ(load_palette(nullptr, 0, 0), 0);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(platform::dac()[i], 0);
    EXPECT_EQ(load_palette(table.data(), 255, 255), 1);
    EXPECT_EQ(platform::dac()[765], 63);
}

TEST_F(Kit, ModeSwitchesClearTheScreenAndTextModeDropsDrawing) {
    fill_box(1, 7, 0, 0, 639, 479);
    set_text_mode();
    EXPECT_FALSE(platform::graphics_mode());
    put_pixel(1, 7, 1, 1);
    fill_box(1, 7, 0, 0, 9, 9);
    // Checked before going back to graphics, since that switch clears the screen again and would
    // hide anything drawn in text mode.
    EXPECT_EQ(pixels_not(0), 0);
    EXPECT_EQ(set_mode_640x480(), 1);
    EXPECT_TRUE(platform::graphics_mode());
    EXPECT_EQ(pixels_not(0), 0);
    put_pixel(1, 7, 1, 1);
    EXPECT_EQ(get_pixel(1, 1), 7);
}

// A backend without a video device.
class no_video final : public platform::backend {
public:
    int16_t identify_adapter() override { return 0; }
    // Would accept the mode if asked, so a refusal can come only from the adapter's answer of 0;
    // the counter shows whether it was asked.
    bool enter_graphics() override {
        ++entered;
        return true;
    }
    void enter_text() override {}
    void after_poll(platform::poll_kind) override {}
    bool wait_for_key() override { return false; }
    void console(const uint8_t*, size_t) override {}
    void delay(uint16_t) override {}
    int entered = 0;
};

// Doesn't use the Kit fixture, whose set-up demands that graphics mode is entered.
TEST(KitAdapter, NoAdapterMeansNoGraphicsMode) {
    no_video b;
    platform::set_backend(&b);
    platform::reset_state();
    EXPECT_EQ(identify_adapter(), 0);
    EXPECT_EQ(set_mode_640x480(), 0);
    EXPECT_EQ(b.entered, 0);
    EXPECT_FALSE(platform::graphics_mode());
    put_pixel(1, 7, 1, 1);
    EXPECT_EQ(get_pixel(1, 1), 0);
    // The backend is a local object, so the kit must let go of it before the test returns.
    platform::set_backend(nullptr);
    platform::reset_state();
}

}  // namespace
