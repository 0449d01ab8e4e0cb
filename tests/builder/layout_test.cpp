// SPDX-License-Identifier: MIT
// Text layout: titles, wrapping and justification, pages, highlights,
// inline pictures, line ends, padding to an exact size, and the messages for
// broken sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "builder/common.h"
#include "builder/contents.h"
#include "builder/hyphenation.h"
#include "builder/inspect.h"
#include "builder/layout.h"
#include "platform/encoding.h"

using namespace builder;

namespace {

// The book's bytes of a UTF-8 string.
std::string enc(const std::string& s) {
    // Each decoded character gives exactly one byte, so the length of the result is its width in
    // columns. The UTF-8 form would not do for that, since an accented letter takes two bytes
    // there.
    std::string out;
    for (char32_t c : decode_utf8(s)) out += static_cast<char>(unicode_to_byte(c));
    return out;
}

// Drops the bytes that take no column, so that the size of the result can be compared with the 76
// columns of a line. The other bytes pass through unchanged, in the book's encoding and not in
// UTF-8.
std::string visible(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size(); i++) {
        unsigned char b = static_cast<unsigned char>(line[i]);
        if (b == byte_picture) {
            // The byte after a picture byte belongs to the picture and may look like an ordinary
            // character, such as the '0' of {picture 0}. It is skipped too, or it would count as
            // shown text.
            i++;
            continue;
        }
        if (b != byte_highlight_on && b != byte_highlight_off) out += static_cast<char>(b);
    }
    return out;
}

// Pages of lines as the reader sees them, from an item's bytes.
std::vector<std::vector<std::string>> pages_of(const std::string& item) {
    // Starts with one page, so an empty item gives one page with one empty line, and pages.back()
    // is valid from the first step.
    std::vector<std::vector<std::string>> pages(1);
    size_t i = 0;
    while (true) {
        size_t end = item.find("\r\n", i);
        pages.back().push_back(item.substr(i, end == std::string::npos ? std::string::npos : end - i));
        // The last line has no line end after it, so it is stored before the loop stops. An item
        // that ended in "\r\n" would therefore show up here as having one more, empty line.
        if (end == std::string::npos) break;
        i = end + 2;
        // A page byte counts only directly after a line end. Anywhere else it stays in the line's
        // text, so a misplaced page turn shows as a wrong line and too few pages.
        if (i < item.size() && static_cast<unsigned char>(item[i]) == byte_page) {
            pages.emplace_back();
            i++;
        }
    }
    return pages;
}

// Splits at runs of spaces and line ends and never returns an empty word. Two texts that differ
// only in justification, indents or empty lines give equal lists, which is how the tests prove
// that no word was lost or moved.
std::vector<std::string> words_of(const std::string& s) {
    std::vector<std::string> w;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r')) i++;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\n' && s[j] != '\r') j++;
        if (j > i) w.push_back(s.substr(i, j - i));
        i = j;
    }
    return w;
}

// Lays out and renders in one step. The source is named "t.txt", the name that the expected
// messages begin with.
std::string lay(const std::string& src) { return render_text(lay_out_text("t.txt", src)); }

// The form every item must keep, checked by the content file's own checker.
void expect_sound(const std::string& item) {
    // The table needs 206 entries so that index 205 exists. Entries 167 to 205 get a size other
    // than zero and the rest stay at zero.
    std::vector<uint32_t> sizes(206, 0);
    for (int e = 167; e <= 205; e++) sizes[e] = 1000;
    auto faults = check_text_item(reinterpret_cast<const uint8_t*>(item.data()), item.size(), sizes);
    // Reports each fault without stopping the test, so one bad item shows all its offsets at once.
    for (const auto& f : faults) ADD_FAILURE() << "offset " << f.first << ": " << f.second;
}

// Long enough to wrap onto several lines, and without markup or hyphens of its own. The tests can
// therefore split it into words and compare them directly, or wrap it whole in a highlight.
const char* const prose =
    "A tanítás három mester között oszlott meg. A grammatisztész a betűvetésre "
    "tanított: a gyerekek viaszos táblára karcoltak íróvesszővel, hangosan "
    "olvastak, ujjukon és kavicsokkal számoltak. Aki már jól olvasott, költőket "
    "kapott a kezébe, mindenekelőtt Homéroszt. Hosszú részleteket tanultak meg "
    "kívülről, mert az eposzok hősei az erény és a tisztesség példái voltak.";

}  // namespace

