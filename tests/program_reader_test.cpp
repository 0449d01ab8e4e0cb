// SPDX-License-Identifier: MIT
// The reader on hand-made texts: colours, paging both ways, coming back from
// help and info, and a counter wider than two digits.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "app/app.h"
#include "content/book_data.h"
#include "content/content.h"
#include "platform/kit.h"
#include "platform/surface.h"
#include "screen/input.h"
#include "screen/palette.h"
#include "screen/ui.h"
#include "tests/harness.h"
#include "views/reader.h"

namespace {

std::string the_text;

// The reader alone on a blank screen, the text's glyphs from (15, 40).
run_result read(const std::string& text, const std::string& script) {
    the_text = text;
    return run_in_folder(script, [] {
        set_mode_640x480();
        black_palette();
        set_ui_palette();
        mouse_present = mouse_reset();
        read_article(reinterpret_cast<const uint8_t*>(the_text.data()), static_cast<uint16_t>(the_text.size()), 15,
                     40);
        exit_program(0);
    });
}

// The work area's pixels: what the page shows, without the counter.
std::vector<uint8_t> page_shown(const std::vector<uint8_t>& screen) {
    std::vector<uint8_t> out;
    for (int y = work_area.y1; y <= work_area.y2; ++y)
        out.insert(out.end(), screen.begin() + y * 640 + work_area.x1, screen.begin() + y * 640 + work_area.x2 + 1);
    return out;
}

// The counter read over every cell it may use: numbers of up to five digits.
std::string wide_counter(const std::vector<uint8_t>& screen) {
    return glyphs_at(screen, 276, 454, 5, 3) + glyphs_at(screen, 316, 453, 1, 3, 0x7F) +
           glyphs_at(screen, 324, 454, 5, 3);
}

// Colour-3 pixels anywhere along the bottom bar, where the counter lives.
int counter_pixels(const std::vector<uint8_t>& screen) {
    int n = 0;
    for (int y = 440; y < 480; ++y)
        for (int x = 0; x < 640; ++x) n += pixel(screen, x, y) == 3;
    return n;
}

std::string repeat(const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += line;
    return s;
}

// Pages of 4, 0, 1, 2, 3, 5 and 6 bytes; the last byte is only counted.
const std::string short_pages = "AAAA\xEF\xEF" "B\xEF" "CC\xEF" "DDD\xEF" "EEEEE\xEF" "FFFFFF\x1A";
constexpr int short_pages_total = 7;

TEST(ReaderColours, AHighlightIsColourFiveAndTheWordsBesideItColourFour) {
    // "ab", then "cd" highlighted, then "ef" on the same line; "gh" highlighted
    // on the next line and "ij" after it.
    run_result r = read("ab \xF4" "cd\xF5 ef\n\xF4gh\xF5ij\x1A", "mouse off\ndump d\nkey esc\n");
    ASSERT_EQ(r.result.status, 0);
    auto s = r.screen("d");
    struct cell {
        int x, y;
        uint8_t colour;
    };
    const cell cells[] = {
        {15, 40, 4}, {23, 40, 4}, {39, 40, 5}, {47, 40, 5}, {63, 40, 4}, {71, 40, 4},
        {15, 56, 5}, {23, 56, 5}, {31, 56, 4}, {39, 56, 4},
    };
    for (const cell& c : cells) {
        int lit = 0, other = 0;
        for (int y = c.y; y < c.y + 16; ++y)
            for (int x = c.x; x < c.x + 8; ++x) {
                uint8_t v = pixel(s, x, y);
                lit += v == c.colour;
                other += v != 0 && v != c.colour;
            }
        EXPECT_GT(lit, 10) << c.x << "," << c.y;
        EXPECT_EQ(other, 0) << c.x << "," << c.y;
    }
    // The two colours are told apart by the palette: body blue-grey, highlight yellow.
    auto dac = r.dac("d");
    EXPECT_EQ(std::vector<uint8_t>(dac.begin() + 12, dac.begin() + 18),
              (std::vector<uint8_t>{31, 38, 42, 62, 58, 6}));
}

TEST(ReaderPaging, EveryWayBackShowsWhatPagingForwardShowed) {
    // Reached forward with Down from the first page, every page must look the
    // same when reached backwards from the last page by each of the ways back.
    struct way {
        const char* name;
        const char* step;
    };
    const way ways[] = {
        {"Up", "key up\n"},
        {"Left", "key left\n"},
        {"previous-page button", "click 90 450\n"},
        {"left strip", "click 2 200\n"},
    };
    for (int page = 1; page <= short_pages_total; ++page) {
        std::string forward = "mouse off\n" + repeat("key down\n", page - 1) + "dump p\n";
        run_result f = read(short_pages, forward);
        auto expected = f.screen("p");
        ASSERT_EQ(wide_counter(expected), std::to_string(page) + "/7");
        for (const way& w : ways) {
            std::string back = "key end\n" + repeat(w.step, short_pages_total - page) + "move 300 5\ndump p\n";
            run_result b = read(short_pages, back);
            auto got = b.screen("p");
            EXPECT_EQ(wide_counter(got), std::to_string(page) + "/7") << w.name << ", page " << page;
            EXPECT_TRUE(page_shown(got) == page_shown(expected)) << w.name << ", page " << page;
        }
    }
    // Home and the first-page button come back to the first page from anywhere.
    auto first = page_shown(read(short_pages, "mouse off\ndump p\n").screen("p"));
    for (const char* s : {"key end\nkey up\nkey home\n", "key down\nkey down\nkey down\nclick 90 450 right\n"}) {
        auto got = read(short_pages, std::string(s) + "move 300 5\ndump p\n").screen("p");
        EXPECT_EQ(wide_counter(got), "1/7") << s;
        EXPECT_TRUE(page_shown(got) == first) << s;
    }
}

TEST(ReaderPaging, BackFromHelpOrInfoShowsThePageThatWasShown) {
    const char* ways[] = {"key f1\nkey x\n", "key i\nkey esc\n"};
    for (int page = 1; page <= short_pages_total; ++page) {
        std::string to_page = "mouse off\n" + repeat("key down\n", page - 1);
        for (const char* w : ways) {
            run_result r = read(short_pages, to_page + "dump before\n" + w + "dump after\n");
            EXPECT_EQ(wide_counter(r.screen("after")), std::to_string(page) + "/7") << w << "page " << page;
            EXPECT_TRUE(r.screen("after") == r.screen("before")) << w << "page " << page;
        }
    }
}

TEST(ReaderCounter, EveryDigitOfAWideCounterIsCleared) {
    // 123 pages of one letter each.
    const std::string text = repeat("x\xEF", 122) + "x\x1A";
    struct step {
        const char* keys;
        const char* counter;
    };
    const step steps[] = {
        {"", "1/123"},
        {"key end\n", "123/123"},
        {"key end\nkey home\n", "1/123"},
        {"key end\nkey up\n", "122/123"},
        {"key end\nkey home\nkey end\n", "123/123"},
    };
    for (const step& s : steps) {
        run_result r = read(text, std::string("mouse off\n") + s.keys + "dump p\n");
        EXPECT_EQ(wide_counter(r.screen("p")), s.counter) << s.keys;
    }
    // From page 100 down to two digits.
    std::string to_100 = "mouse off\n" + repeat("key down\n", 99);
    run_result r = read(text, to_100 + "dump hundred\nkey up\ndump p\n");
    EXPECT_EQ(wide_counter(r.screen("hundred")), "100/123");
    EXPECT_EQ(wide_counter(r.screen("p")), "99/123");
    // Back from help and info, and after Esc nothing of the counter is left.
    run_result back = read(text, "mouse off\nkey end\nkey f1\nkey x\ndump help\nkey i\nkey esc\ndump info\n");
    EXPECT_EQ(wide_counter(back.screen("help")), "123/123");
    EXPECT_EQ(wide_counter(back.screen("info")), "123/123");
    the_text = text;
    run_result left = run_in_folder("mouse off\nkey end\nkey esc\ndump d\n", [] {
        set_mode_640x480();
        set_ui_palette();
        read_article(reinterpret_cast<const uint8_t*>(the_text.data()), static_cast<uint16_t>(the_text.size()), 15,
                     40);
        read_key();
        exit_program(0);
    });
    EXPECT_EQ(counter_pixels(left.screen("d")), 0);
}

}  // namespace

