// SPDX-License-Identifier: MIT
// What the screens say: the runner's `describe` files for the reference
// screens, every page of every text against the model's words, a moved
// highlight told on its own, and descriptions that change nothing of what
// the program draws, prints or saves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/address.h"
#include "content/model.h"
#include "tests/harness.h"

namespace {

// Plays scripts through run_book and compares what the screens say with expected words.
// Descriptions arrive in two ways: as the files that `describe` lines write into the run's folder,
// read back with text_of, or through the described callback of headless_sinks while the run goes
// on. Page words are expected from the content model (catalogue, page_texts, info_page_words),
// while headings and button lists are spelled out here, so a changed label has to be changed here
// too. A script must lead to its screen from the start, either past the two title pages with
// past_credits or by an `open` line.
const std::string past_credits = "key space\nkey space\n";
// From the first contents line down to line 9 (article [4], four pages):
// lines 2..5 are headings.
const std::string to_sparta = past_credits + "keys down down down down down\nkey enter\n";

std::string text_of(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The words between the heading (and title) and the list or buttons.
std::string body_of(const std::string& text) {
    // The first blank line ends the heading and the last "Gombok:" block begins the buttons. With
    // "H\n\nabc\n\nGombok:", from is 1 and to is 6, so three characters are taken from position 3:
    // "abc".
    size_t from = text.find("\n\n");
    if (from == std::string::npos) return "";
    size_t to = text.rfind("\n\nGombok:");
    // An empty page has one blank line serving as both marks. Without this return the length to -
    // from - 2 would wrap below zero and the buttons would be returned as words.
    if (to == from) return "";  // no words, only the buttons
    // A description without buttons runs to its end, less the final newline.
    if (to == std::string::npos) to = text.size() - 1;
    return text.substr(from + 2, to - from - 2);
}

// Page 1 of the contents has no Page Up line, since there is nothing before it; the order of the
// lines counts, because they are compared as one string.
const std::string menu_buttons_first =
    "Gombok:\nLapozás jobbra (Page Down)\nKilépés a menüből (Esc)\nSúgó (F1)\nInformáció (i)\n"
    "Kilépés a programból (F10)\n";
const std::string menu_buttons_middle =
    "Gombok:\nLapozás jobbra (Page Down)\nLapozás balra (Page Up)\nKilépés a menüből (Esc)\nSúgó (F1)\n"
    "Információ (i)\nKilépés a programból (F10)\n";
// The caller says which page buttons the page has: both on page 3 of 4, only next on page 1. The
// back label is passed in because an article says "Kilépés a cikkből" where the info page says
// "Vissza".
std::string text_buttons(bool next, bool previous, const char* back) {
    return std::string("Gombok:\n") + (next ? "Lapozás jobbra (jobbra nyíl)\n" : "") +
           (previous ? "Lapozás balra (balra nyíl)\n" : "") + back +
           " (Esc)\nMentés (s)\nSúgó (F1)\nInformáció (i)\nKilépés a programból (F10)\n";
}
// One expected text serves for help opened from the contents and from an article, so help must not
// carry over anything from the screen under it.
const std::string help_screen = "Súgó\n\n" + std::string(help_words) + "\n\nGombok:\nVissza (Esc)\n";

TEST(Describe, ReferenceScreensSayWhatIsOnThem) {
    struct screen {
        const char* name;
        std::string script;   // ends where the screen is; `describe d` follows
        // When this is empty, lines and ending are checked instead; a row that fills this has its
        // lines and ending ignored.
        std::string text;     // the whole description, or
        std::vector<std::string> lines;  // lines it must hold, in this order
        std::string ending;   // and how it must end
    };
    const std::string title = edition.title;
    const screen screens[] = {
        {"credits picture", "", "Nyitólap, 1. oldal, összesen 2\n" + title + "\n\nGombok:\nTovább (szóköz)\n", {}, ""},
        {"credits text",
         "key space\n",
         "Nyitólap, 2. oldal, összesen 2\n" + title + "\n\n" + credits_words + "\n\nGombok:\nTovább (szóköz)\n",
         {},
         ""},
        {"contents, page 1",
         past_credits,
         "",
         {"Tartalomjegyzék, 1. oldal, összesen 9", title, "", "Bevezetés (kijelölve)", "A könyv használatáról",
          "I. AZ ÓKORTÓL A REFORMÁCIÓIG (fejezetcím)", "[1] Az egyiptomi írnokiskolák", "[18] Cassiodorus és Boethius"},
         "[18] Cassiodorus és Boethius\n\n" + menu_buttons_first},
        {"contents, page 2 with the highlight moved",
         past_credits + "key pgdn\nkey down\nkey down\n",
         "",
         {"Tartalomjegyzék, 2. oldal, összesen 9", title, "", "[19] Alcuin és a palotaiskola",
          "[20] A székesegyházi iskolák", "[21] István király intelmei (kijelölve)",
          "[22] Pannonhalma és a korai iskolák"},
         "[41] A jezsuiták Ratio Studioruma\n\n" + menu_buttons_middle},
        {"an article's first page",
         to_sparta,
         "Szöveg, 1. oldal, összesen 4\nSpárta: az állam nevelése\n\n" +
             std::string(page_texts[catalogue[9].first_page]) + "\n\n" + text_buttons(true, false, "Kilépés a cikkből"),
         {},
         ""},
        {"an article's middle page",
         to_sparta + "key down\nkey down\n",
         "Szöveg, 3. oldal, összesen 4\nSpárta: az állam nevelése\n\n" +
             std::string(page_texts[catalogue[9].first_page + 2]) + "\n\n" +
             text_buttons(true, true, "Kilépés a cikkből"),
         {},
         ""},
        {"a portrait",
         past_credits + "key pgdn\nkey pgdn\nkey pgdn\nkey pgdn\nkey pgdn\nkey enter\n",
         "Arckép\n" + std::string(catalogue[123].title) +
             "\n\nGombok:\nKilépés a képből (Esc)\nMentés (s)\nKilépés a programból (F10)\n",
         {},
         ""},
        {"help from the contents", past_credits + "key f1\n", help_screen, {}, ""},
        {"help from a text", to_sparta + "key down\nkey f1\n", help_screen, {}, ""},
        {"the info page",
         past_credits + "key i\n",
         "Információs oldal, 1. oldal, összesen 6\n\n" + std::string(info_page_words[0]) + "\n\n" +
             text_buttons(true, false, "Vissza"),
         {},
         ""},
        {"the exit text", past_credits + "key f10\n", "Záró szöveg\n\n" + std::string(exit_words) + "\n", {}, ""},
    };
    for (const screen& s : screens) {
        run_result r = run_book(s.script + "describe d\n");
        // The file written by `describe` and the description left in the run's result must be the
        // same text.
        std::string said = text_of(r.file("d.txt"));
        EXPECT_EQ(said, r.result.description) << s.name;
        if (!s.text.empty()) {
            EXPECT_EQ(said, s.text) << s.name;
            continue;
        }
        // The search position moves past each line found, which enforces the order. Other lines
        // may stand between two listed ones, so the contents page need not be written out in full:
        // "[1]" can be followed directly by "[18]".
        size_t at = 0;
        for (const std::string& line : s.lines) {
            size_t found = said.find(line + "\n", at);
            EXPECT_NE(found, std::string::npos) << s.name << ": " << line << "\n" << said;
            // After a miss the position stays, so the later lines are still looked for and
            // reported on their own.
            if (found != std::string::npos) at = found + line.size() + 1;
        }
        // The last occurrence of the ending must finish exactly at the end of the description.
        EXPECT_EQ(said.rfind(s.ending), said.size() - s.ending.size()) << s.name << "\n" << said;
        // The first and last mark being at the same place rules out a second one; that the mark is
        // there at all is checked by the listed line that carries it.
        EXPECT_EQ(said.find("(kijelölve)"), said.rfind("(kijelölve)")) << s.name << ": one line is selected";
    }
}

TEST(Describe, EveryPageOfEveryTextSaysItsWordsAsTheModelHasThem) {
    int texts = 0;
    for (int16_t line = 0; line < menu_line_count; ++line) {
        const catalogue_line& c = catalogue[line];
        // Headings and pictures have no page texts to compare.
        if (c.kind != line_text) continue;
        ++texts;
        char address[address_size];
        ASSERT_TRUE(format_address({line, 1}, false, address, sizeof address));
        std::string script = std::string("open ") + address + "\ndescribe p1\n";
        // The script opens on page 1, so a text of four pages takes three Down keys and gives the
        // files p1 to p4.
        for (int p = 2; p <= c.pages; ++p) script += "key down\ndescribe p" + std::to_string(p) + "\n";
        run_result r = run_book(script);
        for (int p = 1; p <= c.pages; ++p) {
            std::string said = text_of(r.file("p" + std::to_string(p) + ".txt"));
            EXPECT_EQ(said.substr(0, said.find('\n')),
                      "Szöveg, " + std::to_string(p) + ". oldal, összesen " + std::to_string(c.pages))
                << address;
            // The pages of a text lie one after another in page_texts, and p counts from 1, so
            // page 1 is at first_page itself.
            EXPECT_EQ(body_of(said), page_texts[c.first_page + p - 1]) << address << " page " << p;
        }
        // Each text leaves a run folder with a file for every page; it is removed here, after its
        // files have been read.
        std::system(("rm -rf '" + r.dir + "'").c_str());
    }
    // Guards the loop itself: if the kind filter let too few lines through, the checks above would
    // pass without having compared them.
    EXPECT_EQ(texts, 106);

    // The info page, by its keys from the contents.
    std::string script = past_credits + "key i\ndescribe i1\n";
    for (int p = 2; p <= info_page_count; ++p) script += "key down\ndescribe i" + std::to_string(p) + "\n";
    run_result r = run_book(script);
    for (int p = 1; p <= info_page_count; ++p) {
        std::string said = text_of(r.file("i" + std::to_string(p) + ".txt"));
        std::string words = info_page_words[p - 1];
        // A page without words has only its buttons under the heading, for which body_of gives an
        // empty string.
        EXPECT_EQ(body_of(said), words.empty() ? "" : words) << "info page " << p << "\n" << said;
    }
}

// Each description as it came: its view, what changed and the highlighted
// line's words.
struct told {
    uint8_t view, change;
    std::string line;
    // Lets the whole log be compared with the expected list in one step, so an extra, missing or
    // misplaced description fails too.
    bool operator==(const told& o) const { return view == o.view && change == o.change && line == o.line; }
};
// Used by the test's failure message. The casts make the two bytes print as numbers; as uint8_t
// they would come out as characters.
std::ostream& operator<<(std::ostream& o, const told& t) {
    return o << int(t.view) << "/" << int(t.change) << "/" << t.line;
}

TEST(Describe, AMovedHighlightIsToldAloneAndOnlyWhenItMoves) {
    std::vector<told> log;
    headless_sinks sinks;
    sinks.described = [&](const screen_description& d) {
        // Views without a list have no selected line, so the index is checked at both ends before
        // it is used, and the line's words stay empty.
        bool listed = d.selected >= 0 && d.selected < d.line_count;
        log.push_back({d.view, d.change, listed ? d.lines[d.selected].words : ""});
    };
    // Up on the first line moves nothing; Down skips the four headings.
    run_book(past_credits + "key up\nkey down\nkey down\nkey pgdn\nkey esc\n", sinks);
    // Six keys follow the credits, counting Esc, but Up adds no entry. Page Down keeps row 6,
    // which on page 2 is [25] (row 0 is [19]), and is told as a whole new screen, not as a moved
    // selection. Esc then gives two entries, the console and the exit text.
    const std::vector<told> want = {
        {view_credits, change_screen, ""},
        {view_credits, change_screen, ""},
        {view_contents, change_screen, "Bevezetés"},
        {view_contents, change_selection, "A könyv használatáról"},
        {view_contents, change_selection, "[1] Az egyiptomi írnokiskolák"},
        {view_contents, change_screen, "[25] Aquinói Tamás a tanításról"},
        {view_console, change_screen, ""},
        {view_exit, change_screen, ""},
    };
    EXPECT_EQ(log, want);
}

// Where a description places a button, a click at any of the place's
// corners acts as the button's key: the screen after it says the same,
// and a save makes the same file.
TEST(Describe, EveryPlacedButtonIsClickedWhereItsPlaceSays) {
    const char* const screens[] = {
        "key space\nkey space\n",                                   // contents, page 1
        "key space\nkey space\nkey pgdn\n",                          // page 2: both page buttons
        "key space\nkey space\nkeys down down down down down\nkey enter\nkey down\n",  // a text's page 2 of 4
        "key space\nkey space\nkey i\n",                             // the info page
        "open comenius\n",                                            // a portrait
    };
    int placed = 0;
    for (const char* at : screens) {
        std::vector<screen_button> buttons;
        std::vector<std::string> keys;
        headless_sinks sinks;
        sinks.described = [&](const screen_description& d) {
            // Every description replaces the lists, so after the run they hold the buttons of the
            // last screen the script reached.
            buttons.assign(d.buttons, d.buttons + d.button_count);
            keys.clear();
            for (const screen_button& b : buttons) keys.push_back(b.key);
        };
        run_book(at, sinks);
        ASSERT_FALSE(buttons.empty()) << at;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const screen_button& b = buttons[i];
            ASSERT_LE(b.x1, b.x2) << at << keys[i];
            ASSERT_LE(b.y1, b.y2) << at << keys[i];
            ++placed;
            // The key's run is the reference; each corner is then clicked in a run of its own from
            // the same starting script, so an earlier click cannot affect a later one.
            run_result by_key = run_book(std::string(at) + "key " + keys[i] + "\ndescribe after\n");
            std::string want = text_of(by_key.file("after.txt"));
            // x2 and y2 are clicked themselves, so a place includes its last column and row; an
            // end one past the button would fail here.
            const int corners[4][2] = {{b.x1, b.y1}, {b.x2, b.y1}, {b.x1, b.y2}, {b.x2, b.y2}};
            for (const auto& c : corners) {
                std::string click = "click " + std::to_string(c[0]) + " " + std::to_string(c[1]);
                run_result clicked = run_book(std::string(at) + click + "\ndescribe after\n");
                EXPECT_EQ(text_of(clicked.file("after.txt")), want) << at << click << " for " << keys[i];
                // A text saves as .txt and a portrait as .pcx, so both names are compared
                // whichever screen this is.
                EXPECT_EQ(clicked.file("LM#031.txt"), by_key.file("LM#031.txt")) << at << click;
                EXPECT_EQ(clicked.file("LM#031.pcx"), by_key.file("LM#031.pcx")) << at << click;
            }
        }
    }
    // Buttons per screen, in the order of the list above: 27 in all. A button that loses its place
    // or is no longer described shows here, as the loop checks only those it is given.
    EXPECT_EQ(placed, 5 + 6 + 7 + 6 + 3);
}

// Scripts through every view, with clicks, saves, the info page nested and
// the ways out.
const char* const journeys[] = {
    "key space\nkey space\ndump menu\nkey down\nkey down\nkey down\ndump moved\nkey enter\ndump text\nkey down\n"
    "key s\ndump saved\nkey i\nkey end\ndump info\nkey esc\nkey f1\ndump help\nkey x\nkey esc\nkey f10\n",
    "key space\nkey space\nclick 20 450\ndump paged\nclick 500 100\ndump opened\nclick 620 200\nclick 160 450\n"
    "click 400 450\ndump help\nclick 10 10\nclick 610 450\n",
    "open comenius\ndump picture\nkey s\nkey esc\ndump back\nkey end\nkey up\nkey enter\nkey esc\nkey esc\n",
    "open kislexikon/20\ndump lexicon\nkey end\nkey home\nkey up\ndump first\nkey esc\nkey i\nkey i\nkey f10\n",
    "mouse off\nkey f10\nkey x\nkey end\nkey enter\ndump last\nkey D\n",
};

TEST(Describe, DescriptionsChangeNothingTheProgramDrawsPrintsOrSaves) {
    for (const char* journey : journeys) {
        headless_sinks silent;
        // The reference run makes no descriptions at all, so any effect of making them would show
        // as a difference from the second run.
        silent.descriptions = false;
        run_result plain = run_book(journey, silent);
        // The same with a description written after every line.
        std::string described, dumps;
        int n = 0;
        // Takes the journey line by line. Each journey must end with a newline: without one, find
        // returns npos, end + 1 wraps to 0 and the loop starts over.
        for (size_t at = 0, end; at < std::string(journey).size(); at = end + 1) {
            end = std::string(journey).find('\n', at);
            std::string line = std::string(journey).substr(at, end - at);
            described += line + "\n";
            // No describe line follows `open` or `mouse` lines, so in "mouse off\nkey f10\n" said0
            // comes after the key.
            bool setting = line.rfind("open ", 0) == 0 || line.rfind("mouse ", 0) == 0;
            if (!setting) described += "describe said" + std::to_string(n++) + "\n";
            // The five characters of "dump " are cut off, leaving the name under which both runs
            // keep that screen.
            if (line.rfind("dump ", 0) == 0) dumps += line.substr(5) + "\n";
        }
        run_result told = run_book(described);
        EXPECT_EQ(told.result.status, plain.result.status) << journey;
        EXPECT_EQ(told.result.console, plain.result.console) << journey;
        EXPECT_EQ(told.result.places, plain.result.places) << journey;
        EXPECT_EQ(told.result.error, plain.result.error) << journey;
        for (size_t at = 0, end; at < dumps.size(); at = end + 1) {
            end = dumps.find('\n', at);
            std::string name = dumps.substr(at, end - at);
            EXPECT_EQ(told.screen(name), plain.screen(name)) << journey << name;
            EXPECT_EQ(told.dac(name), plain.dac(name)) << journey << name;
            // Two missing dumps would compare equal, so the plain run must really have reached
            // this one.
            EXPECT_FALSE(plain.screen(name).empty()) << journey << name;
        }
        for (const char* saved : {"LM#031.txt", "LM#031.pcx"})
            EXPECT_EQ(told.file(saved), plain.file(saved)) << journey << saved;
        // Shows that the second run did write descriptions; otherwise the comparisons above would
        // prove nothing.
        EXPECT_TRUE(told.exists("said0.txt")) << journey;
        std::system(("rm -rf '" + plain.dir + "' '" + told.dir + "'").c_str());
    }
}

}  // namespace