TEST(TextLayout, TitleIsCentredInCapitalsAndHighlighted) {
    struct row {
        std::string title;
        std::string capitals;
    };
    // The rows cover accented capitals, outer spaces that are trimmed before centring, a letter
    // that stays small, and the two ends of the allowed width.
    const row rows[] = {
        {"Az egyiptomi írnokiskolák", "AZ EGYIPTOMI ÍRNOKISKOLÁK"},
        {"Győri fűszeres ősök útján", "GYŐRI FŰSZERES ŐSÖK ÚTJÁN"},
        {"  Eötvös és a népiskola  ", "EÖTVÖS ÉS A NÉPISKOLA"},
        {"Françoise és Niño, Molière", "FRANÇOISE ÉS NIÑO, MOLIèRE"},  // no capital È in the encoding
        {"x", "X"},
        {std::string(76, 'a'), std::string(76, 'A')},
    };
    for (const row& r : rows) {
        std::string item = lay(r.title + "\n");
        std::string caps = enc(r.capitals);
        // The highlight bytes are left out of the width, and an odd remainder is rounded down: "X"
        // gets (76 - 1) / 2 = 37 spaces and the title of 76 letters gets none. Comparing the whole
        // item also shows that no line end follows the title.
        std::string want = std::string((76 - caps.size()) / 2, ' ') + '\xF4' + caps + '\xF5';
        EXPECT_EQ(item, want) << r.title;
    }
}

TEST(TextLayout, ParagraphsWrapAt76AndJustifyAllButTheirLastLine) {
    std::string src = std::string("Cím\n# a comment line\n\n   ") + prose + "\n\n" + prose + "\n";
    std::string item = lay(src);
    expect_sound(item);
    auto pages = pages_of(item);
    ASSERT_EQ(pages.size(), 1u);
    // Index 0 is the title and index 1 the empty line under it, so the paragraphs begin at index
    // 2. The source's comment line must leave no line behind.
    auto& lines = pages[0];
    // title, empty, paragraph, empty, paragraph
    size_t gap = 0;
    for (size_t k = 2; k < lines.size(); k++)
        if (lines[k].empty()) gap = k;
    ASSERT_GT(gap, 3u);
    for (size_t k = 2; k < lines.size(); k++) {
        if (k == gap) continue;
        // A paragraph's last line stands before the empty line or at the end of the page. It keeps
        // its natural width, while the others are stretched to exactly 76.
        bool last_of_paragraph = k + 1 == gap || k + 1 == lines.size();
        if (last_of_paragraph)
            EXPECT_LT(lines[k].size(), 76u) << k;
        else
            EXPECT_EQ(lines[k].size(), 76u) << k;
    }
    EXPECT_EQ(lines[2].substr(0, 5), "   " + enc("A "));  // the first line keeps its indent
    EXPECT_NE(lines[gap + 1][0], ' ');
    std::string first, second;
    // The added space stands for the line end, without which the last word of one line would run
    // into the first of the next.
    for (size_t k = 2; k < gap; k++) first += lines[k] + " ";
    for (size_t k = gap + 1; k < lines.size(); k++) second += lines[k] + " ";
    EXPECT_EQ(words_of(first), words_of(enc(prose)));
    EXPECT_EQ(words_of(second), words_of(enc(prose)));
}

TEST(TextLayout, PagesHoldAtMost24LinesAndBreakRightAfterTheLineEnd) {
    std::string src = "Cím\n";
    // With the title this makes 61 lines, which fall into pages of 24, 24 and 13. The title takes
    // a line of the first page, so that page ends with "sor 23" and the second starts with "sor
    // 24".
    for (int k = 1; k <= 60; k++) src += "| sor " + std::to_string(k) + "\n";
    std::string item = lay(src);
    expect_sound(item);
    auto pages = pages_of(item);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].size(), 24u);
    EXPECT_EQ(pages[1].size(), 24u);
    EXPECT_EQ(pages[2].size(), 13u);
    EXPECT_EQ(pages[1][0], "sor 24");
    // The page byte stands after the complete line end and before the first character of the new
    // page, with no line end of its own.
    EXPECT_NE(item.find("sor 23\r\n\xEFsor 24\r\n"), std::string::npos);
    EXPECT_EQ(item.substr(item.size() - 6), "sor 60");  // no line end after the last line
}

