// SPDX-License-Identifier: MIT
// Reading aloud with a voice that only writes down what it is given: the
// book itself, under the scripted runner, read page after page with the
// page turns it makes; a key that stops it; what is said between readings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/model.h"
#include "platform/dos_keys.h"
#include "platform/sdl/read_aloud.h"
#include "platform/surface.h"
#include "tests/harness.h"

namespace {

using namespace sdl_backend;
using strings = std::vector<std::string>;

// Each utterance in order, "turn" where the reader turned the page, and
// "silence" where it was told to stop. Utterances end only when the test
// says so (finish()).
class recording_voice final : public voice {
public:
    strings log;
    std::vector<std::string> languages;
    int unfinished = -1;

    int say(const std::string& words, const char* language) override {
        log.push_back(words);
        languages.push_back(language);
        unfinished = next_++;
        return unfinished;
    }
    void silence() override {
        log.push_back("silence");
        unfinished = -1;
    }
    // Ends the utterance being said, and each one after it, as long as the
    // reader goes on saying.
    void finish(read_aloud& r) {
        while (unfinished >= 0) {
            int n = unfinished;
            unfinished = -1;
            r.spoken(n);
        }
    }

private:
    int next_ = 1;
};

TEST(ReadAloud, ATextIsReadPageAfterPageInHungarianAndEachTurnComesAfterItsPage) {
    const int16_t line = 9;  // article [4], four pages
    const catalogue_line& text = catalogue[line];
    ASSERT_EQ(text.pages, 4);
    recording_voice v;
    int turns = 0;
    read_aloud reader(v, [&] {
        v.log.push_back("turn");
        ++turns;
        platform::dos_key down = platform::dos_key_named("down");
        platform::feed_keys(down.bytes, static_cast<size_t>(down.count));
    });
    strings pages_shown;
    headless_sinks sinks;
    sinks.described = [&](const screen_description& d) {
        reader.described(d);
        if (d.view == view_text) pages_shown.push_back(std::to_string(d.page));
        // The reader presses the reading key once the text's first page is up.
        if (d.view == view_text && d.page == 1 && !reader.reading() && turns == 0) {
            v.log.clear();
            v.languages.clear();
            reader.toggle();
        }
        v.finish(reader);
    };
    run_result r = run_book("open 4\n", sinks);
    EXPECT_EQ(r.result.status, 3);  // the text read, the book waits for the reader
    EXPECT_FALSE(reader.reading());
    EXPECT_EQ(pages_shown, (strings{"1", "2", "3", "4"}));
    EXPECT_EQ(r.result.places, "4\n4/2\n4/3\n4/4\n");

    // Between the turns, each page's sentences; the last page ends the reading.
    strings want{"silence"};
    std::string all;
    for (int p = 0; p < text.pages; ++p) {
        const char* words = page_texts[text.first_page + p];
        for (const std::string& s : platform::speech_sentences(words)) want.push_back(s);
        if (p + 1 < text.pages) want.push_back("turn");
        all += std::string(all.empty() ? "" : " ") + words;
    }
    EXPECT_EQ(v.log, want);
    std::string joined;
    for (const std::string& s : v.log)
        if (s != "turn" && s != "silence") joined += (joined.empty() ? "" : " ") + s;
    EXPECT_EQ(joined, single_spaced(all));
    ASSERT_FALSE(v.languages.empty());
    for (const std::string& l : v.languages) EXPECT_EQ(l, "hu");
}

// Descriptions made by hand: a text of two pages and the contents.
struct screens {
    screen_line lines[2] = {{"Bevezetés", 0}, {"[1] Az egyiptomi írnokiskolák", 0}};
    screen_description page(int16_t n) const {
        screen_description d{};
        d.view = view_text;
        d.title = "Cím";
        d.body = n == 1 ? "Első mondat. Második mondat." : "Harmadik mondat.";
        d.selected = d.line = -1;
        d.page = n;
        d.pages = 2;
        return d;
    }
    screen_description contents(int16_t selected, uint8_t change) const {
        screen_description d{};
        d.view = view_contents;
        d.change = change;
        d.title = "Hajnalcsillag";
        d.body = "";
        d.lines = lines;
        d.line_count = 2;
        d.selected = selected;
        d.line = -1;
        d.page = 1;
        d.pages = 9;
        return d;
    }
};

TEST(ReadAloud, AKeyStopsTheReadingAndWhatComesNextIsSaidBriefly) {
    screens s;
    recording_voice v;
    int turns = 0;
    read_aloud reader(v, [&] { ++turns; });

    reader.described(s.contents(0, change_screen));
    reader.described(s.contents(1, change_selection));
    EXPECT_EQ(v.log, (strings{"silence", "Tartalomjegyzék, 1. oldal, összesen 9. Hajnalcsillag. Kijelölve: Bevezetés",
                              "silence", "[1] Az egyiptomi írnokiskolák"}));

    // Reading a page, then a key of the book's: silence, and no more of it.
    v.log.clear();
    reader.described(s.page(1));
    reader.toggle();
    EXPECT_TRUE(reader.reading());
    int first = v.unfinished;
    reader.interrupted();
    EXPECT_FALSE(reader.reading());
    reader.spoken(first);  // its end may still come
    EXPECT_EQ(v.log, (strings{"silence", "Szöveg, 1. oldal, összesen 2. Cím.", "silence", "Első mondat.", "silence"}));
    EXPECT_EQ(turns, 0);

    // The reading key stops a reading too; pressed again it reads from the top.
    v.log.clear();
    reader.toggle();
    reader.toggle();
    EXPECT_FALSE(reader.reading());
    reader.toggle();
    v.finish(reader);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(v.log, (strings{"silence", "Első mondat.", "silence", "silence", "Első mondat.", "Második mondat."}));

    // A screen other than the page turned to ends the reading and is said.
    v.log.clear();
    reader.described(s.contents(1, change_screen));
    EXPECT_FALSE(reader.reading());
    EXPECT_EQ(v.log, (strings{"silence", "silence", "Tartalomjegyzék, 1. oldal, összesen 9. Hajnalcsillag. Kijelölve: "
                                                    "[1] Az egyiptomi írnokiskolák"}));

    // The last page read to its end: no turn, the reading is over.
    v.log.clear();
    reader.described(s.page(2));
    reader.toggle();
    v.finish(reader);
    EXPECT_EQ(turns, 1);
    EXPECT_FALSE(reader.reading());
    EXPECT_EQ(v.log.back(), "Harmadik mondat.");
}

}  // namespace