namespace {

// The screen at each palette load and each wait: the work area and the DAC
// values of entries 4 and 5, the reader's two text colours.
struct moment {
    bool rest;
    std::vector<uint8_t> work;
    std::vector<uint8_t> text_colours;
};
std::vector<moment> moments;

void note_moment(bool rest) {
    std::vector<uint8_t> screen(platform::screen(), platform::screen() + platform::screen_bytes);
    moments.push_back({rest, page_shown(screen), {platform::dac() + 12, platform::dac() + 18}});
}

TEST(ReaderColours, APageIsDrawnInBlackAndShownWholeOnEveryWayThere) {
    // Each page drawing is the palette loads between two waits: the first
    // blacks entries 4 and 5 before anything of the page is drawn, they stay
    // black, and the last one gives their colours back over the whole page.
    const char* const drawings[] = {"the first page", "Down", "Down",      "Up",           "Home",
                                    "End",            "back from help", "the info page", "back from info"};
    the_text = short_pages;
    moments.clear();
    run_result r = run_in_folder("mouse off\nkey down\nkey down\nkey up\nkey home\nkey end\nkey f1\nkey x\n"
                                 "key i\nkey esc\n",
                                 [] {
                                     set_mode_640x480();
                                     black_palette();
                                     set_ui_palette();
                                     mouse_present = mouse_reset();
                                     run_watch w;
                                     w.palette_loaded = [] { note_moment(false); };
                                     w.rest = [] { note_moment(true); };
                                     watch_run(w);
                                     note_moment(true);  // what the reader starts on
                                     read_article(reinterpret_cast<const uint8_t*>(the_text.data()),
                                                  static_cast<uint16_t>(the_text.size()), 15, 40);
                                     exit_program(0);
                                 });
    ASSERT_EQ(r.result.status, 3);
    const std::vector<uint8_t> black(6, 0), colours = {31, 38, 42, 62, 58, 6};
    size_t drawing = 0;
    const moment* last_rest = &moments[0];
    for (size_t i = 1; i < moments.size();) {
        size_t j = i;
        while (j < moments.size() && !moments[j].rest) ++j;
        if (j > i) {
            const char* what = drawing < std::size(drawings) ? drawings[drawing] : "a drawing too many";
            ++drawing;
            const moment& dark = moments[i];
            const moment& shown = moments[j - 1];
            EXPECT_EQ(dark.text_colours, black) << what << ": not black before the page";
            size_t drawn_before = 0;
            for (size_t k = 0; k < dark.work.size(); ++k)
                drawn_before += dark.work[k] != 0 && dark.work[k] != last_rest->work[k];
            EXPECT_EQ(drawn_before, 0u) << what << ": pixels of the page were drawn before it went black";
            for (size_t k = i + 1; k + 1 < j; ++k)
                EXPECT_EQ(moments[k].text_colours, black) << what << ": shown before the page was complete";
            EXPECT_EQ(shown.text_colours, colours) << what;
            ASSERT_LT(j, moments.size());
            EXPECT_TRUE(shown.work == moments[j].work) << what << ": the page was not complete when shown";
        }
        if (j < moments.size()) last_rest = &moments[j];
        i = j + 1;
    }
    EXPECT_EQ(drawing, std::size(drawings));
}

// Text item 0 of a small content file, as the main loop reads it with the
// byte that follows it.
std::vector<uint8_t> the_file;

run_result open_first_text(const std::string& item, uint8_t after, const std::string& keys) {
    the_file.assign(text_item_offset(0), 0);
    std::string padded = item;
    padded.resize(size_table[0], ' ');
    the_file.insert(the_file.end(), padded.begin(), padded.end());
    the_file.push_back(after);
    return run_in_folder("mouse off\nkey enter\n" + keys + "dump p\n", [] {
        set_mode_640x480();
        black_palette();
        set_ui_palette();
        mouse_present = mouse_reset();
        run_main_loop();
    }, false, {{"lumen#3.exe", the_file}});
}

TEST(ReaderCounter, ThePageCountNamesThePagesDownAndEndReach) {
    // Pages "1" and "2"; the digit at the top left tells which page is shown.
    // A page break just past the item (a damaged file) adds no page; one at
    // the item's own end does: an empty last page.
    struct step {
        const char* ending;  // what the item ends with, after page 2's padding
        uint8_t after;       // the byte past the item
        const char* keys;
        const char* counter;
        const char* shown;
    };
    const step steps[] = {
        {"", 0xEF, "", "1/2", "1"},
        {"", 0xEF, "key down\n", "2/2", "2"},
        {"", 0xEF, "key down\nkey down\n", "2/2", "2"},
        {"", 0xEF, "key end\n", "2/2", "2"},
        {"", 0xEF, "key end\nkey up\n", "1/2", "1"},
        {"", 0xEF, "key down\nkey down\nkey up\n", "1/2", "1"},
        {"", ' ', "key end\n", "2/2", "2"},
        {"\xEF", ' ', "", "1/3", "1"},
        {"\xEF", ' ', "key end\n", "3/3", ""},
        {"\xEF", ' ', "key end\nkey up\n", "2/3", "2"},
    };
    ASSERT_GT(size_table[0], 8u);
    for (const step& s : steps) {
        std::string item = "1\xEF" "2";
        item.resize(size_table[0] - std::string(s.ending).size(), ' ');
        item += s.ending;
        run_result r = open_first_text(item, s.after, s.keys);
        std::string what = std::string(s.ending).empty() ? "" : "ending in a page break, ";
        what += "byte after " + std::to_string(s.after) + ", keys " + s.keys;
        EXPECT_EQ(r.result.status, 3) << what;
        auto p = r.screen("p");
        EXPECT_EQ(page_counter(p), s.counter) << what;
        EXPECT_EQ(glyphs_at(p, 15, 40, 1, 4), s.shown) << what;
    }
}

}  // namespace