TEST(TextLayout, NoPageBeginsWithAnEmptyLineAndPageBreaksStayPut) {
    struct row {
        const char* name;
        std::string body;
        std::vector<std::string> first_lines;  // first line of each page after the first
    };
    std::string filled;  // 23 kept lines: with the title the first page is full
    for (int k = 1; k <= 23; k++) filled += "| sor " + std::to_string(k) + "\n";
    // In the first row the title and 23 kept lines fill the page, so the empty line would open
    // page two. It is dropped and the paragraph comes first. The octal escapes there are the bytes
    // that enc() gives for the accented letters.
    const row rows[] = {
        {"an empty line where wrapping breaks the page", filled + "\nMásodik bekezdés.\n| a\n| b\n| c\n",
         {"M\240sodik bekezd\202s."}},
        {"empty lines around @page", "| egy\n\n\n@page\n\n| kettő\n", {enc("kettő")}},
        {"@page right after a full page ends nothing more", filled + "@page\n| új\n", {enc("új")}},
        {"@page at the very end makes no empty page", "| egy\n@page\n", {}},
        {"empty kept lines at the end are dropped", "Egy sor.\n|\n|\n", {}},
        {"and so is a last page they alone would fill", "| egy\n@page\n|\n# vége\n", {}},
        {"more empty lines after the title than a page holds leave it alone on its page",
         std::string(30, '\n') + "Szöveg.\n", {enc("Szöveg.")}},
    };
    for (const row& r : rows) {
        std::string item = lay("Cím\n" + r.body);
        expect_sound(item);
        auto pages = pages_of(item);
        // The first page is not listed in the row, hence the one more. An empty list says that the
        // text must stay on a single page.
        ASSERT_EQ(pages.size(), r.first_lines.size() + 1) << r.name;
        for (size_t p = 1; p < pages.size(); p++) EXPECT_EQ(pages[p][0], r.first_lines[p - 1]) << r.name;
        // Empty lines are dropped at the foot of a page as well as at its top, even where the
        // source wrote them as kept lines.
        for (const auto& page : pages) EXPECT_FALSE(page.back().empty()) << r.name;
    }
}

TEST(TextLayout, HighlightsCloseBeforeEachLineEndAndReopenAfterIt) {
    std::string src = std::string("Cím\n\nEleje *") + prose + "* vége, és *még egy* szó.\n";
    std::string item = lay(src);
    expect_sound(item);
    auto lines = pages_of(item)[0];
    ASSERT_GE(lines.size(), 6u);
    for (size_t k = 3; k + 1 < lines.size(); k++) {
        EXPECT_EQ(lines[k][0], '\xF4') << k;  // reopened at the start of each continued line
        EXPECT_EQ(lines[k - 1].back(), '\xF5') << k;
    }
    // visible() takes out the closing and reopening bytes, so the words must match the source
    // without its asterisks, however many times the highlight was split.
    std::string text;
    for (size_t k = 2; k < lines.size(); k++) text += visible(lines[k]) + " ";
    EXPECT_EQ(words_of(text), words_of(enc(std::string("Eleje ") + prose + " vége, és még egy szó.")));
}

TEST(TextLayout, InlineMarkup) {
    struct row {
        const char* line;
        std::string bytes;
    };
    // A backslash makes the next '*', '{' or backslash plain text, and braces that do not hold a
    // picture are plain as they stand. "\xFA" and "0" are separate literals because a hex escape
    // takes in all hex digits that follow it.
    const row rows[] = {
        {"| a \\* b \\\\ c", "a * b \\ c"},
        {"| │ {picture 0}   │", enc("│ ") + "\xFA" "0" + enc("   │")},
        {"| *kiemelt*, sima", "\xF4kiemelt\xF5, sima"},
        {"| {képek} és \\{picture 1}", "{k\202pek} \202s {picture 1}"},
    };
    for (const row& r : rows) EXPECT_EQ(pages_of(lay(std::string("Cím\n") + r.line + "\n"))[0][1], r.bytes) << r.line;
    // An inline picture takes no room: a full line may still hold one.
    std::string full = "| {picture 1}" + std::string(76, 'x') + "\n";
    // The line holds 78 bytes, two for the picture and 76 letters. If the picture were counted as
    // text, the line would be refused as too long.
    EXPECT_EQ(visible(pages_of(lay("Cím\n" + full))[0][1]).size(), 76u);
}

TEST(TextLayout, BrokenSourcesNameFileLineAndColumn) {
    struct row {
        std::string source;
        const char* message;
    };
    // Columns count characters from 1, not bytes: "közép" is seven bytes long, yet the dot after
    // it is at column 6. An over-long kept line is reported at its last character, 2 + 77 = 79,
    // and a picture without an item at its number, column 16, not at the brace.
    const row rows[] = {
        {"", "t.txt: no title"},
        {"# only a comment\n", "t.txt: no title"},
        {"   \nmég valami\n", "t.txt:1: the first line is empty"},
        {std::string(77, 'c') + "\n", "t.txt:1:77: the title is longer than 76 columns"},
        {"Cím\n\nEz egy \xE2\x98\x83 hóember.\n", "t.txt:3:8: no byte for '\xE2\x98\x83' (U+2603)"},
        {"Cím\n\nIdézet \xE2\x80\x9Eígy\xE2\x80\x9D.\n", "t.txt:3:8: no byte for"},
        {"Cím\n\n\tbehúzás\n", "t.txt:3:1: a tab"},
        {"Cím\n\nközép\xC2\xB7pont\n", "t.txt:3:6: '\xC2\xB7' (U+00B7) cannot be written"},
        {"Cím\n\nrossz \xC3\x28 bájt\n", "t.txt:3:7: not UTF-8"},
        {"Cím\n| " + std::string(77, 'k') + "\n", "t.txt:2:79: the kept line is longer than 76 columns"},
        {"Cím\n\negy " + std::string(77, 'w') + "\n", "t.txt:3:5: a word of 77 characters"},
        {"Cím\n\nEgy *nyitott kiemelés\n\nmásik bekezdés\n", "t.txt:3:5: highlight not closed"},
        {"Cím\n| egy *nyitva\n", "t.txt:2:7: highlight not closed on its line"},
        {"Cím\n|nincs szóköz\n", "t.txt:2:2: a kept line begins with"},
        {"Cím\n| kép {picture 9}\n", "t.txt:2:16: {picture 9} names item 210"},
        {"Cím\n| kép {picture α}\n", "t.txt:2:16: {picture α} names item 121"},
        {"Cím\n| kép {picture 01}\n", "t.txt:2:7: write an inline picture as {picture N}"},
        {"Cím\n| egy\n@page\n@page\n| kettő\n", "t.txt:4:1: @page right after another @page"},
    };
    for (const row& r : rows) {
        try {
            // The next line is reached only when nothing was thrown, so a broken source that is
            // accepted fails the test too.
            lay(r.source);
            ADD_FAILURE() << "no error for: " << r.source;
        } catch (const error& e) {
            // Looks for the text anywhere in the message, so a row may give just the part that
            // matters, such as "no byte for".
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos)
                << "got: " << e.what() << "\nwanted: " << r.message;
        }
    }
}

