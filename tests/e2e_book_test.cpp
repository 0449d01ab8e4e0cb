// SPDX-License-Identifier: MIT
// The whole program on the built book, driven by scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/app.h"
#include "content/book_data.h"
#include "content/content.h"
#include "platform/surface.h"
#include "screen/input.h"
#include "screen/text.h"
#include "tests/harness.h"

namespace {

const std::string past_credits = "key space\nkey space\n";
const std::string startup_line = "VESA compatible SuperVGA card founded!";

std::string exit_bytes() { return std::string(reinterpret_cast<const char*>(exit_text), exit_text_size); }

std::vector<uint8_t> item(int entry) {
    uint32_t offset = entry < first_picture_entry ? text_item_offset(entry) : picture_item_offset(entry);
    const auto& book = book_file();
    return std::vector<uint8_t>(book.begin() + offset, book.begin() + offset + size_table[entry]);
}

// Opens the small lexicon (line 118: page 5, row 22), 21 pages long.
std::string open_lexicon() {
    std::string s = "key space\nkey space\nkey pgdn\nkey pgdn\nkey pgdn\nkey pgdn\n";
    for (int i = 0; i < 22; ++i) s += "key down\n";
    return s + "key enter\n";
}

TEST(Startup, AdapterIdentificationAndRefusal) {
    const std::string refusal =
        "Sorry, unable to identify video card or it is not a SuperVGA video adapter.\n"
        "press a key...\n\n"
        "Magyarul: Boccs, de a vide\xA2k\xA0rty\xA0"
        "d nem t\xA0mogatja az SVGA szabv\xA0nyt, ez\x82rt az\n"
        "\xA3js\xA0g nem fog elindulni rajta!\n"
        "Nyomj meg egy gombot...";
    for (int code : {0, 21, 255}) {
        run_result r = run_book("adapter " + std::to_string(code) + "\nkey x\n");
        EXPECT_EQ(r.result.status, 0) << code;
        EXPECT_EQ(r.result.console, refusal) << code;
    }
    run_result r = run_book("key f10\n");  // the credits picture waits for its key
    EXPECT_EQ(r.result.status, 3);
    EXPECT_EQ(r.result.console, startup_line);
}

TEST(Startup, MissingContentFileEndsWithThePictureError) {
    run_result r = run_in_folder("key space\n", [] { lapozo_main(); }, false);
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.result.console, startup_line + "FILE ERROR: PICTURE FILE NOT FOUND!!!\n");
}

TEST(Exit, EveryWayOutGivesTheSameClosingScreen) {
    struct way {
        const char* name;
        std::string keys;
    };
    const way ways[] = {
        {"F10 in the menu", "key f10\n"},
        {"D in the menu", "key D\n"},
        {"Esc in the menu", "key esc\n"},
        {"exit button in the menu", "click 610 450\n"},
        {"F10 in the reader", "key enter\nkey f10\n"},
        {"F10 on the info page", "key i\nkey end\nkey f10\n"},
        {"F10 on the info page opened from an article", "key enter\nkey i\nkey f10\n"},
        {"F10 in the picture view", "key end\nkey enter\nkey f10\n"},
        {"exit button in the picture view", "key end\nkey enter\nclick 610 450\n"},
        {"F10 after the help page", "key f1\nkey f10\nkey f10\n"},
    };
    for (const way& w : ways) {
        run_result r = run_book(past_credits + w.keys);
        EXPECT_EQ(r.result.status, 0) << w.name;
        EXPECT_EQ(r.result.console, startup_line + exit_bytes()) << w.name;
    }
}

TEST(Exit, F10OnTheHelpPageOnlyClosesIt) {
    run_result r = run_book(past_credits + "key f1\nkey f10\ndump after\n");
    EXPECT_EQ(r.result.status, 3);
    EXPECT_EQ(r.result.console, startup_line);
    EXPECT_EQ(page_counter(r.screen("after")), "1/9");
}

