// SPDX-License-Identifier: MIT
// The compiled-in texts made from book/fixed/: each is laid out exactly as
// the reader draws it (help table, info pages with their frames and
// pictures, exit text, credits paragraphs, title line).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "builder/common.h"
#include "builder/fixed_texts.h"
#include "platform/encoding.h"

using namespace builder;

namespace {

// Compares the compiled-in texts, made once from their sources, with what a reader would see on
// the screen. Blocks with control bytes are replayed by a small drawing routine into lines of
// text, highlight masks, picture places and page breaks, and these are checked column by column.
// Expected strings are first turned into the program's one-byte characters, so that lengths and
// columns count letters rather than UTF-8 bytes. The last test gives the makers faulty sources and
// looks for their messages.
std::string enc(const std::string& s) {
    std::string out;
    for (char32_t c : decode_utf8(s)) out += static_cast<char>(unicode_to_byte(c));
    return out;
}

// Read on the first call and shared by the tests after that, which get it as const and so cannot
// disturb each other.
const fixed_texts& book() {
    static fixed_texts t = read_fixed_texts(std::string(LAPOZO_SOURCE_DIR) + "/book/fixed");
    return t;
}

// What a page shows: per line the bytes drawn at each column, whether each
// is highlighted, and the inline pictures (page, line, column, index byte).
struct shown_page {
    std::vector<std::string> text;
    std::vector<std::string> lit;  // '1' where highlighted
};
// Pages count from 1, lines and columns from 0.
struct picture_at {
    int page, line, column;
    char index;
    // Needed for comparing whole vectors of pictures in one EXPECT_EQ.
    bool operator==(const picture_at& o) const {
        return page == o.page && line == o.line && column == o.column && index == o.index;
    }
};

// Walks a block byte by byte as the help page and the article reader do.
std::vector<shown_page> draw(const std::string& block, std::vector<picture_at>* pictures = nullptr,
                             std::vector<std::pair<int, int>>* breaks = nullptr) {
    std::vector<shown_page> pages(1);
    int line = 0, col = 0;
    bool lit = false;
    auto put = [&](char b) {
        shown_page& p = pages.back();
        // Lines come into being only when a byte is drawn on them or below them, so newlines at
        // the end of a page add no lines to it.
        if (p.text.size() <= static_cast<size_t>(line)) {
            p.text.resize(line + 1);
            p.lit.resize(line + 1);
        }
        p.text[line].resize(col, ' ');
        p.lit[line].resize(col, '0');
        p.text[line] += b;
        p.lit[line] += lit ? '1' : '0';
        col++;
    };
    for (size_t i = 0; i < block.size(); i++) {
        unsigned char b = static_cast<unsigned char>(block[i]);
        // A zero byte ends the text; the padding after it is not drawn.
        if (b == 0) break;
        if (b == '\n') {
            line++;
            col = 0;
        } else if (b == 0xF4) {
            lit = true;
        } else if (b == 0xF5) {
            lit = false;
        } else if (b == 0xEF) {
            // The position is noted before the reset, so it tells where on the old page the break
            // stood. Highlighting is not reset and would carry over to the new page.
            if (breaks) breaks->push_back({line, col});
            pages.emplace_back();
            line = col = 0;
        } else if (b == 0xFA) {
            // The byte after 0xFA is the picture's index and is skipped as text. The picture
            // itself takes up no column here.
            if (pictures) pictures->push_back({static_cast<int>(pages.size()), line, col, block[i + 1]});
            i++;
        } else {
            put(static_cast<char>(b));
        }
    }
    return pages;
}

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

TEST(FixedTexts, HelpPageFollowsItsTable) {
    const std::string& h = book().help;
    // 21 lines of 75 columns with their newlines make 21 * 76 = 1596 bytes; 15 highlighted runs
    // add two marks each, giving 1626, and two zero bytes close the block.
    ASSERT_EQ(h.size(), 1628u);
    EXPECT_EQ(h.substr(1626), std::string(2, '\0'));
    EXPECT_EQ(h.find('\r'), std::string::npos);
    struct row {
        int line;
        int lit_col;
        const char* lit;
        int col;
        const char* text;
    };
    const row rows[] = {
        {1, 29, "Az újság kezelése:", 0, ""},
        {3, 0, "Menüben:", 0, ""},
        {4, 3, "->:", 22, "ugrás a két hasáb között, és lapozás jobbra"},
        {5, 3, "<-:", 22, "ugrás a két hasáb között, és lapozás balra"},
        {6, 3, "NYÍL FEL:", 22, "A kijelölés eggyel följebb"},
        {7, 3, "NYÍL LE:", 22, "A kijelölés eggyel lejjebb"},
        {8, 3, "Page up/Page down:", 22, "Lapozás a menüben"},
        {9, 3, "Home/End:", 22, "Ugrás a menü elejére/végére"},
        {10, 3, "ESC:", 22, "Kilépés a menüből (a főmenüben pedig a programból)"},
        {11, 3, "ENTER:", 22, "Az aktuális menüpont kiválasztása"},
        {13, 0, "Cikkben:", 0, ""},
        {14, 3, "->, NYÍL UP:", 18, "Cikkben: lapozás jobbra"},
        {15, 3, "<-, NYÍL DOWN:", 18, "Cikkben: lapozás balra"},
        {16, 3, "Home/End:", 18, "Ugrás a cikk elejére/végére ugrás"},
        {17, 3, "ESC:", 18, "Kilépés a cikkből"},
    };
    // Lines are expected at their full width of 75, trailing spaces included, so the rows are
    // written over a blank sheet.
    std::vector<std::string> want(21, std::string(75, ' ')), want_lit(21, std::string(75, '0'));
    for (const row& r : rows) {
        // Encoded before the sizes are taken: an accented letter is two bytes in UTF-8 but one
        // column on the page.
        std::string lit = enc(r.lit), text = enc(r.text);
        want[r.line].replace(r.lit_col, lit.size(), lit);
        want_lit[r.line].replace(r.lit_col, lit.size(), std::string(lit.size(), '1'));
        if (!text.empty()) want[r.line].replace(r.col, text.size(), text);
    }
    std::vector<shown_page> pages = draw(h);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].text.size(), 21u);
    for (int k = 0; k < 21; k++) {
        EXPECT_EQ(pages[0].text[k], want[k]) << "line " << k;
        EXPECT_EQ(pages[0].lit[k], want_lit[k]) << "line " << k;
    }
    size_t pairs = 0;
    for (char c : h) pairs += static_cast<unsigned char>(c) == 0xF4;
    EXPECT_EQ(pairs, 15u);
}