TEST(TextPadding, ReachesEveryTargetWithoutChangingWhatTheReaderShows) {
    std::string src = "Két oldal\n\n";
    for (int k = 0; k < 5; k++) src += std::string(prose) + "\n\n";
    src += "| *kiemelt* {picture 0}\n";
    laid_text base = lay_out_text("t.txt", src);
    // The room runs from the size without padding to the largest size that padding can reach. Both
    // ends are themselves valid targets.
    text_room room = measure_text(base);
    ASSERT_EQ(base.pages.size(), 2u);
    std::string plain = render_text(base);
    // Reduces an item to what a reader can tell apart by removing spaces at line ends and empty
    // lines at page ends. Padding may add only these. A space added between words or an empty line
    // inside a page would make the comparison fail.
    auto shown = [](const std::string& item) {
        std::vector<std::vector<std::string>> out;
        for (auto page : pages_of(item)) {
            for (auto& l : page)
                while (!l.empty() && l.back() == ' ') l.pop_back();
            while (!page.empty() && page.back().empty()) page.pop_back();
            out.push_back(page);
        }
        return out;
    };
    size_t span = room.largest - room.natural;
    // One extra byte cannot be a line end, which takes two, so it has to be a space. 77, 78 and 79
    // lie around the 78 bytes of a full line with its line end. The sizes are unsigned, so span
    // must be at least 80 for span - 80 not to wrap round.
    for (size_t extra : {size_t{0}, size_t{1}, size_t{2}, size_t{77}, size_t{78}, size_t{79}, span / 3, span / 2,
                         span - 80, span - 1, span}) {
        // pad_text() changes the text it is given, so each target starts from a fresh copy.
        // Otherwise the padding of one round would carry over into the next.
        laid_text t = base;
        pad_text(t, room.natural + extra);
        std::string item = render_text(t);
        EXPECT_EQ(item.size(), room.natural + extra);
        expect_sound(item);
        EXPECT_EQ(t.pages.size(), 2u);
        EXPECT_EQ(shown(item), shown(plain)) << "extra " << extra;
    }
    // One byte outside the room on either side must be refused with an error that begins with the
    // file name.
    for (size_t bad : {room.natural - 1, room.largest + 1}) {
        laid_text t = base;
        try {
            pad_text(t, bad);
            ADD_FAILURE() << "padded to " << bad;
        } catch (const error& e) {
            EXPECT_EQ(std::string(e.what()).find("t.txt: "), 0u) << e.what();
        }
    }
}

namespace {

// The widest gap between two words of a line (leading spaces aside).
int widest_gap_in(const std::string& line) {
    int widest = 0, run = 0;
    // For a line without words this is npos, the loop does not run and the result is 0.
    size_t k = line.find_first_not_of(' ');
    for (; k < line.size(); k++) {
        if (line[k] == ' ') {
            run++;
        } else {
            // The widest gap is updated only when a word follows, so spaces at the end of the line
            // do not count: "a   b c  " gives 3.
            widest = std::max(widest, run);
            run = 0;
        }
    }
    return widest;
}

// The paragraph lines of a one-paragraph text, as shown.
std::vector<std::string> body_lines(const std::string& item) {
    std::vector<std::string> out;
    for (const auto& page : pages_of(item))
        for (const std::string& l : page) out.push_back(visible(l));
    // Needs an item of at least two lines. Pages are joined into one list first, so the index of a
    // line here is not its place on a page.
    out.erase(out.begin(), out.begin() + 2);  // the title and the empty line after it
    return out;
}

// The words of lines again, with the words broken at line ends joined.
std::string rejoined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        // A hyphen is removed only when it touches a word: "al-" and "ma" become "alma", while a
        // dash standing alone after a space stays. A compound broken at its own hyphen would lose
        // it too, so callers compare only texts without such words.
        if (!out.empty() && out.back() == '-' && out.size() > 1 && out[out.size() - 2] != ' ')
            out.pop_back();
        else
            out += ' ';
    }
    return out;
}

}  // namespace