TEST(TitleSequence, AnExtendedKeyDismissesOnePageOnly) {
    run_result r = run_book("mouse off\nkey f10\ndump credits_text\nkey esc\ndump menu\n");
    EXPECT_EQ(r.result.status, 3);
    auto text = r.screen("credits_text");
    // The credits text is on the screen: greyish-blue glyphs from x = 30, y = 104.
    int lit = 0;
    for (int y = 104; y < 376; ++y)
        for (int x = 30; x < 30 + 8 * 68; ++x) lit += pixel(text, x, y) == 1;
    EXPECT_GT(lit, 1000);
    EXPECT_EQ(page_counter(r.screen("menu")), "1/9");
}

TEST(Menu, HighlightAndPaging) {
    struct step {
        std::string keys;
        const char* counter;
        int row;
    };
    const step steps[] = {
        {"", "1/9", 0},
        {"key down\n", "1/9", 1},
        {"key down\nkey down\n", "1/9", 6},          // rows 2..5 are headings
        {"key down\nkey down\nkey up\n", "1/9", 1},
        {"key up\n", "1/9", 0},                      // nothing above row 0
        {"key 2\nkey 2\nkey 8\n", "1/9", 1},
        {"key pgdn\n", "2/9", 0},
        {"key down\nkey pgdn\nkey pgdn\n", "3/9", 3},  // page 3 begins with three headings
        {"key right\n", "2/9", 0},
        {"key Q\n", "2/9", 0},
        {"key end\n", "9/9", 0},
        {"key end\nkey down\nkey down\nkey down\nkey down\nkey down\nkey down\n", "9/9", 5},
        {"key end\nkey pgdn\nkey end\n", "9/9", 0},
        {"key home\n", "1/9", 0},
        {"key pgdn\nkey home\n", "1/9", 0},
        {"key pgdn\nkey pgup\n", "1/9", 0},
        {"key pgdn\nkey down\nkey down\nkey down\nkey pgup\n", "1/9", 6},  // row 3 is a heading: the next row
        {"key pgdn\nkey pgdn\nkey down\nkey down\nkey pgup\n", "2/9", 5},  // the row kept
        {"key pgdn\nkey pgdn\nkey down\nkey down\nkey left\n", "2/9", 5},
        {"key pgdn\nkey left\n", "1/9", 0},
    };
    for (const step& s : steps) {
        run_result r = run_book("mouse off\n" + past_credits + s.keys + "dump m\n");
        EXPECT_EQ(r.result.status, 3) << s.keys;
        auto m = r.screen("m");
        EXPECT_EQ(page_counter(m), s.counter) << s.keys;
        EXPECT_EQ(highlighted_row(m), s.row) << s.keys;
    }
}

bool is_heading_line(int line) { return std::strchr(menu_lines[line], '\xEE') != nullptr; }

TEST(Menu, EveryRowOfEveryPageIsReachedByKeysAndComesBackAfterEsc) {
    // Down from the topmost row of a page visits each row that is not a
    // heading in turn; each one opens with Enter, and Esc comes back to it
    // (a row Down skipped or could not reach shows in the dump after Esc).
    // Down on the last row stays there.
    for (int page = 0; page < 9; ++page) {
        std::vector<int> rows;
        for (int row = 0; row < 24; ++row)
            if (!is_heading_line(page * 24 + row)) rows.push_back(row);
        ASSERT_FALSE(rows.empty());
        std::string script = "mouse off\n" + past_credits;
        for (int i = 0; i < page; ++i) script += "key pgdn\n";
        for (int i = 0; i < 23; ++i) script += "key up\n";  // PgDn kept the row: back to the top
        for (size_t i = 0; i < rows.size(); ++i)
            script += std::string(i ? "key down\n" : "") + "key enter\nkey esc\ndump e" + std::to_string(i) + "\n";
        script += "key down\ndump stay\n";
        run_result r = run_book(script);
        ASSERT_EQ(r.result.status, 3) << "page " << page + 1;
        std::string counter = std::to_string(page + 1) + "/9";
        for (size_t i = 0; i < rows.size(); ++i) {
            auto m = r.screen("e" + std::to_string(i));
            EXPECT_EQ(page_counter(m), counter) << "page " << page + 1 << " row " << rows[i];
            EXPECT_EQ(highlighted_row(m), rows[i]) << "page " << page + 1;
        }
        EXPECT_EQ(highlighted_row(r.screen("stay")), rows.back()) << "page " << page + 1;
    }
}