TEST(FixedTexts, InfoPagesKeepTheirLayout) {
    const std::string& t = book().info;
    // 3363 bytes of text and 133 zeros of padding. The check on byte 3362 pins the text's end, as
    // the padding alone would allow a shorter one.
    ASSERT_EQ(t.size(), 3496u);
    EXPECT_NE(t[3362], '\0');
    EXPECT_EQ(t.substr(3363), std::string(133, '\0'));
    EXPECT_EQ(t.find('\r'), std::string::npos);
    std::vector<picture_at> pics;
    std::vector<std::pair<int, int>> breaks;
    std::vector<shown_page> pages = draw(t, &pics, &breaks);
    ASSERT_EQ(pages.size(), 6u);
    // Each page break stands alone on line 24, so the next page opens with an empty line.
    for (const auto& b : breaks) EXPECT_EQ(b, std::make_pair(24, 0));
    std::vector<picture_at> want_pics = {{1, 4, 31, '0'},
                                         {2, 4, 31, '1'},
                                         {3, 4, 31, '2'},
                                         {4, 4, 31, '3'},
                                         {6, 2, 11, '4'}};
    EXPECT_EQ(pics, want_pics);
    std::string h = enc("─"), v = enc("│");
    for (int p = 0; p < 4; p++) {
        const auto& text = pages[p].text;
        ASSERT_GE(text.size(), 20u) << "page " << p + 1;
        EXPECT_EQ(text[3], std::string(29, ' ') + enc("┌") + std::string(16, h[0]) + enc("┐"));
        EXPECT_EQ(text[13], std::string(29, ' ') + enc("└") + std::string(16, h[0]) + enc("┘"));
        for (int l = 4; l <= 12; l++) {
            // The characters at 29 and 46 are read next, so a line of another length must stop the
            // test first.
            ASSERT_EQ(text[l].size(), 47u) << "page " << p + 1 << " line " << l;
            EXPECT_EQ(text[l][29], v[0]);
            EXPECT_EQ(text[l][46], v[0]);
        }
        // The nickname, centred in the frame, starts the contact line.
        std::string nick = text[12].substr(30, 16);
        size_t a = nick.find_first_not_of(' ');
        ASSERT_NE(a, std::string::npos);
        nick = rtrim(nick.substr(a));
        // An odd remainder cannot be halved: a nickname of 5 leaves 11 spaces, 5 and 6, hence the
        // allowed difference of one.
        int lead = static_cast<int>(a), trail = 16 - static_cast<int>(nick.size()) - lead;
        EXPECT_LE(std::abs(lead - trail), 1) << "not centred: " << text[12];
        // The nickname is padded to a column of 12, so it may be no longer than that.
        EXPECT_EQ(text[18].substr(0, 12), nick + std::string(12 - nick.size(), ' ')) << "page " << p + 1;
        EXPECT_LE(text[18].size(), 76u);
        EXPECT_NE(text[19].find("@example.org"), std::string::npos);
        EXPECT_FALSE(rtrim(text[14]).empty());  // the maker's role under the frame
        for (size_t l = 20; l < text.size(); l++) EXPECT_EQ(rtrim(text[l]), "") << "page " << p + 1;
    }
    EXPECT_EQ(pages[0].text[0], std::string(31, ' ') + enc("A készítőkről"));
    EXPECT_EQ(pages[0].lit[0], std::string(31, '0') + std::string(enc("A készítőkről").size(), '1'));
    // The fifth page has no frame or picture; it is enough that its text stands on exactly these
    // lines.
    std::set<size_t> note;
    for (size_t l = 0; l < pages[4].text.size(); l++)
        if (!rtrim(pages[4].text[l]).empty()) note.insert(l);
    EXPECT_EQ(note, (std::set<size_t>{7, 8, 10, 11, 12, 14, 16}));
}