TEST(LineBreaking, HyphenatesByTheHungarianPatterns) {
    struct row {
        std::u32string word;
        std::vector<std::pair<std::u32string, std::u32string>> breaks;
    };
    // A break is given as the two written parts and not as a position, because a long double
    // consonant adds a letter: "hosszú" has six letters, "hosz" and "szú" have seven together.
    const row rows[] = {
        {U"tanítás", {{U"ta", U"nítás"}, {U"taní", U"tás"}}},
        {U"iskolában", {{U"is", U"kolában"}, {U"isko", U"lában"}, {U"iskolá", U"ban"}}},
        // A long double consonant is written out in both parts.
        {U"hosszú", {{U"hosz", U"szú"}}},
        {U"könnyű", {{U"köny", U"nyű"}}},
        {U"eggyel", {{U"egy", U"gyel"}}},
        // Never one letter alone, no short words, no names, nothing else.
        {U"ablak", {{U"ab", U"lak"}}},
        {U"égő", {}},
        {U"Budapest", {}},
        {U"1848-ban", {}},
    };
    for (const row& r : rows) {
        std::vector<std::pair<std::u32string, std::u32string>> got;
        // The breaks must come in order from the start of the word, since the lists are compared
        // element by element.
        for (const word_break& b : hyphenate(r.word)) got.emplace_back(b.before, b.after);
        EXPECT_EQ(got, r.breaks) << utf8(r.word);
    }
}

TEST(LineBreaking, WhatBelongsTogetherIsNeverPartedOrStretched) {
    struct row {
        const char* phrase;
        std::string together;  // what must stand on one line, single-spaced
    };
    // The second text stops where a break is allowed again. "XVIII. sz" is enough because "század"
    // may itself be hyphenated after those letters.
    const row rows[] = {
        {"Kr. e. 384-ben", "Kr. e."}, {"Kr. u. 96-ban", "Kr. u."},     {"i. e. 387 körül", "i. e."},
        {"i. sz. 80-ban", "i. sz."},   {"a XVIII. század", "XVIII. sz"}, {"II. József", "II. J"},
        {"VII. törvénycikk", "VII. t"}, {"1868. évi", "1868. évi"},      {"15 éves", "15 éves"},
        {"egyik - másik", "egyik -"},   {"X-XII. századra", "X-XII. századra"},
        {"a XIX-XX. században", "XIX-XX. sz"}, {"Kr. e. 79-77-ben", "Kr. e. 79-77-ben"},
        {"1848-49. évi", "1848-49. évi"}, {"i. sz. 80 körül", "i. sz. 80 körül"},
    };
    const std::vector<std::string> filler = words_of(prose);
    // Moving the phrase through 30 places in the paragraph brings it to different points of the
    // line, its end among them. The range must stay below the number of filler words, or the
    // phrase would not be inserted at all.
    for (const row& r : rows)
        for (size_t at = 0; at < 30; at++) {
            std::string para;
            for (size_t k = 0; k < filler.size(); k++)
                para += (k == at ? std::string(r.phrase) + " " : "") + filler[k] + " ";
            std::string item = lay("Cím\n\n" + para + "\n");
            expect_sound(item);
            std::vector<std::string> lines = body_lines(item);
            bool found = false;
            for (const std::string& l : lines) {
                // One search covers both rules. A line break inside the phrase leaves it on no
                // single line, and a stretched space no longer matches the single one.
                found = found || l.find(enc(r.together)) != std::string::npos;
                // A dash or a hyphen belongs at the end of the line before and may not open the
                // next.
                EXPECT_NE(l[0], '-') << r.phrase << " at " << at;
            }
            EXPECT_TRUE(found) << r.phrase << " at " << at << ":\n" << rejoined(lines);
        }
}

TEST(LineBreaking, NamesAreNotBrokenAtTheirHyphensButOtherWordsAre) {
    struct row {
        const char* word;
        bool may_break;  // at some place in the paragraph the line ends after its hyphen
    };
    const row rows[] = {
        {"Jean-Baptiste", false}, {"Közép-Európa-szerte", false}, {"Waldorf-iskolák", false},
        {"(Notre-Dame", false},   {"tizennégy-tizenöt", true},
    };
    const std::vector<std::string> filler = words_of(prose);
    for (const row& r : rows) {
        // Collects over all positions: a word that may break needs just one position where it is
        // parted, while one that may not is checked at every position.
        bool broke = false;
        for (size_t at = 0; at < filler.size(); at++) {
            std::string para;
            for (size_t k = 0; k < filler.size(); k++)
                para += (k == at ? std::string(r.word) + " " : "") + filler[k] + " ";
            std::vector<std::string> lines = body_lines(lay("Cím\n\n" + para + "\n"));
            bool whole = false;
            for (const std::string& l : lines) whole = whole || l.find(enc(r.word)) != std::string::npos;
            // If no line holds the whole word, it was split between two lines.
            broke = broke || !whole;
            if (!r.may_break) EXPECT_TRUE(whole) << r.word << " at " << at << ":\n" << rejoined(lines);
        }
        if (r.may_break) EXPECT_TRUE(broke) << r.word;
    }
}