TEST(Menu, ClicksOnLinesButtonsAndStrips) {
    struct click_case {
        std::string script;
        const char* counter;
        int row;  // -1: the menu left for a view (counter blank)
    };
    const click_case cases[] = {
        {"click 20 450\nmove 300 5\n", "2/9", 0},       // next page button
        {"click 20 450 right\nmove 300 5\n", "9/9", 0},  // last page
        {"click 630 200\nmove 300 5\n", "2/9", 0},      // right strip (click x 644)
        {"click 630 450\nmove 300 5\n", "1/9", 0},      // below the strip band: nothing
        {"key pgdn\nclick 2 200\nmove 300 5\n", "1/9", 0},  // left strip
        {"click 400 82\nmove 300 5\n", "1/9", 0},        // a heading line: nothing
    };
    for (const click_case& c : cases) {
        run_result r = run_book(past_credits + c.script + "dump m\n");
        EXPECT_EQ(r.result.status, 3) << c.script;
        auto m = r.screen("m");
        EXPECT_EQ(page_counter(m), c.counter) << c.script;
        EXPECT_EQ(highlighted_row(m), c.row) << c.script;
    }
}

TEST(MainLoop, ClickOnALineOpensItAndEscReturnsToIt) {
    // Page 2, row 3 is line 27: article [22].
    run_result r = run_book(past_credits + "key pgdn\nclick 500 98\ndump article\nkey esc\nmove 300 5\ndump menu\n");
    EXPECT_EQ(r.result.status, 3);
    auto a = r.screen("article");
    EXPECT_EQ(highlighted_row(a), -1);
    EXPECT_EQ(page_counter(a).substr(0, 2), "1/");
    auto m = r.screen("menu");
    EXPECT_EQ(page_counter(m), "2/9");
    EXPECT_EQ(highlighted_row(m), 3);
}

// An independent decode of a picture item: what the picture view must show.
struct decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels, palette;
};

decoded decode_pcx(const std::vector<uint8_t>& pcx) {
    decoded d;
    d.width = pcx[66] | pcx[67] << 8;
    d.height = (pcx[10] | pcx[11] << 8) - (pcx[6] | pcx[7] << 8) + 1;
    size_t p = 128;
    while (d.pixels.size() < size_t(d.width) * d.height) {
        uint8_t c = pcx[p++];
        if (c >= 0xC0) d.pixels.insert(d.pixels.end(), c & 0x3F, pcx[p++]);
        else d.pixels.push_back(c);
    }
    d.palette.assign(pcx.end() - 768, pcx.end());
    return d;
}

TEST(PictureView, APortraitIsShownPixelExactAndSavedByteEqual) {
    // Line 123 is the first portrait and shows entry 124.
    // Page 6 begins with the gallery's three heading lines, so line 123 is highlighted.
    run_result r = run_book(past_credits + "key pgdn\nkey pgdn\nkey pgdn\nkey pgdn\nkey pgdn\n"
                                           "key enter\nmove 300 5\ndump pic\n"
                                           "key s\nkey S\nmove 310 5\nclick 230 450\nmove 300 5\ndump after\n");
    ASSERT_EQ(r.result.status, 3);
    std::vector<uint8_t> pcx = item(124);
    decoded d = decode_pcx(pcx);
    auto screen = r.screen("pic");
    int x0 = 320 - d.width / 2, y0 = 240 - d.height / 2;
    int wrong = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) wrong += pixel(screen, x0 + x, y0 + y) != d.pixels[y * d.width + x];
    EXPECT_EQ(wrong, 0);
    auto dac = r.dac("pic");
    for (int i = 18; i < 768; ++i) ASSERT_EQ(dac[i], d.palette[i] / 4) << i;
    EXPECT_EQ(r.screen("after"), screen);  // saving leaves the picture as it is
    EXPECT_EQ(r.file("LM#031.pcx"), pcx);
    EXPECT_EQ(r.file("LM#032.pcx"), pcx);
    EXPECT_EQ(r.file("LM#033.pcx"), pcx);
    EXPECT_FALSE(r.exists("LM#034.pcx"));
}