TEST(FixedTexts, ExitTextSpellsTheTitleInBlockLetters) {
    const std::string& t = book().exit;
    ASSERT_EQ(t.size(), 1095u);
    EXPECT_NE(t[1073], '\0');
    EXPECT_EQ(t.substr(1074), std::string(21, '\0'));
    EXPECT_EQ(t.find('\r'), std::string::npos);
    std::vector<std::string> lines;
    size_t i = 0;
    // The zero padding is cut off, 1074 + 21 = 1095, so that it does not end up in the last line.
    std::string text = t.substr(0, 1074);
    while (true) {
        size_t e = text.find('\n', i);
        lines.push_back(text.substr(i, e == std::string::npos ? std::string::npos : e - i));
        // The piece after the last newline is kept as a line too, so 22 lines mean 21 newlines.
        if (e == std::string::npos) break;
        i = e + 1;
    }
    ASSERT_EQ(lines.size(), 22u);
    for (int k = 0; k < 5; k++) EXPECT_EQ(lines[k].size(), 71u);
    // Columns blank on all five lines split the banner into its letters,
    // each drawn with copies of itself.
    std::string letters;
    char current = 0;
    for (int c = 0; c < 71; c++) {
        std::set<char> here;
        for (int k = 0; k < 5; k++)
            if (lines[k][c] != ' ') here.insert(lines[k][c]);
        // A column crossing two letters would hold two different characters, which means they are
        // not parted by a blank column.
        ASSERT_LE(here.size(), 1u) << "column " << c;
        if (here.empty()) {
            // Forgetting the letter at a blank column is what lets the double L of the title count
            // as two.
            current = 0;
        } else if (!current) {
            current = *here.begin();
            letters += current;
        } else {
            EXPECT_EQ(*here.begin(), current) << "column " << c;
        }
    }
    EXPECT_EQ(letters, "HAJNALCSILLAG");
    for (int k : {5, 13, 19}) EXPECT_EQ(lines[k], "") << "line " << k + 1;
    for (const std::string& l : lines) EXPECT_LE(l.size(), 79u);
    EXPECT_NE(text.find("ftp.example.org"), std::string::npos);
    EXPECT_NE(text.find("konyv@example.org"), std::string::npos);
}