TEST(LineBreaking, LooseLinesAreMendedByHyphenationOrNamed) {
    // Short words, then a long one that would leave the line wide gaps.
    const std::string para =
        "Pestalozzi Kerschensteiner Montessori tanítványai "
        "*legeslegmegszentségteleníthetetlenebbeknek* szóval ér véget, és itt "
        "még egy hosszú, tanulságos mondat következik a tanítás kedvéért.";
    std::string item = lay("Cím\n\n" + para + "\n");
    expect_sound(item);
    std::vector<std::string> lines = body_lines(item);
    bool broken = false;
    // The last line is left out because it is not justified. The others must be full, and still
    // have no gap above the limit.
    for (size_t k = 0; k + 1 < lines.size(); k++) {
        EXPECT_EQ(lines[k].size(), 76u) << k;
        EXPECT_LE(widest_gap_in(lines[k]), widest_gap) << lines[k];
        broken = broken || lines[k].back() == '-';
    }
    EXPECT_TRUE(broken);
    std::string plain = para;
    // The asterisks are markup and do not appear in the shown lines, so they go from the expected
    // words as well.
    plain.erase(std::remove(plain.begin(), plain.end(), '*'), plain.end());
    EXPECT_EQ(words_of(rejoined(lines)), words_of(enc(plain)));
    // The highlight closes before the hyphen's line end and opens again.
    std::string raw = pages_of(item)[0][2];
    // The hyphen stands inside the highlight and the closing byte comes last on the line.
    EXPECT_EQ(raw.substr(raw.size() - 2), "-\xF5");
    EXPECT_TRUE(lay_out_text("t.txt", "Cím\n\n" + para + "\n").loose.empty());

    // Names are not broken, so nothing mends this line: the builder names it.
    const std::string names =
        "Pestalozzi Kerschensteiner Montessori tanítványai "
        "Kerschensteinerrrrrrrrrrrrrrrrrrrrrrrrrr és mások.";
    // The first four words have 46 letters, which leaves 30 columns for three gaps, about 10 each,
    // and the long name cannot be broken to fill them.
    laid_text t = lay_out_text("t.txt", "Cím\n\n" + names + "\n");
    std::vector<std::string> w = layout_warnings(t);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].find("t.txt:3:1: a justified line with gaps of"), 0u) << w[0];
}

TEST(LineBreaking, AFourLetterWordBreaksTwoAndTwoWhereOnlyThatKeepsTheGaps) {
    // Two long words take 72 columns; "alma" does not fit after them, and
    // without it the line would be justified with one gap of 5. Its only
    // break, "al-ma", fills the line exactly.
    const std::string full = "legeslegmegszentségteleníthetetlenebbeknek megszentségteleníthetetlenség";
    // The sums below rest on this width, so the test stops here if the words are changed. It is
    // measured on the encoded text, where one byte is one column.
    ASSERT_EQ(enc(full).size(), 72u);
    // A space and "alma" would need 72 + 1 + 4 = 77 columns, one too many. A space and "al-" need
    // 72 + 1 + 3 = 76.
    laid_text t = lay_out_text("t.txt", "Cím\n\n" + full + " alma és körte a kosárban.\n");
    std::string item = render_text(t);
    expect_sound(item);
    std::vector<std::string> lines = body_lines(item);
    ASSERT_EQ(lines.size(), 2u) << rejoined(lines);
    EXPECT_EQ(lines[0], enc(full + " al-"));
    EXPECT_EQ(lines[1], enc("ma és körte a kosárban."));
    EXPECT_TRUE(t.loose.empty());
}