TEST(Reader, PagingKeysCounterAndSave) {
    std::string open = open_lexicon();
    struct step {
        std::string keys;
        const char* counter;
    };
    const step steps[] = {
        {"", "1/21"},
        {"key up\nkey left\nkey home\n", "1/21"},
        {"key down\n", "2/21"},
        {"key right\nkey M\nkey P\n", "4/21"},
        {"key end\n", "21/21"},
        {"key end\nkey down\n", "21/21"},
        {"key end\nkey up\n", "20/21"},
        {"key end\nkey home\n", "1/21"},
        {"key pgdn\nkey enter\nkey I\n", "1/21"},
        {"key down\nkey down\nkey f1\nkey x\n", "3/21"},
        {"key down\nkey i\nkey esc\n", "2/21"},
        {"click 630 196\n", "2/21"},        // right strip
        {"click 630 446\n", "1/21"},        // below the band
        {"key down\nclick 2 200\n", "1/21"},  // left strip
        {"click 20 450\n", "2/21"},         // next page button
        {"click 20 450 right\n", "21/21"},  // last page
        {"key end\nclick 90 450 right\n", "1/21"},
    };
    for (const step& s : steps) {
        run_result r = run_book(open + s.keys + "move 300 5\ndump p\n");
        EXPECT_EQ(r.result.status, 3) << s.keys;
        EXPECT_EQ(page_counter(r.screen("p")), s.counter) << s.keys;
    }
    // The strip click with the pointer at (618, 449) lands on the exit button.
    run_result exit = run_book(open + "click 618 449\n");
    EXPECT_EQ(exit.result.status, 0);
    // A save writes the whole text, and the screen stays as it was.
    run_result save = run_book(open +
                               "key down\nmove 300 5\ndump before\nkey s\nclick 230 450\nmove 300 5\ndump after\n");
    EXPECT_EQ(save.screen("before"), save.screen("after"));
    EXPECT_EQ(save.file("LM#031.txt"), item(118));
    EXPECT_EQ(save.file("LM#032.txt"), item(118));
}

TEST(Reader, PagesAreDrawnCompleteFromTheRightByte) {
    // Down after Up on the first page, and Up after Down on the last page,
    // must give the same screens as getting there directly.
    std::string open = open_lexicon();
    run_result a = run_book(open + "key down\nmove 300 5\ndump p\n");
    run_result b = run_book(open + "key up\nkey home\nkey down\nmove 300 5\ndump p\n");
    run_result c = run_book(open + "key end\nkey up\nkey up\nkey up\nkey home\nkey down\nmove 300 5\ndump p\n");
    run_result d = run_book(open + "key down\nkey f1\nkey esc\nmove 300 5\ndump p\n");
    EXPECT_EQ(a.screen("p"), b.screen("p"));
    EXPECT_EQ(a.screen("p"), c.screen("p"));
    EXPECT_EQ(a.screen("p"), d.screen("p"));
    auto dac = a.dac("p");
    EXPECT_EQ(std::vector<uint8_t>(dac.begin() + 12, dac.begin() + 18),
              (std::vector<uint8_t>{31, 38, 42, 62, 58, 6}));
}

TEST(InfoPage, SixPagesWithPicturesAndSaving) {
    run_result r = run_book(past_credits + "key i\nmove 300 5\ndump first\nkey end\nmove 300 5\ndump last\nkey s\n"
                                           "key esc\nmove 300 5\ndump menu\n");
    ASSERT_EQ(r.result.status, 3);
    EXPECT_EQ(page_counter(r.screen("first")), "1/6");
    EXPECT_EQ(page_counter(r.screen("last")), "6/6");
    EXPECT_EQ(page_counter(r.screen("menu")), "1/9");
    // The photograph of page 1 is drawn from (263, 104) in picture colours.
    auto first = r.screen("first");
    int picture_pixels = 0;
    for (int y = 104; y < 140; ++y)
        for (int x = 263; x < 300; ++x) picture_pixels += pixel(first, x, y) > 5;
    EXPECT_GT(picture_pixels, 600);
    auto saved = r.file("LM#031.txt");
    EXPECT_EQ(saved.size(), 3495u - std::count(info_text, info_text + 3495, 0x0A));
}

