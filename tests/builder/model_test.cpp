// SPDX-License-Identifier: MIT
// The edition's model as the builder makes it: the author's words of each
// page (the builder's hyphens, double consonants and padding undone), the
// address names and their checks, the catalogue and pages of a small book,
// and book.json written and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "builder/book.h"
#include "builder/common.h"
#include "builder/layout.h"
#include "builder/model.h"
#include "builder_fixture.h"

using namespace builder;

namespace {

// Lines of the laid-out page as the reader shows them, markup dropped.
std::vector<std::string> shown_lines(const text_page& page) {
    // Returns one string for each line of the page, so an index here is the page's line index.
    // Bytes go through byte_to_utf8 so that the result can be compared with the UTF-8 literals of
    // these tests. A line of picture cells alone gives an empty string rather than being left out.
    std::vector<std::string> out;
    for (const text_line& l : page) {
        std::string s;
        for (const cell& c : l.cells)
            if (!c.picture) s += byte_to_utf8[c.byte];
        out.push_back(s);
    }
    return out;
}

// The size test has to come first: with a tail longer than s the unsigned subtraction would wrap
// and compare would throw.
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A paragraph whose first line is two words long enough that the third
// word, broken after `first_part`, must end it: the widths that make the
// builder break it there are tried until one does.
struct broken_case {
    // source is the whole text handed to the layout, with whatever came before the paragraph;
    // paragraph is only the part made here, without its newline and with its asterisks still in
    // it, so that callers can derive the expected words from it.
    std::string source, paragraph;
    laid_text text;
};
// Tries pairs of filler words until some laid-out line ends in first_part and a hyphen, and
// returns the first hit. The search goes by the builder's own output, so it needs no knowledge of
// how the builder chooses its breaks.
broken_case break_at_line_end(const std::string& before, const std::string& word, const std::string& first_part,
                              const std::string& rest) {
    // slack is the number of columns left free behind the two filler words. For "hosz" the third
    // word needs a space, four letters and a hyphen, so 6 columns are enough; "tanító" needs 8.
    for (int slack = 4; slack <= 12; ++slack)
        for (int a = 20; a <= 40; ++a) {
            // Both words and the space between them take a + 1 + b = text_columns - slack columns.
            // The largest a and slack, 40 and 12, leave b = text_columns - 53, which must stay at
            // least 1, or the count b - 1 below turns negative and wraps to a huge length.
            int b = text_columns - slack - 1 - a;
            // Words with a capital are never broken themselves.
            std::string w1 = "K" + std::string(a - 1, 'a'), w2 = "L" + std::string(b - 1, 'o');
            broken_case c;
            c.paragraph = w1 + " " + w2 + " " + word + " " + rest;
            c.source = before + c.paragraph + "\n";
            c.text = lay_out_text("t.txt", c.source);
            // All pages are searched, so a hit may lie on a page the caller did not want; the
            // callers check the page count themselves. The space before first_part makes sure that
            // it starts a word and is not the tail of a longer one.
            for (const text_page& p : c.text.pages) {
                std::vector<std::string> shown = shown_lines(p);
                for (const std::string& l : shown)
                    if (ends_with(l, " " + first_part + "-")) return c;
            }
        }
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // and an empty case returned. The test then counts as failed even if the caller goes on and
    // finds a layout with another text.
    ADD_FAILURE() << "no width made the builder break \"" << word << "\" after \"" << first_part << "\"";
    return {};
}

// The two words ask for opposite treatment. "hosz-" and "szúságukkal" must join to
// "hosszúságukkal", losing the hyphen and the doubled letters, while "tanító-" and "képzők" must
// keep the hyphen, because it is the author's. Dropping or keeping the hyphen in both cases would
// fail one of them.
TEST(ModelText, IsTheAuthorsParagraphsWithTheBuildersHyphensUndone) {
    const std::string title = "Hosszú szavak";
    const std::string rest =
        "szóval ér véget a sor, és itt még egy tanulságos mondat következik, hogy a bekezdés "
        "második sora is legyen, *kiemelt szavakkal* együtt.";
    // A long double consonant written out in both parts, and a break after
    // a hyphen the word has of its own.
    for (const auto& w : {std::pair<std::string, std::string>{"hosszúságukkal", "hosz"},
                          std::pair<std::string, std::string>{"tanító-képzők", "tanító"}}) {
        broken_case c = break_at_line_end(title + "\n\n", w.first, w.second, rest);
        // Stops the test here if the layout has another page count, since pages[0] is read below.
        ASSERT_EQ(c.text.pages.size(), 1u);
        std::string author = c.paragraph;
        // The asterisks mark highlights in the source and are not words, so the expected text goes
        // without them. Removing single bytes is harmless to the UTF-8 around them, as an ASCII
        // byte does not occur inside a longer sequence.
        author.erase(std::remove(author.begin(), author.end(), '*'), author.end());
        EXPECT_EQ(page_plain_text(c.text.pages[0]), title + "\n" + author) << w.first;
        // Padding the text to a larger size changes nothing in its words.
        text_room room = measure_text(c.text);
        // pad_text works on c.text in place, so the check of the unpadded words has to stand
        // before it. room.largest is the upper end of what measure_text allows, which puts in the
        // most padding.
        pad_text(c.text, room.largest);
        EXPECT_EQ(page_plain_text(c.text.pages[0]), title + "\n" + author) << w.first << ", padded";
    }
}

// The page turn falls inside "hosszúságukkal": the first page shows "hosz-", the second goes on
// with the rest. In the plain text the whole word goes to the first page and the second starts
// with the next word, so that neither page holds half a word.
TEST(ModelText, AWordBrokenAcrossAPageTurnBelongsToItsFirstPage) {
    // Kept lines fill the first page but for a paragraph's lines at its
    // end, the last of them broken in its third word; how many kept lines
    // and whole lines before it are tried until the page make-up leaves the
    // break at the page's end.
    const std::string full_line = "Bbbbbbbbbb Cccccccccc Dddddddddd Eeeeeeeeee Ffffffffff Gggggggggg Hhhhhhhhhh";
    const std::string rest =
        "szóval ér véget az első oldal, a második pedig a szó második felével kezdődik, és a bekezdés "
        "ott még néhány soron át folytatódik, hogy a második oldal se maradjon rövid. A tanítók, a "
        "diákok és a szülők mind szerepelnek benne, a falusi iskola és a városi kollégium is. Egészen "
        "a bekezdés végéig tart, amely itt van, és még egy mondatot hoz.";
    // Up to 9 × 4 = 36 combinations are tried, each with its own search for filler widths. The
    // first layout with the wanted page turn is checked and ends the test.
    for (int kept_lines = 22; kept_lines >= 14; --kept_lines)
        for (int leads = 0; leads <= 3; ++leads) {
            std::string kept, kept_plain, lead;
            for (int k = 0; k < kept_lines; ++k) {
                // The blanks at the end and the double blank inside are there on purpose: a kept
                // line loses its "| " mark and its trailing blanks but keeps its inner spacing, as
                // kept_plain spells out.
                kept += "| Megtartott sor  " + std::to_string(k + 1) + ".   \n";
                kept_plain += "Megtartott sor  " + std::to_string(k + 1) + ".\n";
            }
            // The words of full_line have capitals, so the builder does not break them. lead has
            // no newline at its end and therefore becomes the start of the same paragraph as the
            // filler words.
            for (int k = 0; k < leads; ++k) lead += full_line + " ";
            broken_case c = break_at_line_end("Cím\n" + kept + lead, "hosszúságukkal", "hosz", rest);
            // The page count is tested first, so pages[0] is only read when there are two pages.
            // Other layouts are no failure; the next combination is tried.
            if (c.text.pages.size() != 2 || !ends_with(shown_lines(c.text.pages[0]).back(), "hosz-")) continue;
            // break_at_line_end got lead as part of the text before its paragraph, so c.paragraph
            // lacks it and it is put back here.
            std::string paragraph = lead + c.paragraph;
            // cut is the byte index just behind the broken word. The first page must end there,
            // and the second begins at cut + 1, past the space, with "szóval".
            size_t cut = paragraph.find("hosszúságukkal") + std::string("hosszúságukkal").size();
            EXPECT_EQ(page_plain_text(c.text.pages[0]), "Cím\n" + kept_plain + paragraph.substr(0, cut));
            EXPECT_EQ(page_plain_text(c.text.pages[1]), paragraph.substr(cut + 1));
            return;
        }
    // Reached only when no combination returned above. Without it the test would pass without
    // having compared anything.
    FAIL() << "no layout left the broken word at the first page's end";
}

TEST(ModelNames, AreShortReadableAndChecked) {
    // The rows show the rules together: accents go, capitals become small, a run of other
    // characters becomes one hyphen, and none is left at either end. In "  Kr. e. 469  " each ". "
    // turns into a single hyphen and the outer blanks vanish, which gives "kr-e-469". A text
    // without letters or digits gives an empty slug, which the caller has to handle.
    const struct {
        const char* text;
        const char* slug;
    } rows[] = {
        {"Bevezetés", "bevezetes"},
        {"Comenius", "comenius"},
        {"Apáczai Csere", "apaczai-csere"},
        {"Iskolapad a XIX. századból", "iskolapad-a-xix-szazadbol"},
        {"Rein öt foka (ábra)", "rein-ot-foka-abra"},
        {"  Kr. e. 469  ", "kr-e-469"},
        {"ŐSZ–ÜZ", "osz-uz"},
        {"«»", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(address_slug(r.text), r.slug) << r.text;
}

// One book is built before the first test of the suite and shared by the others. The tests must
// leave it as it is, or their results would depend on their order; the one that needs other titles
// changes a copy.
class ModelOfASmallBook : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new fixture::temp_dir;
        std::vector<std::string> lines = fixture::contents_lines();
        // Indices into lines count from 0 and match those of the model's lines: the titles set at
        // 0, 123 and 170 are looked up again under the same numbers in the tests.
        lines[0] = "text     texts/00-intro.txt | Bevezetés";
        lines[123] = "portrait @none | Apáczai Csere, János";
        lines[170] = "picture  @none | A debreceni kollégium";
        fixture::write(dir_->file("book/contents.txt"), fixture::join(lines));
        fixture::write(dir_->file("book/extras.txt"), fixture::extras());
        for (const char* f : {"help.txt", "info.txt", "exit.txt", "credits.txt", "title.txt"})
            fixture::write(dir_->file(std::string("book/fixed/") + f),
                           read_file(std::string(LAPOZO_SOURCE_DIR) + "/book/fixed/" + f));
        // An article with the marks that must not reach the plain text: a highlight, a kept line
        // and a page break set by hand. It comes out as lines[10] of the model, with two pages.
        fixture::write(
            dir_->file("book/texts/a005.txt"),
            "Két oldal\n\nAz első bekezdés *kiemelt szóval*.\n\n| Megtartott sor.\n@page\nA második oldal.\n");
        // The stream is passed by pointer and has to live until build_book returns. Nothing here
        // looks at what was written to it.
        std::ostringstream warnings;
        build_options o;
        o.warnings = &warnings;
        // The order matters: the build reads the files written above, and make_model reads the
        // finished book.
        book_ = new built_book(build_book(dir_->file("book"), o));
        model_ = new edition_model(make_model(*book_));
    }
    static void TearDownTestSuite() {
        // Deleted in the reverse order of their making.
        delete model_;
        delete book_;
        delete dir_;
    }
    // Static because googletest makes a new fixture object for each test, while these have to last
    // for the whole suite. SetUpTestSuite allocates them and TearDownTestSuite deletes them.
    static fixture::temp_dir* dir_;
    static built_book* book_;
    static edition_model* model_;
};
fixture::temp_dir* ModelOfASmallBook::dir_ = nullptr;
built_book* ModelOfASmallBook::book_ = nullptr;
edition_model* ModelOfASmallBook::model_ = nullptr;

TEST_F(ModelOfASmallBook, CatalogueAndPagesAreTheReadersOwn) {
    const edition_model& m = *model_;
    // Has to be an ASSERT, as the loop and the checks below index lines without looking at its
    // size.
    ASSERT_EQ(m.lines.size(), static_cast<size_t>(menu_line_count));
    EXPECT_EQ(m.content_file, "lumen#3.exe");
    EXPECT_EQ(m.size, book_->content.size());
    EXPECT_EQ(m.hash.size(), 12u);
    EXPECT_EQ(m.title, bytes_to_utf8(book_->fixed.title));
    // Running sum of the sizes so far. The texts lie back to back from text_area_base in menu
    // order, so it is the offset expected for the next one.
    uint32_t text_at = text_area_base;
    for (int n = 0; n < menu_line_count; ++n) {
        const model_line& l = m.lines[n];
        if (n < first_picture_entry) {
            if (l.kind == line_text) {
                // A page's start counts from the offset of its line, not from the start of the
                // content, so offset + start - 1 is the byte just before that page.
                EXPECT_EQ(l.offset, text_at) << n;
                // Every page but the first begins right after a page break.
                for (size_t k = 1; k < l.pages.size(); ++k)
                    EXPECT_EQ(static_cast<uint8_t>(book_->content[l.offset + l.pages[k].start - 1]), 0xEF) << n;
            }
            // Added for each line before first_picture_entry, whatever its kind, after the line's
            // own offset was compared. Moving it up would shift every expected offset by one text.
            text_at += book_->sizes[n];
        } else if (l.kind != line_heading) {
            // Line n goes with entry n + 1, so its data begin behind those of the entries up to n,
            // and the sum below includes sizes[n]. For n = first_picture_entry the offset is
            // picture_area_base + sizes[first_picture_entry], not the base itself.
            EXPECT_EQ(l.entry, n + 1);
            uint32_t at = picture_area_base;
            for (int k = first_picture_entry; k <= n; ++k) at += book_->sizes[k];
            EXPECT_EQ(l.offset, at) << n;
        }
    }
    EXPECT_EQ(m.lines[0].name, "intro");  // the file's name without its ordering number
    EXPECT_EQ(m.lines[1].name, "use");
    EXPECT_EQ(m.lines[117].name, "index");
    EXPECT_EQ(m.lines[123].name, "apaczai-csere");  // the surname alone
    EXPECT_EQ(m.lines[124].name, "arckep-2");
    EXPECT_EQ(m.lines[170].name, "debreceni-kollegium");  // without its article
    // An article that has a number is addressed by it, and its name stays empty.
    EXPECT_EQ(m.lines[6].number, 1);
    EXPECT_EQ(m.lines[6].name, "");
    EXPECT_EQ(m.lines[4].title, "I. ELSŐ KOR");
    EXPECT_EQ(m.lines[3].title, "");
    const model_line& two = m.lines[10];  // article 5
    ASSERT_EQ(two.pages.size(), 2u);
    // The blank line between the paragraphs, the asterisks, the "| " mark and the @page line are
    // all gone; one newline parts a paragraph or kept line from the next, and none stands at the
    // end of a page.
    EXPECT_EQ(two.pages[0].text, "Két oldal\nAz első bekezdés kiemelt szóval.\nMegtartott sor.");
    EXPECT_EQ(two.pages[1].text, "A második oldal.");
}

// The fixed screens' words: no highlights, padding, frames or block letters,
// the credits' justified lines joined back into paragraphs.
TEST_F(ModelOfASmallBook, FixedScreensHaveTheirWordsToo) {
    const fixed_words& w = model_->fixed;
    // Splits at newlines and keeps empty lines: "a\nb" gives two strings, "a\n" gives "a" and an
    // empty one, and an empty text gives one empty string. The size of the result is therefore the
    // number of newlines plus one.
    auto lines_of = [](const std::string& s) {
        std::vector<std::string> out;
        for (size_t at = 0, end; at <= s.size(); at = end + 1) {
            end = s.find('\n', at);
            // Without this the step to end + 1 would wrap from npos to 0 and the loop would start
            // over for ever. With it, at becomes size + 1 and the loop ends.
            if (end == std::string::npos) end = s.size();
            out.push_back(s.substr(at, end - at));
        }
        return out;
    };
    std::vector<std::string> help = lines_of(w.help);
    ASSERT_EQ(help.size(), 15u) << w.help;
    EXPECT_EQ(help[0], "Az újság kezelése:");
    EXPECT_EQ(help[4], "NYÍL FEL: A kijelölés eggyel följebb");
    EXPECT_EQ(help[14], "ESC: Kilépés a cikkből");
    ASSERT_EQ(w.info.size(), 6u);
    EXPECT_EQ(lines_of(w.info[0]).size(), 6u) << w.info[0];
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(w.info[0].rfind("A készítőkről\nTollnok\nszerkesztő\n", 0), 0u) << w.info[0];
    EXPECT_EQ(w.info[5], "");  // a photograph alone
    EXPECT_EQ(lines_of(w.credits).size(), 3u);
    // The prefix runs on past the first sentence, which checks that the justified lines were
    // joined with single blanks.
    EXPECT_EQ(w.credits.rfind("Ez a szöveggyűjtemény a nevelés történetének olvasókönyve. Az ókori", 0), 0u)
        << w.credits;
    std::vector<std::string> exit = lines_of(w.exit);
    EXPECT_EQ(exit[0], model_->title);
    EXPECT_EQ(exit[1], "A nyomtatott kötet megrendelhető:");
    for (const std::string* words : {&w.help, &w.info[0], &w.info[4], &w.credits, &w.exit}) {
        // Two blanks in a row would be left over from padding or from a justified line.
        EXPECT_EQ(words->find("  "), std::string::npos) << *words;
        for (const char* never : {"│", "┌", "─", "*", "HHHHH", "\xF4"})
            EXPECT_EQ(words->find(never), std::string::npos) << never;
    }
}

// Writes the model, reads it into an empty one and compares the two field by field, so that a
// field lost or altered on either side shows up with its line index.
TEST_F(ModelOfASmallBook, BookJsonGivesTheSameModelBack) {
    edition_model back;
    std::string why;
    std::string json = model_json(*model_);
    ASSERT_TRUE(read_model_json(json, back, why)) << why;
    EXPECT_EQ(back.title, model_->title);
    EXPECT_EQ(back.hash, model_->hash);
    EXPECT_EQ(back.size, model_->size);
    EXPECT_EQ(back.fixed.help, model_->fixed.help);
    EXPECT_EQ(back.fixed.info, model_->fixed.info);
    EXPECT_EQ(back.fixed.credits, model_->fixed.credits);
    EXPECT_EQ(back.fixed.exit, model_->fixed.exit);
    // Both vectors are indexed with the same n below, so unequal sizes must stop the test.
    ASSERT_EQ(back.lines.size(), model_->lines.size());
    for (size_t n = 0; n < back.lines.size(); ++n) {
        const model_line &a = back.lines[n], &b = model_->lines[n];
        EXPECT_EQ(a.kind, b.kind) << n;
        EXPECT_EQ(a.title, b.title) << n;
        EXPECT_EQ(a.name, b.name) << n;
        EXPECT_EQ(a.number, b.number) << n;
        // In book.json a heading needs no more than its kind and title, so there is no entry,
        // offset, size or page to compare.
        if (a.kind == line_heading) continue;
        EXPECT_EQ(a.entry, b.entry) << n;
        EXPECT_EQ(a.offset, b.offset) << n;
        EXPECT_EQ(a.size, b.size) << n;
        ASSERT_EQ(a.pages.size(), b.pages.size()) << n;
        for (size_t k = 0; k < a.pages.size(); ++k) {
            EXPECT_EQ(a.pages[k].start, b.pages[k].start) << n;
            EXPECT_EQ(a.pages[k].text, b.pages[k].text) << n;
        }
    }
}

TEST_F(ModelOfASmallBook, NamesThatClashOrReadAsNumbersStopTheBuild) {
    const struct {
        int line;
        const char* title;
        const char* message;
    } rows[] = {
        {124, "Apáczai Csere, Anna", "gives the address name \"apaczai-csere\", which line"},
        {171, "Debreceni kollégium", "(\"A debreceni kollégium\") has already"},
        {130, "1868", "which would read as an article's number"},
        {131, "«»", "gives no address name"},
    };
    for (const auto& r : rows) {
        // Each row starts from a fresh copy, so its title is the only change and the shared book
        // stays as it was.
        built_book b = *book_;
        b.menu[r.line].title = r.title;
        try {
            // Expected to throw; the next line runs only if it did not. An exception of another
            // type is not caught here, and googletest reports it as a failure.
            make_model(b);
            ADD_FAILURE() << r.title << ": no error";
        } catch (const error& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(r.message), std::string::npos) << what;
            // The message must also point to the contents file, where the title can be changed.
            EXPECT_NE(what.find("contents.txt:"), std::string::npos) << what;
        }
    }
}

