// SPDX-License-Identifier: MIT
// Every clickable rectangle of the reader and the contents menu, clicked one
// pixel inside and one pixel outside each of its edges.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "content/book_data.h"
#include "content/export.h"
#include "platform/kit.h"
#include "platform/surface.h"
#include "screen/input.h"
#include "screen/palette.h"
#include "tests/harness.h"
#include "views/menu.h"
#include "views/reader.h"

namespace {

// A click position is the tip of the pointer's shape, which the pointer's x
// decides; the pointer position that clicks at (cx, cy), if the program's
// range (x 0..630, y 0..460) has one.
bool pointer_for(int cx, int cy, int& x, int& y) {
    if (cx <= 19) x = cx - 1, y = cy - 4;
    else if (cx <= 623) x = cx - 2, y = cy - 1;
    else x = cx - 14, y = cy - 4;
    int back_x = x <= 18 ? x + 1 : x <= 621 ? x + 2 : x + 14;
    return back_x == cx && 0 <= x && x <= 630 && 0 <= y && y <= 460;
}

struct rectangle {
    const char* name;
    int button;  // 1 left, 2 right
    int x1, x2, y1, y2;
};

// Clicks just inside and just outside each edge, halfway along the other axis.
struct probe {
    int cx, cy;
    bool inside;
    const char* edge;
};
std::vector<probe> probes(const rectangle& r) {
    int mx = (r.x1 + r.x2) / 2, my = (r.y1 + r.y2) / 2;
    return {{r.x1, my, true, "left"},   {r.x1 - 1, my, false, "left"},   {r.x2, my, true, "right"},
            {r.x2 + 1, my, false, "right"}, {mx, r.y1, true, "top"},        {mx, r.y1 - 1, false, "top"},
            {mx, r.y2, true, "bottom"}, {mx, r.y2 + 1, false, "bottom"}};
}

// The screen as the run left it: at rest after its last line.
std::vector<uint8_t> final_screen() {
    return std::vector<uint8_t>(platform::screen(), platform::screen() + platform::screen_bytes);
}

std::string click_line(int x, int y, int button) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + (button == 2 ? " right" : "") + "\n";
}

void set_mouse() {
    mouse_present = mouse_reset();
    mouse_set_x_range(0, 630);
    mouse_set_y_range(0, 460);
}

// ---- the reader -------------------------------------------------------------

// Seven one-letter pages; the reader starts on page 3 so that every button
// has something to do.
const char seven_pages[] = "A\xEF" "B\xEF" "C\xEF" "D\xEF" "E\xEF" "F\xEF" "G\x1A";
int reader_returned = 0;

run_result read_and_click(const std::string& click) {
    reader_returned = 0;
    return run_in_folder("key down\nkey down\n" + click + "move 300 5\n", [] {
        set_mode_640x480();
        black_palette();
        set_ui_palette();
        set_mouse();
        text_counter = 1;
        read_article(reinterpret_cast<const uint8_t*>(seven_pages), sizeof seven_pages - 1, 15, 40);
        reader_returned = 1;
        exit_program(7);
    });
}

// What a click did, as the reader sees it.
std::string reader_outcome(const run_result& r, const std::vector<uint8_t>& before) {
    if (reader_returned) return "back";
    if (r.result.status != 3) return "ended " + std::to_string(r.result.status);
    if (r.exists("LM#031.txt")) return "save";
    auto after = final_screen();
    std::string counter = page_counter(after);
    if (counter == "1/6") return "info";
    if (counter != "3/7") return "page " + counter;
    return after == before ? "nothing" : "help";
}

TEST(HotSpots, ReaderRectanglesActOnTheirEdgesAndNotOnePixelOutside) {
    const struct {
        rectangle r;
        const char* outcome;
    } cases[] = {
        {{"next page", 1, 12, 31, 447, 466}, "page 4/7"},
        {{"last page", 2, 12, 31, 447, 466}, "page 7/7"},
        {{"previous page", 1, 80, 99, 448, 467}, "page 2/7"},
        {{"first page", 2, 80, 99, 448, 467}, "page 1/7"},
        {{"back", 1, 151, 171, 446, 467}, "back"},
        {{"save", 1, 224, 244, 447, 467}, "save"},
        {{"help", 1, 392, 412, 445, 466}, "help"},
        {{"info page", 1, 499, 519, 445, 466}, "info"},
        {{"exit", 1, 606, 626, 445, 466}, "ended 0"},
        {{"right strip", 1, 624, 99999, 31, 439}, "page 4/7"},
        {{"left strip", 1, -99999, 5, 31, 439}, "page 2/7"},
    };
    read_and_click("");
    const auto before = final_screen();
    for (const auto& c : cases) {
        for (const probe& p : probes(c.r)) {
            int x, y;
            if (!pointer_for(p.cx, p.cy, x, y)) continue;  // no pointer position clicks there
            run_result r = read_and_click(click_line(x, y, c.r.button));
            std::string got = reader_outcome(r, before);
            if (p.inside)
                EXPECT_EQ(got, c.outcome) << c.r.name << ", " << p.edge << " edge, click at " << p.cx << "," << p.cy;
            else
                EXPECT_NE(got, c.outcome) << c.r.name << ", past the " << p.edge << " edge, click at " << p.cx
                                          << "," << p.cy;
        }
    }
}