TEST(InfoPage, NestingIsBounded) {
    std::string keys;
    for (int i = 0; i < 50; ++i) keys += "key i\n";
    // Eight levels of the info page and the article under them: nine Escs
    // lead back to the menu.
    for (int i = 0; i < 9; ++i) keys += "key esc\n";
    run_result r = run_book(past_credits + "key enter\n" + keys + "move 300 5\ndump back\n");
    EXPECT_EQ(r.result.status, 3);
    EXPECT_EQ(page_counter(r.screen("back")), "1/9");
}

}  // namespace

namespace {

// A reader's whole visit in one run: the credits, the contents, an article
// paged with keys, buttons and strips, help and info from the article and
// from the menu, a saved text and a saved picture, and the closing screen.
TEST(Journey, FromTheCreditsToTheClosingScreen) {
    const std::string visit = past_credits +
                              "key down\nkey enter\nkey esc\n"                // the note on use, and back
                              "key down\nkey down\nkey down\nkey down\n"      // line 9: article [4]
                              "key enter\n"
                              "key right\nclick 20 450\nclick 630 200\n"      // forward: key, button, strip
                              "key left\nclick 90 450\nclick 2 200\n"         // and back again
                              "key end\nkey home\n"
                              "key f1\nkey x\n"                               // help from the article
                              "key i\nkey end\nkey esc\n"                     // the info page from it
                              "key s\nkey esc\n"                              // save the article, back
                              "key end\nkey enter\nkey s\nkey esc\n"          // a picture, saved
                              "key f1\nclick 300 300\n"                       // help from the menu
                              "key i\nkey esc\n"                              // info from the menu
                              "key esc\n";                                    // leave the book
    run_result r = run_book(visit);
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.result.console, startup_line + exit_bytes());
    EXPECT_EQ(r.file("LM#031.txt"), item(9));
    EXPECT_EQ(r.file("LM#031.pcx"), item(193));  // line 192, the first of the last page
    EXPECT_FALSE(r.exists("LM#032.txt"));
    EXPECT_FALSE(r.exists("LM#032.pcx"));
}

}  // namespace

