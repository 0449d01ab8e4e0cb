// SPDX-License-Identifier: MIT
// The page's decisions that need no browser: key names to DOS bytes and
// which of them the page keeps from the browser, page positions back to the
// pointer, and the text-mode screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/web/input_map.h"
#include "platform/web/text_screen.h"
#include "screen/text.h"

namespace {

using namespace web_backend;

std::vector<int> bytes_of(const platform::dos_key& k) { return std::vector<int>(k.bytes, k.bytes + k.count); }

TEST(WebKeys, KeysGiveTheBytesOfADosKeyboard) {
    const unsigned none = 0, shift = mod_shift, ctrl = mod_ctrl, alt = mod_alt, altgr = mod_ctrl | mod_alt;
    const struct {
        const char* key;
        unsigned mods;
        std::vector<int> bytes;
        bool swallow;
    } rows[] = {
        {"Enter", none, {13}, true},          {"Escape", none, {27}, true},         {"Backspace", none, {8}, false},
        {"Tab", none, {9}, false},            {"Tab", shift, {0, 15}, false},       {"F1", none, {0, 59}, true},
        {"F2", none, {0, 60}, false},         {"F10", none, {0, 68}, true},         {"Home", none, {0, 71}, true},
        {"ArrowUp", none, {0, 72}, true},     {"PageUp", none, {0, 73}, true},      {"ArrowLeft", none, {0, 75}, true},
        {"ArrowRight", none, {0, 77}, true},  {"End", none, {0, 79}, true},         {"ArrowDown", none, {0, 80}, true},
        {"PageDown", none, {0, 81}, true},    {"Insert", none, {0, 82}, false},     {"Delete", none, {0, 83}, true},
        {"ArrowLeft", ctrl, {0, 115}, true},  {"ArrowRight", ctrl, {0, 116}, false}, {"F2", alt, {0, 105}, true},
        {"F2", altgr, {0, 105}, true},        {"F1", shift, {0, 84}, false},        {"F10", ctrl, {0, 103}, false},
        {"ArrowUp", shift, {0, 72}, true},    {"Enter", ctrl, {10}, false},         {"ArrowDown", alt, {}, false},
        {"a", ctrl, {1}, false},              {"Z", ctrl | shift, {26}, false},     {"s", none, {'s'}, true},
        {"S", shift, {'S'}, true},            {"i", none, {'i'}, true},             {"2", none, {'2'}, true},
        {"8", none, {'8'}, true},             {";", none, {';'}, true},             {"D", shift, {'D'}, true},
        {"x", none, {'x'}, false},            {" ", none, {' '}, false},            {"1", ctrl, {}, false},
        {"s", alt, {}, false},                {"q", altgr, {'q'}, false},           {"@", altgr | shift, {'@'}, false},
        {"\xc5\x91", none, {0x93}, false},    {"\xc5\xb0", shift, {0x98}, false},   // ő, Ű
        {"\xe2\x82\xac", none, {}, false},    // the euro sign is not in the encoding
        {"Shift", shift, {}, false},          {"Dead", none, {}, false},            {"F12", none, {}, false},
        {"Unidentified", none, {}, false},    {"", none, {}, false},                {"ab", none, {}, false},
        {"\xc5", none, {}, false},            {"\x7f", none, {}, false},            {"\t", none, {}, false},
    };
    for (const auto& r : rows) {
        key_press k = key_to_dos(r.key, r.mods);
        EXPECT_EQ(bytes_of(k.key), r.bytes) << r.key << " mods " << r.mods;
        EXPECT_EQ(k.swallow, r.swallow) << r.key << " mods " << r.mods;
    }
    EXPECT_EQ(key_to_dos(nullptr, 0).key.count, 0);
}

TEST(WebPointer, PositionsInTheSpaceMapBackToScreenPixelsWithinTheRange) {
    const driver_range book{0, 630, 0, 460};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const platform::screen_fit twice = platform::fit_screen_to(1300, 1000);    // 1280x960 from (10, 20)
    const platform::screen_fit once = platform::fit_screen_to(640, 480);
    const platform::screen_fit phone = platform::fit_screen_to(1170, 2532);    // 1170x877, a fraction
    const struct {
        const platform::screen_fit& fit;
        double x, y;
        int16_t want_x, want_y;
    } rows[] = {
        {twice, 10.5, 20.5, 0, 0},
        {twice, 211.0, 423.0, 100, 201},
        {twice, 210.99, 421.99, 100, 200},   // still the same screen pixel
        {once, 100.5, 200.5, 100, 200},
        {phone, 0.0, 827.5, 0, 0},            // the screen's first pixel, below the top margin
        {phone, 1169.9, 1703.9, 630, 460},    // its last, beyond the range: the range's edge
        {phone, 585.0, 1265.0, 320, 240},
        {twice, 1289.0, 979.0, 630, 460},
        {twice, -30.0, -0.5, 0, 0},           // left of and above the screen
        {twice, 5000.0, 5000.0, 630, 460},
        {twice, 1e300, -1e300, 630, 0},
        {twice, nan, inf, 0, 460},
    };
    for (const auto& r : rows) {
        driver_point p = space_to_driver(r.fit, r.x, r.y, book);
        EXPECT_EQ(p.x, r.want_x) << r.x << "," << r.y;
        EXPECT_EQ(p.y, r.want_y) << r.x << "," << r.y;
    }
    // At a fractional scale every screen pixel is reached from the device
    // pixels over it, in order, and each device pixel gives exactly one.
    int last = -1;
    for (int sx = phone.left; sx < phone.left + phone.width; ++sx) {
        int x = space_to_driver(phone, sx + 0.5, phone.top, {0, 639, 0, 479}).x;
        EXPECT_TRUE(x == last || x == last + 1) << sx;
        last = x;
    }
    EXPECT_EQ(last, 639);
    // Before the book sets its range the whole screen counts.
    driver_point p = space_to_driver(twice, 1289.0, 979.0, {0, 639, 0, 479});
    EXPECT_EQ(p.x, 639);
    EXPECT_EQ(p.y, 479);
}

TEST(WebTouch, ASwipeTurnsThePage) {
    // The finger moving left gives the next page, moving right the previous one.
    EXPECT_EQ(bytes_of(swipe_key(true)), (std::vector<int>{0, 77}));
    EXPECT_EQ(bytes_of(swipe_key(false)), (std::vector<int>{0, 75}));
}

TEST(WebTouch, ATapThatMissesAButtonByLessThanAFingerTargetCountsAsIt) {
    // Two buttons of 20 x 21 as the reader's frame has them, 68 apart, and a
    // finger's target of 39 x 39 (24 CSS pixels on a phone held upright).
    const button_place frame[] = {{222, 446, 242, 466}, {390, 444, 410, 465}};
    const struct {
        driver_point tap, clicks;
        const char* what;
    } cases[] = {
        {{232, 456}, {232, 456}, "on a button: as it lands"},
        {{222, 446}, {222, 446}, "on its corner"},
        {{213, 456}, {232, 456}, "9 to the left: its middle"},
        {{212, 456}, {212, 456}, "10 to the left: beyond the target (39 - 21 = 18, 9 each side)"},
        {{232, 437}, {232, 456}, "9 above"},
        {{214, 438}, {232, 456}, "near a corner on both axes"},
        {{400, 470}, {400, 454}, "below the other one"},
        {{300, 200}, {300, 200}, "far from both"},
    };
    for (const auto& c : cases) {
        driver_point p = near_button(c.tap, frame, 2, 39, 39);
        EXPECT_EQ(p.x, c.clicks.x) << c.what;
        EXPECT_EQ(p.y, c.clicks.y) << c.what;
    }
    // Targets that overlap (a small screen): the nearer button wins.
    const button_place close[] = {{100, 100, 109, 109}, {130, 100, 139, 109}};
    EXPECT_EQ(near_button({116, 105}, close, 2, 60, 60).x, 104);
    EXPECT_EQ(near_button({124, 105}, close, 2, 60, 60).x, 134);
    // A button as large as the target, or a screen shown large: only the button itself.
    EXPECT_EQ(near_button({213, 456}, frame, 2, 20, 20).x, 213);
    // No buttons, or none with a place.
    EXPECT_EQ(near_button({213, 456}, nullptr, 0, 39, 39).x, 213);
    const button_place none[] = {{0, 0, -1, -1}};
    EXPECT_EQ(near_button({0, 0}, none, 1, 39, 39).x, 0);
}

std::string row_text(const text_screen& t, int row) {
    std::string s;
    for (int c = 0; c < text_screen::columns; ++c) s += static_cast<char>(t.cell(c, row));
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
}

void write(text_screen& t, const std::string& s) { t.write(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

TEST(WebTextScreen, ConsoleBytesLandAsADosConsoleShowsThem) {
    text_screen t;
    write(t, "VESA compatible SuperVGA");
    write(t, " card founded!");
    EXPECT_EQ(row_text(t, 0), "VESA compatible SuperVGA card founded!");
    EXPECT_EQ(t.cursor_row(), 0);
    EXPECT_EQ(t.cursor_column(), 38);

    t.clear();
    write(t, "one\ntwo\r2\n\nab\bc\x07" "d\tx\t\n");
    EXPECT_EQ(row_text(t, 0), "one");
    EXPECT_EQ(row_text(t, 1), "2wo");         // CR goes back to the line start
    EXPECT_EQ(row_text(t, 2), "");
    EXPECT_EQ(row_text(t, 3), "acd     x       ");  // BS steps back, BEL shows nothing, TAB to multiples of 8
    EXPECT_EQ(t.cursor_row(), 4);
    EXPECT_EQ(t.cursor_column(), 0);

    // Every other byte is its glyph: zero bytes and the book's letters too.
    t.clear();
    const uint8_t odd[] = {0x93, 0x00, 0x01, 0x1A, 0xEF, 0xFF};
    t.write(odd, sizeof odd);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t.cell(i, 0), odd[i]) << i;
    EXPECT_EQ(t.cursor_column(), 6);
    t.write(nullptr, 5);
    EXPECT_EQ(t.cursor_column(), 6);
}

TEST(WebTextScreen, LongLinesWrapAndTheScreenScrolls) {
    text_screen t;
    write(t, std::string(80, 'a'));
    EXPECT_EQ(t.cursor_row(), 1);  // the cursor goes on to the next line at once
    EXPECT_EQ(t.cursor_column(), 0);
    write(t, std::string(85, 'b'));
    EXPECT_EQ(row_text(t, 1), std::string(80, 'b'));
    EXPECT_EQ(row_text(t, 2), "bbbbb");

    t.clear();
    for (int i = 0; i < 30; ++i) write(t, "line " + std::to_string(i) + "\n");
    EXPECT_EQ(row_text(t, 0), "line 6");  // 30 line feeds: the first six lines scrolled away
    EXPECT_EQ(row_text(t, 23), "line 29");
    EXPECT_EQ(row_text(t, 24), "");
    EXPECT_EQ(t.cursor_row(), 24);

    // A character in the very last cell scrolls the screen, as the BIOS does.
    t.clear();
    write(t, "top");
    write(t, std::string(24, '\n') + std::string(80, 'z'));
    EXPECT_EQ(row_text(t, 0), "");
    EXPECT_EQ(row_text(t, 23), std::string(80, 'z'));
    EXPECT_EQ(t.cursor_row(), 24);
}

TEST(WebTextScreen, CellsAreDrawnWithTheBooksFont) {
    text_screen t;
    const uint8_t bytes[] = {'A', '\n', 0x93};
    t.write(bytes, sizeof bytes);
    t.write(reinterpret_cast<const uint8_t*>("\r\n"), 2);
    std::vector<uint8_t> pixels(size_t(text_screen::width) * text_screen::height, 0xEE);
    t.render(pixels.data(), font_table);
    int wrong = 0, lit = 0;
    for (int y = 0; y < text_screen::height; ++y)
        for (int x = 0; x < text_screen::width; ++x) {
            uint8_t glyph = t.cell(x / 8, y / 16);
            bool on = font_table[glyph * 16 + y % 16] & (0x80 >> (x % 8));
            uint8_t want = on ? text_screen::foreground : text_screen::background;
            wrong += pixels[size_t(y) * text_screen::width + x] != want;
            lit += on;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(lit, 20);  // 'A' and the o with double acute: not an empty screen
    // Light grey on black, as colour 7 of the text mode.
    const uint8_t* pal = text_screen::palette();
    EXPECT_EQ(pal[0] + pal[1] + pal[2], 0);
    EXPECT_EQ(pal[3 * text_screen::foreground], 42);
    EXPECT_EQ(pal[3 * text_screen::foreground + 1], 42);
    EXPECT_EQ(pal[3 * text_screen::foreground + 2], 42);
}

}  // namespace
