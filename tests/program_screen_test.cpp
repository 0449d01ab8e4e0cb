// SPDX-License-Identifier: MIT
// Text drawing, palettes and the input wait, each run alone on the headless backend.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kit.h"
#include "screen/input.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "tests/harness.h"

namespace {

// Loads the black palette before the interface colours, so the second call's entries are the ones
// left standing. The text tests below start from this state and then fill the screen with colour
// 9, which tells untouched pixels from ones painted 0.
void enter_graphics() {
    set_mode_640x480();
    black_palette();
    set_ui_palette();
}

TEST(Text, GlyphRowsAndBackground) {
    run_result r = run_in_folder("dump d\nkey x\n", [] {
        enter_graphics();
        fill_box(1, 9, 0, 0, 639, 479);
        // Background -1 leaves the unset pixels alone. Row 1 of this glyph is 0x1B, so columns 3,
        // 4, 6 and 7 turn to colour 1 while the other four keep the 9.
        draw_glyph(0x93, 0, 0, 1, -1);       // o double acute, no background
        draw_glyph('/', 316, 453, 3, 0);     // the counter's slash over colour 0
        draw_glyph(0x20, 100, 100, 1, -1);   // blank glyphs change nothing...
        draw_glyph(0xFF, 108, 100, 1, -1);
        draw_glyph(0x00, 116, 100, 1, 0);    // ...but a background does
        read_key();
        exit_program(0);
    }, false);
    auto s = r.screen("d");
    // The bitmap is written out here instead of being read from font_table, so a wrong table entry
    // for this glyph cannot pass unseen.
    const uint8_t o_double_acute[16] = {0x00, 0x1B, 0x36, 0x6C, 0x00, 0x7C, 0xC6, 0xC6,
                                        0xC6, 0xC6, 0xC6, 0x7C, 0x00, 0x00, 0x00, 0x00};
    for (int row = 0; row < 16; ++row)
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(pixel(s, k, row), (o_double_acute[row] & (0x80 >> k)) ? 1 : 9) << row << "," << k;
    for (int row = 0; row < 16; ++row)
        for (int k = 0; k < 8; ++k) {
            // A glyph takes 16 bytes, one a row, with the leftmost pixel in the top bit. '/' is
            // 47, so its rows start at byte 752.
            bool set = font_table[16 * '/' + row] & (0x80 >> k);
            EXPECT_EQ(pixel(s, 316 + k, 453 + row), set ? 3 : 0);
            EXPECT_EQ(pixel(s, 100 + k, 100 + row), 9);
            EXPECT_EQ(pixel(s, 108 + k, 100 + row), 9);
            EXPECT_EQ(pixel(s, 116 + k, 100 + row), 0);
        }
}

TEST(Text, MarkersTakeNoRoomAndFillPaintsSpaces) {
    run_result r = run_in_folder("dump d\nkey x\n", [] {
        enter_graphics();
        fill_box(1, 9, 0, 0, 639, 479);
        draw_text("\xEE\xEF\xEE", 0, 0, 1, 0, 1);  // nothing at all
        // The literal is split because A is a hex digit: written in one piece, "\xEEA" would be
        // read as a single escape.
        draw_text("\xEE" "A", 0, 20, 1, 0, 0);     // 'A' at x itself
        // Cells are 8 pixels wide and the space is the second character, so its cell covers x 8 to
        // 15.
        draw_text("a b", 0, 40, 1, 0, 1);          // the space's cell goes black
        draw_text("a b", 0, 60, 1, 0, 0);          // left as it was
        draw_text("", 0, 80, 1, 0, 1);
        read_key();
        exit_program(0);
    }, false);
    auto s = r.screen("d");
    // True only when all 128 pixels of the 8 by 16 cell hold v.
    auto cell_is = [&](int x, int y, uint8_t v) {
        for (int row = 0; row < 16; ++row)
            for (int k = 0; k < 8; ++k)
                if (pixel(s, x + k, y + row) != v) return false;
        return true;
    };
    EXPECT_TRUE(cell_is(0, 0, 9));
    EXPECT_TRUE(cell_is(8, 0, 9));
    // If the font's 'A' were blank, the loop would expect plain 9 everywhere and prove nothing;
    // this flag demands at least one set bit.
    bool a_at_0 = false;
    for (int row = 0; row < 16; ++row)
        for (int k = 0; k < 8; ++k) {
            bool set = font_table[16 * 'A' + row] & (0x80 >> k);
            a_at_0 |= set;
            EXPECT_EQ(pixel(s, k, 20 + row), set ? 1 : 9);
        }
    EXPECT_TRUE(a_at_0);
    EXPECT_TRUE(cell_is(8, 40, 0));
    EXPECT_TRUE(cell_is(8, 60, 9));
    EXPECT_FALSE(cell_is(16, 40, 9));  // "b" drawn after the space
    EXPECT_TRUE(cell_is(0, 80, 9));
}

TEST(Palette, RoutinesSetTheirEntriesOnly) {
    run_result r = run_in_folder("dump ui\nkey x\ndump pic\nkey x\ndump work\nkey x\n", [] {
        set_mode_640x480();
        uint8_t grey[768];
        // Every component starts at 20, a value found in neither the interface colours nor black,
        // so an entry that a routine left alone can be told from one it wrote.
        std::memset(grey, 20, sizeof grey);
        load_palette(grey, 0, 255);
        set_ui_palette();
        read_key();
        black_picture_palette();
        read_key();
        fill_box(1, 7, 0, 0, 639, 479);
        clear_work_area();
        read_key();
        exit_program(0);
    }, false);
    auto ui = r.dac("ui");
    const std::vector<uint8_t> expected_ui = {0, 0, 0, 31, 38, 42, 62, 58, 6, 4, 32, 32, 31, 38, 42, 62, 58, 6};
    EXPECT_EQ(std::vector<uint8_t>(ui.begin(), ui.begin() + 18), expected_ui);
    // Six entries of three components fill bytes 0 to 17. Byte 18 opens entry 6 and must still
    // hold the 20 loaded earlier.
    EXPECT_EQ(ui[18], 20);
    auto pic = r.dac("pic");
    EXPECT_EQ(std::vector<uint8_t>(pic.begin(), pic.begin() + 18), expected_ui);
    for (int i = 18; i < 768; ++i) ASSERT_EQ(pic[i], 0);
    auto work = r.screen("work");
    // These two are opposite corners of the cleared area, both inside it: x 15 to 623, y 40 to
    // 438. The loop below probes one pixel beyond each side, then a point well below and one well
    // above.
    EXPECT_EQ(pixel(work, 15, 40), 0);
    EXPECT_EQ(pixel(work, 623, 438), 0);
    for (auto xy : {std::pair<int, int>{14, 40}, {15, 39}, {624, 438}, {623, 439}, {300, 453}, {200, 12}})
        EXPECT_EQ(pixel(work, xy.first, xy.second), 7);
}

// The wait's results, for the checks below.
uint16_t event;
// one_wait writes these and the tests read them after run_in_folder returns. They keep the last
// run's values, so check them before starting another run.
int16_t cx, cy;

void one_wait() {
    set_mode_640x480();
    // Set before the wait, as the other input tests do; the "mouse off" run goes through this same
    // line.
    mouse_present = mouse_reset();
    mouse_set_x_range(0, 630);
    mouse_set_y_range(0, 460);
    event = wait_input();
    // The click position is copied out before exit_program, since nothing after that call is
    // relied on to run.
    cx = click_x;
    cy = click_y;
    exit_program(0);
}

TEST(InputWait, ClickPositionsFollowThePointersXRanges) {
    struct click_case {
        const char* script;
        uint16_t event;
        int16_t x, y;
    };
    // The offset added depends on the pointer's x. Up to 18 it is (1, 4), from 19 to 621 it is (2,
    // 1), and from 622 it is (14, 4). So 700,900 is first clamped to 630,460 and then gives
    // 644,464.
    const click_case cases[] = {
        {"click 100 200", 1, 102, 201}, {"click 100 200 right", 2, 102, 201}, {"click 10 200", 1, 11, 204},
        {"click 18 50", 1, 19, 54},     {"click 19 50", 1, 21, 51},           {"click 621 50", 1, 623, 51},
        {"click 622 300", 1, 636, 304}, {"click 626 100", 1, 640, 104},       {"click 2 100", 1, 3, 104},
        {"click 700 900", 1, 644, 464},  // clamped to the range first
        {"click 300 300 middle", 4, 302, 301},
    };
    for (const auto& c : cases) {
        run_result r = run_in_folder(std::string(c.script) + "\n", one_wait, false);
        EXPECT_EQ(r.result.status, 0) << c.script;
        EXPECT_EQ(event, c.event) << c.script;
        EXPECT_EQ(cx, c.x) << c.script;
        EXPECT_EQ(cy, c.y) << c.script;
    }
}

TEST(InputWait, KeysGiveTheirCodesAndWinOverAHeldButton) {
    struct key_case {
        const char* script;
        uint16_t code;
    };
    // Special keys and characters share one number range: up and 'H' both give 72, F10 and 'D'
    // both 68. A 0 byte is not returned itself; the byte after it is, as the 81 shows.
    const key_case cases[] = {
        {"key up", 72},     {"key H", 72},       {"key f10", 68}, {"key D", 68},      {"key f1", 59},
        {"key ;", 59},      {"key ctrl-a", 1},   {"key del", 83}, {"key alt-f2", 105}, {"key enter", 13},
        {"byte 0\nbyte 81", 81},
        {"move 100 100\npress left\nkey x\nrelease left", 'x'},
    };
    for (const auto& c : cases) {
        run_result r = run_in_folder(std::string(c.script) + "\n", one_wait, false);
        EXPECT_EQ(event, c.code) << c.script;
        // Ctrl-A gives 1, just as a left click does, so the zero position is what shows that a key
        // ended the wait.
        EXPECT_EQ(cx, 0) << c.script;
        EXPECT_EQ(cy, 0) << c.script;
    }
    // Without a driver only keys count.
    run_result r = run_in_folder("mouse off\nkey s\n", one_wait, false);
    EXPECT_EQ(event, 's');
}

TEST(InputWait, PointerShapesAndTheirErasure) {
    struct shape_case {
        int x, y, shape;
    };
    // The rows fit one rule: for y from 31 to 439, x up to 5 gives the left shape and x from 624
    // the right one; anywhere else it is the arrow.
    const shape_case cases[] = {
        {100, 200, shape_arrow}, {626, 100, shape_right}, {626, 450, shape_arrow}, {2, 100, shape_left},
        {2, 10, shape_arrow},    {626, 445, shape_arrow}, {3, 30, shape_arrow},
        // One pixel either side of the strips' edges.
        {623, 100, shape_arrow}, {624, 100, shape_right}, {5, 100, shape_left},  {6, 100, shape_arrow},
        {626, 31, shape_right},  {626, 439, shape_right}, {626, 440, shape_arrow},
    };
    for (const auto& c : cases) {
        // The dump comes before the key, so it catches the pointer while the wait is still on. The
        // key then ends the wait and lets the program look for leftovers.
        std::string script = "move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\ndump d\nkey x\n";
        run_result r = run_in_folder(script, [] {
            set_mode_640x480();
            mouse_present = mouse_reset();
            mouse_set_x_range(0, 630);
            mouse_set_y_range(0, 460);
            wait_input();
            // Everything the wait drew is gone again.
            for (int16_t y = 0; y < 480; ++y)
                for (int16_t x = 0; x < 640; ++x)
                    if (get_pixel(x, y) != 0) exit_program(1);
            exit_program(0);
        }, false);
        EXPECT_EQ(r.result.status, 0) << c.x << "," << c.y;
        auto s = r.screen("d");
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 16 && c.x + col < 640; ++col) {
                // Shape rows are 16 bits wide with the leftmost pixel in 0x8000. At x 626 only
                // columns 0 to 13 are on the screen, hence the loop's second bound.
                bool set = pointer_shapes[c.shape][row] & (0x8000 >> col);
                ASSERT_EQ(pixel(s, c.x + col, c.y + row), set ? 2 : 0) << c.x << "," << c.y << " " << row << "," << col;
            }
    }
}