// ---- the contents menu ------------------------------------------------------

int menu_returned = 0;
int16_t menu_start = 0, menu_result = 0;

run_result menu_and_click(int16_t start, const std::string& click) {
    menu_returned = 0;
    menu_start = start;
    return run_in_folder(click + "move 300 5\n", [] {
        set_mode_640x480();
        black_palette();
        set_ui_palette();
        set_mouse();
        menu_result = run_menu(menu_lines, menu_start, menu_layout{24, 24, 152, 48, 8, 0, 1});
        menu_returned = 1;
        exit_program(7);
    });
}

std::string menu_outcome(const run_result& r, const std::vector<uint8_t>& before, const std::string& start_counter) {
    if (menu_returned) return menu_result < 0 ? "back" : "line " + std::to_string(menu_result);
    if (r.result.status != 3) return "ended " + std::to_string(r.result.status);
    auto after = final_screen();
    std::string counter = page_counter(after);
    if (counter == "1/6") return "info";
    if (counter != start_counter) return "page " + counter;
    return after == before ? "nothing" : "help";
}

TEST(HotSpots, MenuRectanglesActOnTheirEdgesAndNotOnePixelOutside) {
    const struct {
        int16_t start;  // the selection the menu starts with
        rectangle r;
        const char* outcome;
    } cases[] = {
        // From page 3, so that each page button leads somewhere else.
        {51, {"next page", 1, 12, 31, 448, 466}, "page 4/9"},
        {51, {"last page", 2, 12, 31, 448, 466}, "page 9/9"},
        {51, {"previous page", 1, 80, 99, 447, 467}, "page 2/9"},
        {51, {"first page", 2, 80, 99, 447, 467}, "page 1/9"},
        {51, {"back", 1, 151, 171, 446, 467}, "back"},
        {51, {"help", 1, 392, 412, 445, 466}, "help"},
        {51, {"info page", 1, 499, 519, 445, 466}, "info"},
        {51, {"exit", 1, 606, 626, 445, 466}, "ended 0"},
        {51, {"right strip", 1, 624, 99999, 31, 439}, "page 4/9"},
        {51, {"left strip", 1, -99999, 5, 31, 439}, "page 2/9"},
        // The lines of page 1: the list's top edge is row 0's, its bottom
        // edge row 23's; left of x 153 nothing, right of x 623 the strip.
        {0, {"row 0", 1, 153, 623, 49, 63}, "line 0"},
        {0, {"row 23", 1, 153, 623, 416, 431}, "line 23"},
    };
    for (const auto& c : cases) {
        std::string start_counter = std::to_string(c.start / 24 + 1) + "/9";
        menu_and_click(c.start, "");
        const auto before = final_screen();
        for (const probe& p : probes(c.r)) {
            int x, y;
            if (!pointer_for(p.cx, p.cy, x, y)) continue;
            run_result r = menu_and_click(c.start, click_line(x, y, c.r.button));
            std::string got = menu_outcome(r, before, start_counter);
            if (p.inside)
                EXPECT_EQ(got, c.outcome) << c.r.name << ", " << p.edge << " edge, click at " << p.cx << "," << p.cy;
            else
                EXPECT_NE(got, c.outcome) << c.r.name << ", past the " << p.edge << " edge, click at " << p.cx
                                          << "," << p.cy;
        }
    }
}

}  // namespace

namespace {

TEST(HotSpots, MenuLinesOpenOnlyInsideTheRowsOnAPagePastTheFirst) {
    // The rows answer clicks in x 153..623, y 49..431. On a page whose
    // first, middle and last rows, and the next page's first line, could all
    // be opened, a click one pixel inside an edge opens the line under it and
    // one pixel outside opens none.
    auto selectable = [](int line) { return std::strchr(menu_lines[line], '\xEE') == nullptr; };
    int page = -1;
    for (int p = 1; p < 8 && page < 0; ++p)
        if (selectable(24 * p) && selectable(24 * p + 12) && selectable(24 * p + 23) && selectable(24 * p + 24))
            page = p;
    ASSERT_GE(page, 0) << "no page to try the edges on";
    const int16_t start = static_cast<int16_t>(24 * page);
    const std::string start_counter = std::to_string(page + 1) + "/9";
    const rectangle rows{"the rows", 1, 153, 623, 49, 431};
    menu_and_click(start, "");
    const auto before = final_screen();
    for (const probe& p : probes(rows)) {
        int x, y;
        if (!pointer_for(p.cx, p.cy, x, y)) continue;  // right of 623 the next click x is 636
        std::string got = menu_outcome(menu_and_click(start, click_line(x, y, 1)), before, start_counter);
        if (p.inside)
            EXPECT_EQ(got, "line " + std::to_string(start + (p.cy - 48) / 16))
                << p.edge << " edge, click at " << p.cx << "," << p.cy;
        else
            EXPECT_NE(got.substr(0, 5), "line ") << "past the " << p.edge << " edge, click at " << p.cx << ","
                                                 << p.cy << ": " << got;
    }
}

}  // namespace