namespace {

TEST(Startup, EveryKnownAdapterIsNamedOnTheLineOfTheConfirmation) {
    const char* const names[] = {
        "Acumos AVGA2/3 SuperVGA",
        "ATI Technologies 18/28/38/68800 SuperVGA",
        "Ahead V5000 Ver A SuperVGA",
        "Ahead V5000 Ver B SuperVGA",
        "Chips and Technologies 82C450/1/2/3/5/6/7 SuperVGA",
        "Cirrus Logic CL-GD 5xx,6xx,28xx,54xx,62xx SuperVGA",
        "Everex EV236/6xx Micro Enhancer SuperVGA",
        "Genoa 61/62/63/64/6600 SuperVGA",
        "NCR 77C21/22/22E/22E+ SuperVGA",
        "Oak Technologies OTI-037/67/77/87C SuperVGA",
        "Paradise/Western Digital PVGA1A,WD90C00/1x/2x/3x SuperVGA",
        "Realtek RT3106 SuperVGA",
        "Trident 8800CS,8900B/C/CL/CX,90x0 SuperVGA",
        "Tseng Labs ET3000-AX/BX/BP SuperVGA",
        "Tseng Labs ET4000/W32/W32I SuperVGA",
        "VESA compatible SuperVGA",
        "Video 7 HT-208/16 SuperVGA",
        "Avance Logic AL2101 SuperVGA",
        "MXIC MX68000/10 SuperVGA",
        "Primus P2000 SuperVGA",
    };
    for (int code = 1; code <= 20; ++code) {
        // Started, the book waits on its credits picture.
        run_result r = run_book("adapter " + std::to_string(code) + "\n");
        EXPECT_EQ(r.result.status, 3) << code;
        EXPECT_EQ(r.result.console, std::string(names[code - 1]) + " card founded!") << code;
    }
}

// Console bytes written while the screen was in graphics mode.
std::string written_in_graphics;

TEST(Exit, TheClosingTextIsWrittenInTextMode) {
    const struct {
        const char* name;
        const char* keys;
    } ways[] = {
        {"F10 in the menu", "key f10\n"},
        {"Esc in the menu", "key esc\n"},
        {"F10 in the reader", "key enter\nkey f10\n"},
        {"F10 on the info page", "key i\nkey f10\n"},
        {"F10 in the picture view", "key end\nkey enter\nkey f10\n"},
    };
    for (const auto& w : ways) {
        written_in_graphics.clear();
        run_result r = run_in_folder(past_credits + w.keys, [] {
            run_watch watch;
            watch.console = [](const uint8_t* bytes, size_t count) {
                if (platform::graphics_mode()) written_in_graphics.append(reinterpret_cast<const char*>(bytes), count);
            };
            watch_run(watch);
            lapozo_main();
        });
        EXPECT_EQ(r.result.status, 0) << w.name;
        EXPECT_EQ(r.result.console, startup_line + exit_bytes()) << w.name;
        EXPECT_EQ(written_in_graphics, "") << w.name;
        EXPECT_FALSE(platform::graphics_mode()) << w.name;
    }
}

// The help page as it must stand: line k of the help text at y = 43 + 16k,
// column c at x = 15 + 8c, in colour 1 and from each 0xF4 to the next 0xF5
// in colour 2, on a cleared work area.
std::vector<uint8_t> help_page() {
    std::vector<uint8_t> screen(640 * 480, 0);
    int line = 0, column = 0;
    uint8_t colour = 1;
    for (int i = 0; i < help_text_size; ++i) {
        uint8_t b = help_text[i];
        if (b == 0xF4) {
            colour = 2;
        } else if (b == 0xF5) {
            colour = 1;
        } else if (b == 0x0A) {
            ++line;
            column = 0;
        } else {
            int x = 15 + 8 * column++, y = 43 + 16 * line;
            for (int row = 0; row < 16; ++row)
                for (int k = 0; k < 8; ++k)
                    if (font_table[16 * b + row] & (0x80 >> k) && x + k < 640 && y + row < 480)
                        screen[(y + row) * 640 + x + k] = colour;
        }
    }
    return screen;
}

TEST(HelpPage, EveryLineStandsInItsPlaceAndColourFromTheMenuAndTheReader) {
    const struct {
        const char* from;
        const char* keys;
    } ways[] = {
        {"the menu", "key down\n"},
        {"an article", "key enter\nkey down\n"},
        {"the info page", "key i\nkey down\n"},
    };
    const std::vector<uint8_t> expected = help_page();
    for (const auto& w : ways) {
        run_result r = run_book("mouse off\n" + past_credits + w.keys + "dump before\nkey f1\ndump help\n");
        ASSERT_EQ(r.result.status, 3) << w.from;
        auto help = r.screen("help");
        int wrong = 0, first_x = -1, first_y = -1;
        for (int y = 40; y <= 438; ++y)
            for (int x = 15; x <= 623; ++x)
                if (pixel(help, x, y) != expected[y * 640 + x] && wrong++ == 0) first_x = x, first_y = y;
        EXPECT_EQ(wrong, 0) << "from " << w.from << ": first at " << first_x << "," << first_y << ", "
                            << int(pixel(help, first_x, first_y)) << " for "
                            << int(expected[first_y * 640 + first_x]);
        // The counter and the title bar stay as they were.
        auto before = r.screen("before");
        EXPECT_EQ(page_counter(help), page_counter(before)) << w.from;
        for (int y = 10; y <= 24; ++y)
            for (int x = 148; x <= 490; ++x) ASSERT_EQ(pixel(help, x, y), pixel(before, x, y)) << w.from;
    }
}

TEST(Menu, PagingForwardKeepsTheHighlightedRow) {
    // On each page the highlight goes to the last row Down reaches; PgDn,
    // Right and the next-page button then show the next page with the
    // nearest selectable row at or below it highlighted, or above it.
    auto selectable = [](int page, int row) { return !is_heading_line(page * 24 + row); };
    auto kept_row = [&](int page, int row) {
        for (int r = row; r < 24; ++r)
            if (selectable(page, r)) return r;
        for (int r = row - 1; r >= 0; --r)
            if (selectable(page, r)) return r;
        return -1;
    };
    const char* const steps[] = {"key pgdn\n", "key right\n", "click 20 450\nmove 300 5\n"};
    for (const char* step : steps) {
        std::string script = past_credits + "move 300 5\n";  // the pointer off the list
        std::vector<int> expected;
        bool telling = false;  // some page's kept row is not its first selectable one
        for (int page = 0; page < 8; ++page) {
            int last = kept_row(page, 23);
            for (int i = 0; i < 23; ++i) script += "key down\n";
            script += std::string(step) + "dump p" + std::to_string(page + 1) + "\n";
            expected.push_back(kept_row(page + 1, last));
            telling = telling || expected.back() != kept_row(page + 1, 0);
        }
        ASSERT_TRUE(telling);
        run_result r = run_book(script);
        ASSERT_EQ(r.result.status, 3) << step;
        for (int page = 0; page < 8; ++page) {
            auto m = r.screen("p" + std::to_string(page + 1));
            EXPECT_EQ(page_counter(m), std::to_string(page + 2) + "/9") << step << "from page " << page + 1;
            EXPECT_EQ(highlighted_row(m), expected[page]) << step << "from page " << page + 1;
        }
    }
}

TEST(Export, TextsAndPicturesAreNumberedEachFromTheirOwnFiles) {
    // A text and a picture saved in a folder that holds an export of one kind.
    const std::string saves = past_credits + "key enter\nkey s\nkey esc\nkey end\nkey enter\nkey s\nkey esc\n";
    const struct {
        const char* found;
        const char* text_saved_as;
        const char* picture_saved_as;
    } cases[] = {
        {"LM#035.TXT", "LM#036.txt", "LM#031.pcx"},
        {"LM#035.PCX", "LM#031.txt", "LM#036.pcx"},
    };
    for (const auto& c : cases) {
        run_result r = run_in_folder(saves, [] { lapozo_main(); }, true, {{c.found, {'o', 'l', 'd'}}});
        EXPECT_EQ(r.result.status, 3) << c.found;
        EXPECT_EQ(r.file(c.text_saved_as), item(0)) << c.found;
        EXPECT_EQ(r.file(c.picture_saved_as), item(193)) << c.found;
        EXPECT_EQ(r.file(c.found), (std::vector<uint8_t>{'o', 'l', 'd'})) << c.found;
    }
}

TEST(Pointer, StaysInTheRangeTheStartUpSets) {
    // Moves past the screen's edge leave the pointer at x 630 and y 460,
    // drawn there with the shape for that place, clipped at the edge.
    const struct {
        int to_x, to_y;  // where the move asks for
        int x, y, shape;
    } cases[] = {
        {639, 200, 630, 200, shape_right},
        {300, 479, 300, 460, shape_arrow},
        {700, 600, 630, 460, shape_arrow},
    };
    for (const auto& c : cases) {
        std::string to = "move " + std::to_string(c.to_x) + " " + std::to_string(c.to_y);
        run_result r = run_book(past_credits + "move 100 100\ndump away\n" + to + "\ndump at\n");
        ASSERT_EQ(r.result.status, 3) << to;
        auto away = r.screen("away"), at = r.screen("at");
        int wrong = 0;
        for (int y = c.y - 20; y < 480 && y < c.y + 20; ++y)
            for (int x = c.x - 20; x < 640; ++x) {
                int row = y - c.y, col = x - c.x;
                bool drawn = row >= 0 && row < 10 && col >= 0 && col < 16 &&
                             (pointer_shapes[c.shape][row] & (0x8000 >> col));
                wrong += pixel(at, x, y) != (drawn ? 2 : pixel(away, x, y));
            }
        EXPECT_EQ(wrong, 0) << to;
    }
}

}  // namespace