TEST(PageBalance, NoTextEndsOnAPageOfFewerThanFourLines) {
    // Texts of every length around a page end: the last page takes lines
    // from the page before, never opens with an empty line, and every word
    // keeps its place.
    for (int paragraphs = 3; paragraphs <= 12; paragraphs++)
        for (int kept = 0; kept < 5; kept++) {
            std::string src = "Cím\n\n", words;
            // The comma keeps both additions in the loop body, which has no braces, so the source
            // and the expected words grow together.
            for (int k = 0; k < paragraphs; k++) src += std::string(prose) + "\n\n", words += std::string(prose) + " ";
            for (int k = 0; k < kept; k++) src += "| sor\n", words += "sor ";
            laid_text t = lay_out_text("t.txt", src);
            std::string item = render_text(t);
            expect_sound(item);
            auto pages = pages_of(item);
            std::vector<std::string> shown;
            for (const auto& page : pages) {
                EXPECT_FALSE(page.front().empty());
                for (const std::string& l : page) shown.push_back(visible(l));
            }
            // A text of one page may be as short as it likes. The minimum of four lines holds only
            // where there is a page before to take lines from.
            if (pages.size() > 1) EXPECT_GE(pages.back().size(), 4u) << paragraphs << " paragraphs, " << kept;
            EXPECT_TRUE(layout_warnings(t).empty());
            EXPECT_EQ(words_of(rejoined(shown)), words_of(enc("CÍM " + words))) << paragraphs;
        }
    // A last page that @page began keeps its lines, and the builder says so.
    std::string filled;
    // With the title these 23 lines fill the first page, so in the second body @page falls exactly
    // on a page end and leaves one line after it. The first body leaves two, so both the singular
    // and the plural of the message are checked.
    for (int k = 1; k <= 23; k++) filled += "| sor " + std::to_string(k) + "\n";
    for (const std::string& body :
         std::vector<std::string>{"| egy\n| kettő\n@page\n| három\n| négy\n", filled + "@page\n| új\n"}) {
        laid_text t = lay_out_text("t.txt", "Cím\n" + body);
        auto pages = pages_of(render_text(t));
        ASSERT_EQ(pages.size(), 2u);
        std::vector<std::string> w = layout_warnings(t);
        ASSERT_EQ(w.size(), 1u);
        size_t n = pages.back().size();
        EXPECT_EQ(w[0], "t.txt: the last page holds only " + std::to_string(n) + (n == 1 ? " line" : " lines") +
                            ", and @page began it");
    }
}

TEST(BookTexts, NoLooseLineAndNoShortLastPage) {
    // The book's own texts: every justified line within the widest gap and
    // no text ending on a nearly empty page; an edit that breaks either
    // shows here with the builder's message.
    int texts = 0;
    for (const menu_entry& e : read_contents(LAPOZO_SOURCE_DIR "/book/contents.txt")) {
        // Other kinds of entry are passed over; just these two have their file laid out here.
        if (e.kind != line_kind::text && e.kind != line_kind::article) continue;
        std::string path = std::string(LAPOZO_SOURCE_DIR) + "/book/" + e.file;
        laid_text t = lay_out_text(path, read_file(path));
        for (const std::string& w : layout_warnings(t)) ADD_FAILURE() << w;
        texts++;
    }
    // Must be changed whenever a text is added to the contents or taken out. It also keeps the
    // test from passing when the loop finds no texts.
    EXPECT_EQ(texts, 106);
}

namespace {

// A prose paragraph of `lines` lines whose every word names its paragraph
// and line ("Pa01xxxxx"): seven such words fill a justified line.
std::string para(char id, int lines, const char* last = "") {
    // A word has 9 characters, so seven with single spaces take 69 columns and an eighth would
    // need 79. Each run of seven therefore lands on a line of its own, and the number in a word is
    // the line it is shown on.
    std::string s;
    for (int l = 1; l <= lines; l++)
        for (int w = 0; w < 7; w++) {
            char word[16];
            std::snprintf(word, sizeof word, "P%c%02dxxxxx ", id, l);
            s += word;
        }
    // Removes the space after the last word, so that `last` joins that word directly, as in
    // "Px01xxxxx:". There must be at least one line, since pop_back() on an empty string is
    // undefined.
    s.pop_back();
    return s + last + "\n";
}

// Kept lines "Ka01" ... whose sentences end after the lines in `ends`
// (every line when `ends` is empty).
std::string kept(char id, int lines, std::vector<int> ends = {}) {
    std::string s;
    for (int l = 1; l <= lines; l++) {
        // A number beyond the last line, such as 99 for 12 lines, gives a passage in which no
        // sentence ends. An empty list cannot express that, as it means the opposite.
        bool end = ends.empty() || std::find(ends.begin(), ends.end(), l) != ends.end();
        char line[32];
        std::snprintf(line, sizeof line, "| K%c%02d sor%c\n", id, l, end ? '.' : ',');
        s += line;
    }
    return s;
}

// The first word of each page after the first.
std::vector<std::string> page_starts(const laid_text& t) {
    std::vector<std::string> out;
    auto pages = pages_of(render_text(t));
    // Takes the first word without a check, so a page that opened with an empty line would break
    // this helper's precondition.
    for (size_t p = 1; p < pages.size(); p++) out.push_back(words_of(visible(pages[p][0]))[0]);
    return out;
}

}  // namespace