TEST(HotSpots, FirstMatchingRuleWins) {
    // Box edges belong to the box: 10,20 hits the first rule, while 21,20 falls through to the
    // wide third one. With no match the event comes back unchanged, as 2 does at 50,50.
    const hot_spot rules[] = {{1, {10, 10, 20, 20}, 81}, {2, {10, 10, 20, 20}, 79}, {1, {0, 0, 100, 100}, 27}};
    struct c {
        uint8_t event;
        int16_t x, y;
        uint8_t result;
    };
    for (const c& t : {c{1, 10, 20, 81}, c{1, 21, 20, 27}, c{2, 15, 15, 79}, c{2, 50, 50, 2}, c{1, 101, 5, 1},
                       c{4, 15, 15, 4}}) {
        // The rules read the position from these globals, so they are set by hand here in place of
        // a wait.
        click_x = t.x;
        click_y = t.y;
        EXPECT_EQ(apply_hot_spots(t.event, rules, 3), t.result);
    }
}

}  // namespace

namespace {

TEST(InputWait, AfterAClickOfAnyButtonThePointerIsBackAtRest) {
    // A program that ignores clicks, as the reader ignores the middle button:
    // once the click is over, the next wait rests with the arrow drawn.
    for (const char* button : {"left", "right", "middle"}) {
        std::string script = std::string("move 300 200\nclick 300 200 ") + button + "\ndump d\n";
        run_result r = run_in_folder(script, [] {
            set_mode_640x480();
            mouse_present = mouse_reset();
            for (;;) wait_input();
        }, false);
        // The program loops without ever calling exit_program, so this status does not come from
        // the lambda.
        EXPECT_EQ(r.result.status, 3) << button;
        auto s = r.screen("d");
        // Wrong pixels are counted so that a bad picture gives one failure per button instead of
        // up to 160.
        int wrong = 0;
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 16; ++col)
                wrong += pixel(s, 300 + col, 200 + row) !=
                         ((pointer_shapes[shape_arrow][row] & (0x8000 >> col)) ? 2 : 0);
        EXPECT_EQ(wrong, 0) << button;
    }
}

}  // namespace