TEST(ModelJson, DamagedOrForeignFilesAreRefusedWithTheReason) {
    const std::string edition =
        "\"edition\": {\"title\": \"T\", \"file\": \"f\", \"size\": 1, \"hash\": \"0123456789ab\"}";
    std::string lines = "\"lines\": [";
    // The reader wants exactly the menu's number of lines, so the smallest sound document has a
    // heading for each of them.
    for (int n = 0; n < menu_line_count; ++n)
        lines += std::string(n ? "," : "") + "{\"kind\": \"heading\", \"title\": \"\"}";
    lines += "]";
    // Has no "fixed" at all and must still be read. The rows below show that a "fixed" which is
    // there has to be complete.
    const std::string sound = "{\"format\": 1, " + edition + ", " + lines + "}";
    edition_model m;
    std::string why;
    // Proves the base document sound before it is damaged. Otherwise the refusals below could come
    // from a fault in the base.
    ASSERT_TRUE(read_model_json(sound, m, why)) << why;
    const struct {
        std::string json;
        const char* reason;
    } rows[] = {
        {"", "the document ends early"},
        {sound.substr(0, sound.size() / 2), "at byte"},
        {sound + "x", "unexpected text"},
        {"[1, 2]", "no JSON object"},
        {"{\"format\": 2}", "model format 2"},
        {"{\"format\": 1}", "lacks its title"},
        {"{\"format\": 1, " + edition + "}", "\"lines\""},
        {"{\"format\": 1, " + edition + ", \"lines\": [1]}", "\"lines\""},
        {"{\"format\": 1, \"edition\": {\"title\": \"T\", \"file\": \"f\", \"size\": 1, \"hash\": \"XYZ\"}}",
         "12 hex digits"},
        {"{\"format\": \"1\"}", "no \"format\""},
        {"{\"format\": 1.5}", "no \"format\""},
        {"{\"a\": \"\\ud800\"}", "surrogate"},
        {"{\"a\": \"\\q\"}", "unknown escape"},
        {"{\"a\": \"\x01\"}", "control character"},
        {std::string(100, '[') + std::string(100, ']'), "nested too deep"},
        {"{\"a\" 1}", "':' was expected"},
        {"{\"a\": tru}", "not JSON"},
        {"{\"format\": 1, " + edition + ", \"fixed\": {\"help\": \"h\"}, " + lines + "}", "\"fixed\" lacks"},
        {"{\"format\": 1, " + edition +
             ", \"fixed\": {\"help\": \"\", \"credits\": \"\", \"exit\": \"\", \"info\": [1]}, " + lines + "}",
         "info pages are not words"},
    };
    for (const auto& r : rows) {
        // Cleared so that a reason left from the row before cannot satisfy the search below.
        why.clear();
        EXPECT_FALSE(read_model_json(r.json, m, why)) << r.json;
        EXPECT_NE(why.find(r.reason), std::string::npos) << r.json << ": " << why;
    }
    // A text line without pages, or a line with both a number and a name.
    std::string text_line = sound;
    // Must match, character for character, the headings written into lines above: if find did not
    // hit, replace would get npos and throw.
    const std::string heading = "{\"kind\": \"heading\", \"title\": \"\"}";
    text_line.replace(text_line.find(heading), heading.size(),
                      "{\"kind\": \"text\", \"title\": \"x\", \"entry\": 0, \"offset\": 0, \"size\": 1, \"number\": 1, "
                      "\"name\": \"x\", \"pages\": []}");
    EXPECT_FALSE(read_model_json(text_line, m, why));
    EXPECT_NE(why.find("line 0 of the model"), std::string::npos) << why;

    // Lines whose own address would lead elsewhere: a link or a search hit
    // to the second would open the first, or nothing.
    auto picture = [](const char* number, const char* name) {
        // number goes into the JSON as it stands, without quotes, hence the text parameter. The
        // pictures share entry, offset and size, so two of them differ only in number and name;
        // number 0 goes with an address by name.
        return std::string("{\"kind\": \"picture\", \"title\": \"p\", \"entry\": 1, \"offset\": 0, \"size\": 1, "
                           "\"number\": ") + number + ", \"name\": \"" + name + "\"}";
    };
    // A clash is reported at the second line and names the first. "KEP" against "kep" shows that
    // case does not count, "a/b" that a slash is not allowed, and "51" that a name of digits alone
    // is refused because it would read as a number.
    const struct {
        std::string first, second;
        const char* reason;
    } clashes[] = {
        {picture("7", ""), picture("7", ""), "line 1 of the model: its address \"7\" leads to line 0"},
        {picture("0", "kep"), picture("0", "KEP"), "line 1 of the model: its address \"KEP\" leads to line 0"},
        {picture("0", "kep"), picture("0", "a/b"), "line 1 of the model: its address \"a/b\" is no address"},
        {picture("0", "kep"), picture("0", "51"), "line 1 of the model: its address \"51\" is no address"},
    };
    for (const auto& c : clashes) {
        std::string json = sound;
        json.replace(json.find(heading), heading.size(), c.first);
        json.replace(json.find(heading), heading.size(), c.second);
        why.clear();
        EXPECT_FALSE(read_model_json(json, m, why)) << c.second;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // The counterpart to the clashes: one picture with a number and one with a name are accepted,
    // though they share entry and offset. So it was the address that got the others refused.
    std::string distinct = sound;
    distinct.replace(distinct.find(heading), heading.size(), picture("7", ""));
    distinct.replace(distinct.find(heading), heading.size(), picture("0", "kep"));
    EXPECT_TRUE(read_model_json(distinct, m, why)) << why;
}

}  // namespace
