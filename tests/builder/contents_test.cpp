// SPDX-License-Identifier: MIT
// The contents menu: line forms, page ends, the fixed places of every kind
// of line, and messages naming contents.txt:line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/common.h"
#include "builder/contents.h"
#include "builder_fixture.h"

using namespace builder;

namespace {

std::vector<menu_entry> parse(const std::vector<std::string>& lines) {
    return parse_contents("contents.txt", "# comment\n\n" + fixture::join(lines));
}

// A menu that parses gives "(no error)", so a refusal that fails to come shows up as a failed
// search. An exception of another type passes through and fails the test.
std::string message_of(const std::vector<std::string>& lines) {
    try {
        parse(lines);
    } catch (const error& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(ContentsMenu, LinesTakeTheirFormsAndEveryPageEndsWithAPageBreak) {
    std::vector<menu_entry> m = parse(fixture::contents_lines());
    // The checks below index fixed places up to 215, so a shorter menu must stop the test here.
    // 216 lines are nine pages of 24.
    ASSERT_EQ(m.size(), 216u);
    struct row {
        int line;
        std::string bytes;
    };
    // 0xEE opens a heading and 0xEF closes a page, so an empty heading at a page's end is just
    // those two bytes. Centring halves the spare columns: 13 letters leave (41 - 13) / 2 = 14
    // spaces. The article number and its padding fill six columns whether it has one digit or
    // three.
    const row rows[] = {
        {0, "Bevezet\202s"},
        {2, "\xEE"},
        {3, "\xEE" + std::string(41, '-')},
        {4, "\xEE" + std::string(15, ' ') + "I. ELS\247 KOR"},  // centred on 41 columns
        {6, " [1]  Cikk 1"},
        {15, "[10]  Cikk 10"},
        {23, "[18]  Cikk 18\xEF"},
        {47, "\xEE\xEF"},
        {51, "[42]  Cikk 42"},
        {113, "[100] Cikk 100"},
        {121, "\xEE" + std::string(14, ' ') + "ARCK\220PCSARNOK"},
        {123, "Arck\202p 1"},
        {166, "K\202p 1"},
        {215, "\xEE\xEF"},
    };
    for (const row& r : rows) EXPECT_EQ(m[r.line].bytes, r.bytes) << "line " << r.line;
    for (int i = 0; i < 216; i++) {
        bool ends = m[i].bytes.back() == '\xEF';
        EXPECT_EQ(ends, i % 24 == 23) << "line " << i;
        // Tested both ways: a heading without its mark fails, and so does a mark on any other
        // line.
        EXPECT_EQ(m[i].bytes[0] == '\xEE', expected_kind(i) == line_kind::heading) << "line " << i;
    }
    EXPECT_EQ(m[6].file, "texts/a001.txt");
    EXPECT_EQ(m[115].number, 102);
    EXPECT_EQ(m[123].picture.generator, "none");
}

TEST(ContentsMenu, KindsMustStandAtTheirPlaces) {
    struct row {
        const char* name;
        int line;  // menu line to replace
        std::string with;
        const char* message;
    };
    const row rows[] = {
        {"an article in a heading's place", 2, "article texts/x.txt | X",
         "contents.txt:5: menu line 2 must be a heading"},
        {"a heading among the articles", 30, "blank",
         "contents.txt:33: menu line 30 must be an article line, not a heading"},
        {"a text where the portraits begin", 123, "text t.txt | T",
         "menu line 123 must be a portrait line, not a text"},
        {"a portrait among the pictures", 170, "portrait @p | P",
         "menu line 170 must be a picture line, not a portrait"},
        {"a picture in the last page's blanks", 200, "picture @p | P", "menu line 200 must be a heading"},
    };
    for (const row& r : rows) {
        // A fresh copy for each row, so that replacements do not pile up.
        std::vector<std::string> l = fixture::contents_lines();
        l[r.line] = r.with;
        std::string m = message_of(l);
        EXPECT_NE(m.find(r.message), std::string::npos) << r.name << ": " << m;
    }
    std::vector<std::string> short_menu = fixture::contents_lines();
    short_menu.pop_back();
    EXPECT_NE(message_of(short_menu).find("contents.txt: 215 menu lines; the menu has exactly 216"), std::string::npos);
}

TEST(ContentsMenu, BrokenLinesNameTheirPlace) {
    struct row {
        int line;
        std::string with;
        const char* message;
    };
    std::string long_title = "article  texts/a.txt | " + std::string(36, 'x');  // 6 + 36 > 41
    // Columns count from 1 and point at the first character that does not fit. In the first row
    // the title starts at source column 24; six columns go to the number, so the 36th x is menu
    // column 42, at source column 24 + 35 = 59. In the second the 42nd S stands at 9 + 42 = 51.
    const row rows[] = {
        {6, long_title, "contents.txt:9:59: the menu line is longer than 41 columns"},
        {4, "section  " + std::string(42, 'S'), "contents.txt:7:51: the menu line is longer than 41 columns"},
        {6, "article  texts/a.txt  Cím", "contents.txt:9: article SOURCE | TITLE: the '|' is missing"},
        {6, "article  texts/a.txt |", "contents.txt:9: the title after '|' is missing"},
        {6, "article  | Cím", "contents.txt:9: the source before '|' is missing"},
        {6, "cikk  texts/a.txt | Cím", "contents.txt:9:1: unknown line kind \"cikk\""},
        {123, "portrait @portrait born | X", "contents.txt:126: parameter \"born\" is not key=value"},
        {123, "portrait @portrait a=1 a=2 | X", "contents.txt:126: parameter a given twice"},
        {123, "portrait @ | X", "contents.txt:126: a generator's name follows the @"},
        {6, "article  texts/a.txt | Cikk \xE2\x80\x93 ez", "contents.txt:9:29: no byte for"},
        {2, "blank  valami", "contents.txt:5:8: blank takes nothing after it"},
    };
    for (const row& r : rows) {
        std::vector<std::string> l = fixture::contents_lines();
        l[r.line] = r.with;
        std::string m = message_of(l);
        EXPECT_NE(m.find(r.message), std::string::npos) << r.with << ": " << m;
    }
}

TEST(ContentsMenu, ExtrasNameEntries199To205Once) {
    EXPECT_EQ(parse_extras("extras.txt", fixture::extras()).size(), 7u);
    // A source without @ is a picture file and lands in png; one with @ names a generator.
    EXPECT_EQ(parse_extras("extras.txt", "# c\n199 frame.png\n200 @c\n201 @a n=0\n202 @a n=1\n203 @a n=2\n"
                                          "204 @a n=3\n205 @b\n")[0].picture.png,
              "frame.png");
    struct row {
        std::string text;
        const char* message;
    };
    // A missing entry is known only once the whole text is read, so its message carries no line;
    // the other faults name the line they stand on.
    const row rows[] = {
        {"199 @a\n200 @a\n201 @a\n202 @a\n203 @a\n204 @a\n", "extras.txt: entry 205 is missing"},
        {"199 @a\n199 @b\n", "extras.txt:2: entry 199 given twice"},
        {"198 @a\n", "extras.txt:1: an entry number 199..205 begins the line"},
        {"x99 @a\n", "extras.txt:1: an entry number"},
        {"199\n", "extras.txt:1: no picture source"},
    };
    for (const row& r : rows) {
        try {
            parse_extras("extras.txt", r.text);
            ADD_FAILURE() << r.text;
        } catch (const error& e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
    }
}

// A source is named by its path inside the book's folder: an absolute path
// or a ".." part would reach files outside it, and is refused with the line.
TEST(ContentsMenu, SourcesNamedOutsideTheBooksFolderAreRefused) {
    struct row {
        int line;  // menu line to replace
        std::string with;
        const char* message;  // "" when the name is sound
    };
    // What counts is a whole path part equal to "..": "texts/.." is refused although it climbs no
    // higher than the folder itself, while "..a.txt", "a..b.txt" and "...png" merely contain dots
    // and pass.
    const row rows[] = {
        {6, "article  ../../etc/passwd | Cikk",
         "contents.txt:9: \"../../etc/passwd\" goes up out of its folder with \"..\""},
        {6, "article  /etc/passwd | Cikk", "contents.txt:9: \"/etc/passwd\" is an absolute path"},
        {0, "text     texts/../../outside.txt | Bevezetés", "contents.txt:3: \"texts/../../outside.txt\" goes up"},
        {1, "text     texts/.. | Használat", "contents.txt:4: \"texts/..\" goes up"},
        {123, "portrait ../portraits/x.png | Arckép", "contents.txt:126: \"../portraits/x.png\" goes up"},
        {166, "picture  /usr/share/pixmaps/x.png | Kép",
         "contents.txt:169: \"/usr/share/pixmaps/x.png\" is an absolute"},
        {6, "article  texts/..a.txt | Cikk", ""},
        {6, "article  ./texts/a..b.txt | Cikk", ""},
        {123, "portrait portraits/...png | Arckép", ""},
    };
    for (const row& r : rows) {
        std::vector<std::string> l = fixture::contents_lines();
        l[r.line] = r.with;
        std::string m = message_of(l);
        if (!*r.message) EXPECT_EQ(m, "(no error)") << r.with;
        else EXPECT_NE(m.find(r.message), std::string::npos) << r.with << ": " << m;
    }
    // Entries 200 to 205 are supplied in good order, so entry 199 is the one thing left to refuse.
    const std::string others = "200 @a\n201 @a\n202 @a\n203 @a\n204 @a\n205 @a\n";
    for (const char* bad : {"199 ../frame.png\n", "199 /tmp/frame.png\n"}) {
        try {
            parse_extras("extras.txt", bad + others);
            ADD_FAILURE() << bad;
        } catch (const error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("extras.txt:1: \"", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("inside the book's folder"), std::string::npos) << e.what();
        }
    }
}