namespace {

TEST(InputWait, TheClickMarkShowsWhileHeldOnlyBetweenTheEdgeStrips) {
    // With the pointer at 3 < x < 624 the click mark stands at the pointer
    // while the button is held; nearer either edge nothing is shown.
    const struct {
        // The left limit is not the resting pointer's: at x 4 that one has the left shape, yet the
        // click mark is shown.
        int x;
        bool mark;
    } cases[] = {{3, false}, {4, true}, {623, true}, {624, false}};
    for (const auto& c : cases) {
        std::string at = std::to_string(c.x) + " 200";
        // The dump stands between press and release, so the wait must still be running while the
        // button is down.
        run_result r = run_in_folder("move " + at + "\npress left\ndump held\nrelease left\n", one_wait, false);
        EXPECT_EQ(r.result.status, 0) << at;
        EXPECT_EQ(event, 1) << at;
        auto s = r.screen("held");
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                int row = y - 200, col = x - c.x;
                // The range tests come first because row and col are negative above and left of
                // the pointer, and would index outside the shape.
                bool drawn = c.mark && row >= 0 && row < 10 && col >= 0 && col < 16 &&
                             (pointer_shapes[shape_click][row] & (0x8000 >> col));
                wrong += pixel(s, x, y) != (drawn ? 2 : 0);
            }
        EXPECT_EQ(wrong, 0) << at;
    }
}

}  // namespace