TEST(PageMakeUp, EachRuleAndWhichGivesWayWhereTheyClash) {
    const std::string lead = "Pl01xxxxx így szól:\n";  // a lead-in: ends in ':' right before kept lines
    struct row {
        const char* name;
        std::string body;
        std::vector<std::string> starts;    // first word of pages 2..
        std::vector<std::string> warnings;  // of makeup_warnings, in order
    };
    // Marks only the last line of a passage of 30, which leaves no sentence end inside it to turn
    // the page at.
    const std::vector<int> none_end{30};
    // The title and the empty line leave 22 lines for the body on page one. After 20 lines and an
    // empty one, Pb01 would stand alone at the foot and goes over. With 22 lines and a paragraph
    // of two, starting page two at Pa22 would give four lines but leave Pa22 alone at the top, so
    // the page starts at Pa21.
    const row rows[] = {
        {"a paragraph's first line is not left alone at a page foot", para('a', 20) + "\n" + para('b', 5),
         {"Pb01xxxxx"}, {}},
        {"nor its last line alone at a page top", para('a', 23) + "\n" + para('b', 3), {"Pa22xxxxx"}, {}},
        {"a lead-in goes over with its passage", para('a', 19) + "\n" + lead + "\n" + kept('a', 4),
         {"Pl01xxxxx"}, {}},
        {"so does a caption of a line or two", para('a', 19) + "\n" + para('c', 2) + "\n" + kept('a', 4),
         {"Pc01xxxxx"}, {}},
        {"a paragraph ending in ':' before prose is no lead-in",
         para('a', 19) + "\n" + para('x', 1, ":") + "\n" + para('b', 5), {"Pb01xxxxx"}, {}},
        {"a passage that fits on a page is not split",
         para('a', 18) + "\n" + lead + "\n" + kept('a', 5), {"Pl01xxxxx"}, {}},
        {"a longer passage turns between sentences", kept('a', 30, {10, 20}), {"Ka21"}, {}},
        {"an empty kept line parts stanzas", kept('a', 12, {99}) + "|\n" + kept('b', 18, {99}), {"Kb01"}, {}},
        {"every last page keeps four lines", para('a', 22) + "\n" + para('b', 2), {"Pa21xxxxx"}, {}},
        // Where they clash, the higher rule wins and --strict says so.
        {"no sentence end in a long passage: it is cut where the page is full", kept('a', 30, none_end),
         {"Ka23"}, {"page 1 ends inside a passage in mid-sentence"}},
        {"a lead-in outranks a passage kept whole", lead + "\n" + kept('a', 23), {"Ka20"},
         {"page 1 ends inside a passage that would fit on one page"}},
        {"a line alone outranks a sentence cut", kept('a', 25, {1, 24}), {"Ka22"},
         {"page 1 ends inside a passage in mid-sentence"}},
        {"a passage kept whole outranks a full last page", kept('a', 22) + "\n" + para('b', 2), {"Pb01xxxxx"},
         {"page 2 is the last and holds fewer than 4 lines"}},
        {"the title never stands alone", kept('a', 24), {"Ka21"},
         {"page 1 ends inside a passage that would fit on one page"}},
    };
    for (const row& r : rows) {
        std::string src = "Cím\n\n" + r.body;
        laid_text t = lay_out_text("t.txt", src);
        std::string item = render_text(t);
        expect_sound(item);
        EXPECT_EQ(page_starts(t), r.starts) << r.name;
        std::vector<std::string> w = makeup_warnings(t);
        // Stops the test when the counts differ, so the loop below cannot read past the end of
        // either list.
        ASSERT_EQ(w.size(), r.warnings.size()) << r.name << ": " << ::testing::PrintToString(w);
        for (size_t k = 0; k < w.size(); k++)
            EXPECT_EQ(w[k].find("t.txt: " + r.warnings[k] + ": the make-up rules ranked above"), 0u)
                << r.name << ": " << w[k];
        // Only the page turns move: every word in its place, no page over 24
        // lines, none opening or closing with an empty line.
        std::vector<std::string> shown;
        for (const auto& page : pages_of(item)) {
            EXPECT_LE(page.size(), 24u) << r.name;
            EXPECT_FALSE(page.front().empty()) << r.name;
            EXPECT_FALSE(page.back().empty()) << r.name;
            for (const std::string& l : page) shown.push_back(visible(l));
        }
        // Rebuilds the expected words from the source: the kept-line mark is cut off, a lone '|'
        // gives nothing, and prose is taken as it is. The title is added by hand in the capitals
        // in which it is shown.
        std::string plain = "CÍM ";
        std::istringstream lines(r.body);
        for (std::string l; std::getline(lines, l);)
            plain += (l.rfind("| ", 0) == 0 ? l.substr(2) : l == "|" ? "" : l) + " ";
        EXPECT_EQ(words_of(rejoined(shown)), words_of(enc(plain))) << r.name;
        // Clashes between make-up rules are reported by makeup_warnings() alone. Even the row
        // whose last page has two lines must give nothing here.
        EXPECT_TRUE(layout_warnings(t).empty()) << r.name;
    }
}