TEST(FixedTexts, CreditsAreThreeJustifiedParagraphs) {
    const std::vector<std::string>& c = book().credits;
    ASSERT_EQ(c.size(), 17u);
    EXPECT_EQ(c[5], "");
    EXPECT_EQ(c[10], "");
    struct para {
        int first, count;
        size_t last;
    };
    // 5, 4 and 6 lines with two empty ones between make the 17. The third number is the length of
    // the paragraph's last line, the one line that is not stretched to 68 columns.
    for (const para& p : {para{0, 5, 54}, para{6, 4, 55}, para{11, 6, 50}}) {
        for (int k = p.first; k < p.first + p.count; k++) {
            const std::string& l = c[k];
            size_t indent = k == p.first ? 11 : 8;
            EXPECT_EQ(l.substr(0, indent), std::string(indent, ' ')) << k;
            EXPECT_NE(l[indent], ' ') << k;
            EXPECT_EQ(l.size(), k + 1 == p.first + p.count ? p.last : 68u) << k;
            EXPECT_NE(l.back(), ' ') << k;
            // Taken as unsigned, so that accented letters above 0x7F are not mistaken for control
            // bytes.
            for (unsigned char b : l) EXPECT_GE(b, 0x20) << k;
        }
    }
    EXPECT_EQ(book().title, enc("Hajnalcsillag - Szöveggyűjtemény"));
    EXPECT_EQ(book().title.size(), 32u);
}

TEST(FixedTexts, SourcesThatMissTheFormAreRefused) {
    struct row {
        std::string (*make)(const std::string&, const std::string&);
        std::string source;
        const char* message;
    };
    std::string twenty;
    for (int k = 0; k < 20; k++) twenty += "x\n";
    // make_credits_text returns lines, not one string, so this wrapper gives it the signature the
    // table needs. It captures nothing, which is what lets it become a plain function pointer.
    auto credits = [](const std::string& f, const std::string& s) {
        std::vector<std::string> l = make_credits_text(f, s);
        return l.empty() ? std::string() : l[0];
    };
    const row rows[] = {
        {make_help_text, twenty, "f.txt: 20 lines; the help page has 21"},
        {make_help_text, "# c\n" + std::string(76, 'x') + "\n" + twenty, "f.txt:2:76: longer than 75 columns"},
        {make_help_text, twenty + "x\n",
         "f.txt: 1596 bytes of text; the help page needs exactly 1626 (lengthen by 30)"},
        {make_info_text, "egy\n@page\nkettő\n", "f.txt: 2 pages; the info page has 6"},
        {make_info_text, "a\n@page\nb\n@page\nc\n@page\nd\n@page\ne\n@page\nf\n", "(lengthen by"},
        {make_info_text, "| {picture 0}\n" + std::string(24, '\n') + "x\n", "f.txt:26: below the page's 24 lines"},
        {make_exit_text, "a\n", "f.txt: 1 lines; the exit text has 22"},
        {credits, "Egy bekezdés.\n\nMásik.\n", "f.txt: 2 paragraphs; the credits text has 3"},
        {credits, "Egy.\n\nKettő.\n\nHárom.\n", "f.txt:1:1: paragraph 1 makes 1 lines, the last 15 columns long"},
        {make_title_line, "Cím\nmég egy\n", "f.txt: the title line is one line of text"},
    };
    for (const row& r : rows) {
        try {
            r.make("f.txt", r.source);
            ADD_FAILURE() << "accepted: " << r.source;
        } catch (const error& e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos)
                << "got: " << e.what() << "\nwanted: " << r.message;
        }
    }
}
