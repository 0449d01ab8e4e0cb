// SPDX-License-Identifier: MIT
// Opening the book at an address: every page of every text, and every
// picture, comes up exactly as the keys that walk there show it (screen and
// palette), Esc then leads back to the same contents, and an address that
// names no page gets its note and the book's own start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app.h"
#include "content/address.h"
#include "content/model.h"
#include "platform/surface.h"
#include "tests/harness.h"

namespace {

const std::string past_credits = "key space\nkey space\n";

struct screen_state {
    int status = -1;
    std::vector<uint8_t> screen, dac;
    std::string places, error;
};

// Runs the book in process and keeps the screen it rested on.
screen_state run_to_rest(const std::string& script) {
    run_result r = run_book(script);
    screen_state s;
    s.status = r.result.status;
    s.screen.assign(platform::screen(), platform::screen() + 640 * 480);
    s.dac.assign(platform::dac(), platform::dac() + 768);
    s.places = r.result.places;
    s.error = r.result.error;
    std::system(("rm -rf '" + r.dir + "'").c_str());
    return s;
}

// Keys as typed ahead, in one event: what a reader would press.
std::string keys(const std::string& name, int n) {
    if (n <= 0) return "";
    std::string s = "keys";
    for (int i = 0; i < n; ++i) s += " " + name;
    return s + "\n";
}

// From the first contents page: down to line m's page, up to its first
// selectable row, then down row by row to m, and Enter.
std::string walk_to_line(int m) {
    int page = m / menu_page_lines, row = m % menu_page_lines;
    int downs = 0;  // the selectable rows above m on its page
    for (int r = 0; r < row; ++r) downs += catalogue[page * menu_page_lines + r].kind != line_heading;
    return past_credits + keys("pgdn", page) + keys("up", menu_page_lines - 1) + keys("down", downs) + "key enter\n";
}

std::string address_of(int line, int page) {
    char a[address_size];
    format_address({static_cast<int16_t>(line), static_cast<int16_t>(page)}, false, a, sizeof a);
    return a;
}

void expect_same(const screen_state& walked, const screen_state& opened, const std::string& what) {
    EXPECT_EQ(walked.status, 3) << what << ": walking did not come to rest";
    EXPECT_EQ(opened.status, 3) << what << ": opening did not come to rest";
    EXPECT_TRUE(opened.error.empty()) << what << ": " << opened.error;
    size_t differ = 0;
    for (size_t i = 0; i < walked.screen.size(); ++i) differ += walked.screen[i] != opened.screen[i];
    EXPECT_EQ(differ, 0u) << what << ": pixels differ";
    EXPECT_EQ(walked.dac, opened.dac) << what << ": the palette differs";
}

// Every page of the texts in lines [from, to): its address opens the screen
// Down brings, and the book tells that place alone.
void every_page_of_lines(int from, int to) {
    for (int m = from; m < to; ++m) {
        const catalogue_line& c = catalogue[m];
        if (c.kind != line_text) continue;
        for (int p = 1; p <= c.pages; ++p) {
            std::string a = address_of(m, p);
            screen_state walked = run_to_rest(walk_to_line(m) + keys("down", p - 1));
            screen_state opened = run_to_rest("open " + a + "\n");
            expect_same(walked, opened, a);
            EXPECT_EQ(opened.places, a + "\n");
        }
    }
}

TEST(Address, EveryPageOfEveryTextOpensAsWalked) { every_page_of_lines(0, first_picture_entry); }

TEST(Address, EveryPictureOpensAsWalked) {
    for (int m = first_picture_entry; m < menu_line_count; ++m) {
        if (catalogue[m].kind == line_heading) continue;
        std::string a = address_of(m, 1);
        expect_same(run_to_rest(walk_to_line(m)), run_to_rest("open " + a + "\n"), a);
    }
}

TEST(Address, EscFromAnOpenedPageGivesTheWalkedContents) {
    // The middle page of a text in each part of the contents, a portrait and
    // a picture; then a second Esc, which leaves through the exit screen.
    for (int m : {0, 1, 20, 53, 90, 115, 117, 118, 136, 197}) {
        const catalogue_line& c = catalogue[m];
        int page = c.kind == line_text ? (c.pages + 1) / 2 : 1;
        std::string a = address_of(m, page);
        screen_state walked = run_to_rest(walk_to_line(m) + keys("down", page - 1) + "key esc\n");
        screen_state opened = run_to_rest("open " + a + "\nkey esc\n");
        expect_same(walked, opened, a + ", then Esc");
        EXPECT_EQ(opened.places, a + "\n-\n");
        EXPECT_EQ(run_book("open " + a + "\nkey esc\nkey esc\n").result.status, 0) << a;
    }
}

TEST(Address, AfterOpeningEveryKeyActsAsOnThatPage) {
    // Up, then Down, End and Home, the help page and the info page, as from
    // the walked page; the places told follow each page turn.
    book_place at{-1, 0};
    ASSERT_EQ(parse_address("kislexikon/5", at), address_ok);
    const std::string later = "key up\nkey up\nkey end\nkey f1\nkey x\nkey i\nkey esc\nkey home\nkey right\n";
    screen_state walked = run_to_rest(walk_to_line(at.line) + keys("down", 4) + later);
    screen_state opened = run_to_rest("open kislexikon/5\n" + later);
    expect_same(walked, opened, "kislexikon/5 and the keys after it");
    EXPECT_EQ(opened.places, "kislexikon/5\nkislexikon/4\nkislexikon/3\nkislexikon/21\nkislexikon\nkislexikon/2\n");
}

TEST(Address, OneThatNamesNoPageIsNotedAndTheBookStartsAsUsual) {
    screen_state usual = run_to_rest("");
    ASSERT_EQ(usual.status, 3);
    const struct {
        const char* address;
        const char* reason;
    } rows[] = {
        {"999", "no text or picture of the book has that number or name"},
        {"42/99", "that text has no such page"},
        {"comenius/2", "that text has no such page"},
        {"42/3@000000000000", "the address belongs to another edition of the book"},
        {"42//3", "an address is a text's number or name"},
        {"42/3@12", "an address is a text's number or name"},
        {"nincs-ilyen", "no text or picture of the book has that number or name"},
    };
    for (const auto& r : rows) {
        screen_state s = run_to_rest(std::string("open ") + r.address + "\n");
        EXPECT_EQ(s.status, 3) << r.address;
        EXPECT_NE(s.error.find(std::string("line 1: cannot open ") + r.address + ": " + r.reason), std::string::npos)
            << r.address << ": " << s.error;
        EXPECT_NE(s.error.find("the book starts as usual"), std::string::npos) << r.address;
        EXPECT_EQ(s.screen, usual.screen) << r.address << ": not the credits";
        EXPECT_EQ(s.dac, usual.dac) << r.address;
    }
    // The edition's own hash qualifies an address.
    std::string own = std::string("44/3@") + edition.hash;
    EXPECT_EQ(run_to_rest("open " + own + "\n").places, "44/3\n");
}

TEST(Address, TheRunnerOpensTheSamePageAsItsDumpsShow) {
    // Through the executable, as other programs use it: `open` then dumps.
    for (const char* a : {"kislexikon/10", "comenius"}) {
        book_place p{-1, 0};
        ASSERT_EQ(parse_address(a, p), address_ok);
        run_result walked = run_book(walk_to_line(p.line) + keys("down", p.page - 1) + "dump s\n");
        std::string dir = walked.dir + "/opened";
        std::string cmd = "mkdir '" + dir + "' && cd '" + dir +
                          "' && ln -s '" LAPOZO_BOOK_DIR "/lumen#3.exe' . && printf 'open " + std::string(a) +
                          "\\ndump s\\n' | '" LAPOZO_HEADLESS_EXE "' - >/dev/null 2>&1; test $? -eq 3";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << a;
        auto read = [](const std::string& path) {
            std::ifstream in(path, std::ios::binary);
            return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
        };
        EXPECT_EQ(read(dir + "/s.idx"), walked.file("s.idx")) << a;
        EXPECT_EQ(read(dir + "/s.pal"), walked.file("s.pal")) << a;
        EXPECT_EQ(walked.file("s.idx").size(), 640u * 480u);
    }
}

}  // namespace
