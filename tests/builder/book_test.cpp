// SPDX-License-Identifier: MIT
// A small book built whole: the content file's layout, placeholders, the
// checker on sound, damaged and cut files, unpacking back to the sources,
// incremental writing, and the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>
#include <utime.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "builder/book.h"
#include "builder/cli.h"
#include "builder/common.h"
#include "builder/contents.h"
#include "builder/gallery.h"
#include "builder/inspect.h"
#include "builder/pcx.h"
#include "builder/png_io.h"
#include "builder_fixture.h"
#include "content/content.h"

using namespace builder;

namespace {

// The source of entry 10, with one example of each kind of markup the tests look at. They rely on
// its words: the damage test searches for the start of the first paragraph, the unpack and command
// tests for the highlighted words and for the opening of the second page.
const char* const article_5 =
    "Egy rövid cikk, két oldalon\n"
    "# a comment\n"
    "\n"
    "Az első bekezdés a *kiemelt szót* is hordozza, aztán hosszan folytatódik, hogy a sorok "
    "tördelése és sorkizárása is látsszon: a tanítók, a diákok és a szülők mind szerepelnek benne.\n"
    "\n"
    "| Megtartott sor, ahogy áll.\n"
    "|     Behúzott megtartott sor {picture 0}\n"
    "@page\n"
    "A második oldal rövid bekezdése.\n";

// The source of entry 6, whose size is fixed at 938 bytes, so the builder has to pad it. The
// unpack test compares words and not whole lines, which is why the padding does not matter there.
const char* const article_1 =
    "Kis cikk\n\nNéhány mondat, amely jóval rövidebb a cikk rögzített méreténél, így a kitöltés "
    "szóközökkel és üres sorokkal pótolja a hiányt.\n";

// A portrait of horizontal bands in 40 colours.
art::image bands() {
    // The pixel values run from 10 to 46: the last row, 249, gives band 35, and the right half
    // adds one. The right half is shifted by one band so that columns differ too, and a picture
    // that comes back displaced sideways can be noticed.
    art::image img;
    img.width = 300;
    img.height = 250;
    img.pixels.resize(300 * 250);
    for (int y = 0; y < 250; y++)
        for (int x = 0; x < 300; x++) img.pixels[y * 300 + x] = static_cast<uint8_t>(10 + (y / 7 + x / 150) % 40);
    // The casts wrap at 256, but not for the entries in use: entry 10 is (50, 245, 30) and entry
    // 46 is (230, 209, 138). Their colours all differ, so a wrong entry shows as a wrong colour.
    for (int k = 0; k < 256; k++) {
        img.palette[3 * k] = static_cast<uint8_t>(k * 5);
        img.palette[3 * k + 1] = static_cast<uint8_t>(255 - k);
        img.palette[3 * k + 2] = static_cast<uint8_t>(k * 3);
    }
    return img;
}

// The words of a text without comment lines, markup of highlights and
// kept lines, and page breaks.
std::vector<std::string> words_without_marks(const std::string& s) {
    // Reduces a source and its unpacked text to the same list of words, whatever the line breaks,
    // justified spaces and padding between them. Asterisks are dropped anywhere in a word, while a
    // bar or @page goes only when it stands alone.
    std::vector<std::string> out;
    std::istringstream lines(s);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '#') continue;
        std::istringstream in(line);
        std::string w;
        while (in >> w) {
            std::string x;
            for (char c : w)
                if (c != '*') x += c;
            if (!x.empty() && x != "@page" && x != "|") out.push_back(x);
        }
    }
    return out;
}

// One small book, built once and shared by the tests of this suite. The folder and the built book
// must stay as they are, or a later test would see the change; tests that need damage work on a
// copy or in a temporary folder of their own.
class SmallBook : public ::testing::Test {
  protected:
    // googletest calls this once, before the suite's first test. The source files have to be in
    // place before build_book, which reads them from the folder.
    static void SetUpTestSuite() {
        dir_ = new fixture::temp_dir;
        std::vector<std::string> lines = fixture::contents_lines();
        // The line at place 123 makes picture entry 124. Pictures are numbered one above their
        // place in the list, while for texts the two are the same: the line at place 10 is entry
        // 10.
        lines[123] = "portrait portraits/bands.png | Sávos, Arckép";
        // Sources that are folders, not files: placeholders that say so.
        lines[126].replace(lines[126].find("@none"), 5, "portraits/folder.png");
        // A sitter described, one who is not, and a description no line shows.
        lines[127] = "portrait @portrait born=1800 died=1870 | Próba, Péter";
        lines[128] = "portrait @portrait born=1700 died=1750 | Ismeretlen, Ibolya";
        // Describes one sitter who has a line in the contents and one who has none, and leaves out
        // Ismeretlen, Ibolya. The first must cause no warning and the other two one each.
        fixture::write(dir_->file("book/portraits.txt"),
                       "sitter Próba, Péter\nnose snub\nbeard full\n\nsitter Senki, Sándor\nage 0.5\n");
        // Creates folders under the names of a picture and a text, so these sources exist but
        // cannot be read as files.
        std::system(("mkdir -p " + dir_->file("book/portraits/folder.png") + " " + dir_->file("book/texts/a003.txt"))
                        .c_str());
        fixture::write(dir_->file("book/contents.txt"), fixture::join(lines));
        fixture::write(dir_->file("book/extras.txt"), fixture::extras());
        for (const char* f : {"help.txt", "info.txt", "exit.txt", "credits.txt", "title.txt"})
            fixture::write(dir_->file(std::string("book/fixed/") + f),
                           read_file(std::string(LAPOZO_SOURCE_DIR) + "/book/fixed/" + f));
        fixture::write(dir_->file("book/texts/a001.txt"), article_1);
        fixture::write(dir_->file("book/texts/a005.txt"), article_5);
        std::system(("mkdir -p " + dir_->file("book/portraits")).c_str());
        write_png(dir_->file("book/portraits/bands.png"), bands());
        build_options o;
        // The stream is a static member, so the warnings of this one build can still be read by
        // the tests that run later.
        o.warnings = &warnings_;
        book_ = new built_book(build_book(dir_->file("book"), o));
    }
    static void TearDownTestSuite() {
        delete book_;
        delete dir_;
    }
    static const built_book& book() { return *book_; }
    static std::string dir(const std::string& name) { return dir_->file(name); }

    static fixture::temp_dir* dir_;
    static built_book* book_;
    static std::ostringstream warnings_;
};

fixture::temp_dir* SmallBook::dir_ = nullptr;
built_book* SmallBook::book_ = nullptr;
std::ostringstream SmallBook::warnings_;

// Where an item starts. Texts, entries 0 to 119, are counted from one base and pictures, from 120
// on, from another, and the sizes before the entry in its own area are added up. With sizes 5992,
// 1212, four zeros and 938, entry 6 starts 7204 bytes into the text area and entry 7 at 8142. An
// empty entry has the same offset as the one after it.
uint32_t item_offset(const std::vector<uint32_t>& sizes, int e) {
    uint32_t o = e < 120 ? text_area_base : picture_area_base;
    for (int k = e < 120 ? 0 : 120; k < e; k++) o += sizes[k];
    return o;
}

// Looks for a part of a line, not a whole one, so the expected faults below can be given without
// their full wording.
bool any_contains(const std::vector<std::string>& lines, const std::string& s) {
    for (const std::string& l : lines)
        if (l.find(s) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(SmallBook, ItemsLieAtTheReadersFixedOffsets) {
    const built_book& b = book();
    // Both sizes are asserted, since everything below indexes the table up to entry 205 and cuts
    // pieces out of the content.
    ASSERT_EQ(b.content.size(), content_file_size);
    ASSERT_EQ(b.sizes.size(), 206u);
    // A negative answer from fixed_entry_size means that the entry may take a size within a range;
    // those are checked further down.
    for (int e = 0; e < 206; e++)
        if (fixed_entry_size(e) >= 0) {
            EXPECT_EQ(b.sizes[e], fixed_entry_size(e)) << "entry " << e;
        }
    EXPECT_EQ(item_offset(b.sizes, 120), picture_area_base);
    EXPECT_EQ(item_offset(b.sizes, 162), 4203047u);
    EXPECT_EQ(item_offset(b.sizes, 167), 4347493u);
    EXPECT_EQ(item_offset(b.sizes, 199), frame_offset);
    EXPECT_EQ(item_offset(b.sizes, 200), credits_offset);
    for (int e = 10; e < 116; e++)
        if (b.sizes[e]) {
            EXPECT_TRUE(b.sizes[e] >= 506 && b.sizes[e] <= 9384) << e;
        }
    for (int e = 128; e < 196; e++) {
        if (b.sizes[e] == 0 || fixed_entry_size(e) >= 0) continue;
        // Entries up to 162 are portraits and the later ones illustrations, and the two kinds have
        // different ranges.
        bool portrait = e <= 162;
        EXPECT_GE(b.sizes[e], portrait ? 59648u : 61428u) << e;
        EXPECT_LE(b.sizes[e], portrait ? 146907u : 221205u) << e;
    }
    EXPECT_EQ(check_content(b.content, b.sizes), std::vector<std::string>{});
    // These two counts depend on which sources SetUpTestSuite provides; adding a real text or
    // picture there lowers one of them.
    EXPECT_EQ(b.text_placeholders, 104);
    EXPECT_EQ(b.picture_placeholders, 75);
    EXPECT_NE(warnings_.str().find("texts/a002.txt: missing; a placeholder stands in"), std::string::npos);
    EXPECT_NE(warnings_.str().find("entry 125, @none: no picture generator named @none"), std::string::npos);
    EXPECT_NE(warnings_.str().find("texts/a003.txt: a folder, not a file; a placeholder stands in"), std::string::npos);
    EXPECT_NE(warnings_.str().find("portraits/folder.png: a folder, not a file; a placeholder stands in"),
              std::string::npos);
    EXPECT_NE(warnings_.str().find(":129: Ismeretlen, Ibolya is not described in " + dir("book/portraits.txt") +
                                   "; a face of the period stands in"),
              std::string::npos)
        << warnings_.str();
    // The sitter who is described must not be reported, so here the search has to fail.
    EXPECT_EQ(warnings_.str().find("Próba, Péter is not described"), std::string::npos);
    EXPECT_NE(warnings_.str().find("portraits.txt: Senki, Sándor has no @portrait line in contents.txt"),
              std::string::npos);
    // The placeholder of the small lexicon still has the pages its size needs.
    std::string lexicon = b.content.substr(item_offset(b.sizes, 118), b.sizes[118]);
    // The sentence is compared in the book's own encoding, where the accented letters are the
    // single bytes 0x82 and 0x81, written here in octal.
    EXPECT_NE(lexicon.find("Ez a r\202sz m\202g k\202sz\201l."), std::string::npos);
    EXPECT_TRUE(check_text_item(reinterpret_cast<const uint8_t*>(lexicon.data()), lexicon.size(), b.sizes).empty());
}

TEST_F(SmallBook, StrictBuildRefusesPlaceholders) {
    build_options o;
    o.strict = true;
    try {
        // Builds from the same folder as the shared book, where it is known that placeholders are
        // needed. The next line is reached only if nothing was thrown.
        build_book(dir("book"), o);
        ADD_FAILURE() << "built with placeholders";
    } catch (const error& e) {
        EXPECT_NE(std::string(e.what()).find("placeholders are refused with --strict"), std::string::npos) << e.what();
    }
}

TEST(BookSources, AFaultyDescriptionOfTheSittersStopsTheBuild) {
    const struct {
        const char* portraits;  // nullptr: a folder of that name
        const char* says;
    } cases[] = {
        {nullptr, "portraits.txt: a folder, not a file"},
        {"sitter Próba, Péter\nnose flat\n", "portraits.txt:2: nose: \"flat\" is not one of"},
    };
    // Each case gets a complete and otherwise good set of sources, so that the error can come from
    // nothing but portraits.txt.
    for (const auto& c : cases) {
        fixture::temp_dir dir;
        fixture::write(dir.file("book/contents.txt"), fixture::join(fixture::contents_lines()));
        fixture::write(dir.file("book/extras.txt"), fixture::extras());
        for (const char* f : {"help.txt", "info.txt", "exit.txt", "credits.txt", "title.txt"})
            fixture::write(dir.file(std::string("book/fixed/") + f),
                           read_file(std::string(LAPOZO_SOURCE_DIR) + "/book/fixed/" + f));
        if (c.portraits)
            fixture::write(dir.file("book/portraits.txt"), c.portraits);
        else
            std::system(("mkdir -p " + dir.file("book/portraits.txt")).c_str());
        try {
            build_book(dir.file("book"), build_options());
            ADD_FAILURE() << "built with " << c.says;
        } catch (const error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST_F(SmallBook, CheckReportsEachDamageWithEntryAndOffset) {
    const built_book& b = book();
    uint32_t art5 = item_offset(b.sizes, 10), portrait = item_offset(b.sizes, 124);
    // Searches inside item 10 and adds the item's start to get an offset in the whole file. The
    // search string stops before the accented letter, because that one has a different byte in the
    // book than in this UTF-8 source.
    size_t body = art5 + b.content.substr(art5, b.sizes[10]).find("Az els");
    struct row {
        // A row overwrites as many bytes as it holds at an absolute file offset, which leaves the
        // file's length unchanged. The fault is a part of the report that must turn up.
        const char* name;
        size_t at;
        std::string bytes;
        std::string fault;
    };
    // The offsets come from the layout: a picture's pixel data starts after its 128-byte header,
    // so 0xC0 at 128 is a run with a count of zero. The header's copy of the sizes has four bytes
    // an entry, so entry 7 lies 28 bytes in.
    const row rows[] = {
        {"a lone LF in a text", body, "\n", "entry 10, offset " + std::to_string(body) + ": an LF without a CR"},
        {"a control byte in a text", body + 1, "\x01", "control byte 0x01 in a text"},
        {"a highlight closed twice", body + 2, "\xF5", "a highlight switched off that was not on"},
        {"a wrong picture header", portrait, "\x0B",
         "entry 124, offset " + std::to_string(portrait) + ": manufacturer is 11, not 10"},
        {"a zero-count run", portrait + 128, "\xC0",
         "entry 124, offset " + std::to_string(portrait + 128) + ": a run of zero pixels"},
        {"the header's copy of a size", header_sizes_at + 4 * 7, "\x01",
         "offset " + std::to_string(header_self_crc_at) + ": the header's checksum does not match"},
        {"the magic", 0, "X", "offset 0: no \"LAPOZO BOOK\" header"},
        {"any byte of the areas", 5000000, "\x55", "the checksum of the text and picture areas differs"},
    };
    for (const row& r : rows) {
        std::string damaged = b.content;
        damaged.replace(r.at, r.bytes.size(), r.bytes);
        // If the file happens to hold the very bytes already, nothing has been damaged yet;
        // flipping some bits makes sure that it is.
        if (damaged == b.content) damaged[r.at] ^= 0x55;
        std::vector<std::string> faults = check_content(damaged, b.sizes);
        EXPECT_TRUE(any_contains(faults, r.fault))
            << r.name << ": wanted " << r.fault << "\n got " << ::testing::PrintToString(faults);
    }
    // A consistent header whose copy disagrees with the reader's table.
    std::string other = b.content;
    std::vector<uint32_t> sizes = b.sizes;
    sizes[10]++;
    // make_header gets the altered sizes and the true checksum of the two areas, so the new header
    // agrees with itself. What remains to be found is that entry 10 differs from the table passed
    // to the checker, at 4 * 10 = 40 bytes into the sizes.
    std::string header = make_header(sizes, crc32(reinterpret_cast<const uint8_t*>(other.data()) + text_area_base,
                                                  other.size() - text_area_base));
    other.replace(0, header.size(), header);
    EXPECT_TRUE(any_contains(check_content(other, b.sizes), "entry 10, offset " + std::to_string(header_sizes_at + 40) +
                                                                ": the header's copy of the size is"));
}

TEST_F(SmallBook, CheckSurvivesCutAndGarbageFiles) {
    const built_book& b = book();
    // Cuts from the empty file to one that lacks a single byte; one of them ends 50 bytes into the
    // first picture's place. The checker must report them without reading beyond the data it has.
    for (size_t cut : {size_t{0}, size_t{100}, size_t{38929}, size_t{picture_area_base + 50},
                       size_t{content_file_size - 1}}) {
        std::vector<std::string> faults = check_content(b.content.substr(0, cut), b.sizes);
        EXPECT_TRUE(any_contains(faults, "file: " + std::to_string(cut) + " bytes")) << cut;
        // A file that ends before the text area has no items to speak of, so the second message is
        // asked for just above that point.
        if (cut > text_area_base) {
            EXPECT_TRUE(any_contains(faults, "run past the end of the file")) << cut;
        }
    }
    std::string garbage(content_file_size, '\0');
    // A fixed seed gives the same bytes in each run, so a failure can be repeated. The full length
    // gets the data past the check of the file's size, and the top byte is taken because the low
    // bits of such a generator repeat after short periods.
    uint32_t seed = 7;
    for (char& c : garbage) c = static_cast<char>((seed = seed * 1664525 + 1013904223) >> 24);
    EXPECT_FALSE(check_content(garbage, b.sizes).empty());
    std::vector<uint32_t> wrong = b.sizes;
    // Entry 3 is empty in the reader's table, so a size other than zero there is a fault of the
    // table itself and not of the content.
    wrong[3] = 5;
    EXPECT_TRUE(any_contains(check_content(b.content, wrong), "size table: entry 3 is 5, but it holds no item"));
    // Room moved from an illustration to a portrait keeps the frame in place
    // but shifts the last portrait and the first illustration.
    std::vector<uint32_t> shifted = b.sizes;
    // Everything from entry 131 up to 170 moves by two bytes and what follows stays put. That
    // gives 4203047 + 2 for entry 162 and 4347493 + 2 for entry 167, while the frame at entry 199
    // keeps its offset and must not be named.
    shifted[130] += 2;
    shifted[170] -= 2;
    std::vector<std::string> faults = check_content(b.content, shifted);
    EXPECT_TRUE(any_contains(faults, "size table: entry 162 would start at 4203049, not 4203047"))
        << ::testing::PrintToString(faults);
    EXPECT_TRUE(any_contains(faults, "size table: entry 167 would start at 4347495, not 4347493"));
    EXPECT_FALSE(any_contains(faults, "screen frame"));
}

TEST_F(SmallBook, UnpackGivesBackTheSources) {
    fixture::temp_dir out;
    std::ostringstream report;
    // The result is the number of items left out, so 0 means that the whole book was unpacked.
    EXPECT_EQ(unpack_content(book().content, book().sizes, out.path(), report), 0) << report.str();
    for (const auto& [entry, source] : {std::make_pair(10, article_5), std::make_pair(6, article_1)}) {
        char name[32];
        std::snprintf(name, sizeof name, "text-%03d.txt", entry);
        std::string text = read_file(out.file(name));
        std::string src = source;
        std::string title = src.substr(0, src.find('\n')), got_title = text.substr(0, text.find('\n'));
        // The book holds titles in capitals, so the source's title is raised letter by letter, as
        // code points, before the two are compared.
        std::u32string caps;
        for (char32_t c : decode_utf8(title)) caps += to_upper(c);
        EXPECT_EQ(got_title, utf8(caps));
        // Wrapping, justifying and padding change the spaces and line breaks but not the words or
        // their order, so the words are what is compared.
        EXPECT_EQ(words_without_marks(text.substr(text.find('\n'))), words_without_marks(src.substr(src.find('\n'))));
    }
    std::string a5 = read_file(out.file("text-010.txt"));
    // The two ends of the highlight are looked for separately, because a line break or extra
    // spaces may have come between the two words.
    EXPECT_NE(a5.find("*kiemelt"), std::string::npos) << a5;
    EXPECT_NE(a5.find("szót*"), std::string::npos) << a5;
    EXPECT_NE(a5.find("\n@page\nA második oldal"), std::string::npos) << a5;
    // A kept line loses its bar and the one space after it: five spaces in the source leave four.
    EXPECT_NE(a5.find("    Behúzott megtartott sor {picture 0}\n"), std::string::npos) << a5;
    // Pictures come back as PNGs of the same colours.
    art::image src = read_png(dir("book/portraits/bands.png")), back = read_png(out.file("picture-124.png"));
    ASSERT_EQ(back.width, src.width);
    ASSERT_EQ(back.height, src.height);
    // A sample of the pixels. The step of 97 has no common factor with the width of 300, so the
    // samples wander over all columns. Colours are compared through both palettes, which would
    // allow the entries to be renumbered.
    for (size_t i = 0; i < src.pixels.size(); i += 97)
        for (int c = 0; c < 3; c++)
            ASSERT_EQ(back.palette[3 * back.pixels[i] + c], src.palette[3 * src.pixels[i] + c]) << i;
    // A damaged item is left out and reported, the rest still unpacked.
    std::string damaged = book().content;
    // Overwrites the first byte of the picture's header, where the number 10 is required.
    damaged[item_offset(book().sizes, 130)] = 0;
    fixture::temp_dir out2;
    std::ostringstream report2;
    EXPECT_EQ(unpack_content(damaged, book().sizes, out2.path(), report2), 1);
    EXPECT_NE(report2.str().find("entry 130, offset " + std::to_string(item_offset(book().sizes, 130)) +
                                 ": manufacturer is 0"),
              std::string::npos)
        << report2.str();
    EXPECT_TRUE(file_exists(out2.file("picture-131.png")));
}

TEST_F(SmallBook, WritesOnlyWhatChanged) {
    fixture::temp_dir out;
    std::string data = out.file("book_data.cpp");
    write_book(book(), out.file("book"), data);
    std::string exe = out.file("book/lumen#3.exe");
    // The content must arrive on disk byte for byte as it was built in memory.
    EXPECT_EQ(read_file(exe), book().content);
    std::string cpp = read_file(data);
    // The table starts with the sizes of entries 0 to 7; the zeros are the empty entries 2 to 5.
    EXPECT_NE(cpp.find("const uint32_t size_table[size_entries + 1] = {\n    5992, 1212, 0, 0, 0, 0, 938, 1700,"),
              std::string::npos);
    EXPECT_NE(cpp.find("\" [1]  Cikk 1\","), std::string::npos);
    // The accented letters stand in the generated source as octal escapes of the book's bytes, so
    // the file can be compiled whatever encoding the compiler assumes.
    EXPECT_NE(cpp.find("const char title_line[] = \"Hajnalcsillag - Sz\\224veggy\\226jtem\\202ny\";"),
              std::string::npos);
    std::string sheet = out.file("book/portraits-gallery.png");
    EXPECT_EQ(read_file(sheet), encode_png(book().portrait_sheet));
    // Sets the files' times far into the past, so that a rewrite would show at once, even within
    // the same second as the first one.
    struct utimbuf old = {1000000000, 1000000000};
    utime(exe.c_str(), &old);
    utime(data.c_str(), &old);
    utime(sheet.c_str(), &old);
    // Writes the same book again: the old times must survive, since a file with unchanged contents
    // is not to be touched.
    write_book(book(), out.file("book"), data);
    struct stat a, b, c;
    stat(exe.c_str(), &a);
    stat(data.c_str(), &b);
    stat(sheet.c_str(), &c);
    EXPECT_EQ(a.st_mtime, 1000000000);
    EXPECT_EQ(b.st_mtime, 1000000000);
    EXPECT_EQ(c.st_mtime, 1000000000);
}

// The colour of a pixel as 0xRRGGBB, looked up through the image's own palette. This lets two
// images be compared whose palettes are ordered differently.
uint32_t rgb_at(const art::image& img, int x, int y) {
    const uint8_t* c = &img.palette[3 * img.pixels[static_cast<size_t>(y) * img.width + x]];
    return (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
}

TEST_F(SmallBook, TheSheetShowsEveryPortraitInItsPlace) {
    // eight plates a row, each under its entry's number, in the plates' own colours
    const art::image& sheet = book().portrait_sheet;
    // A margin of 12, then eight columns of a 300-pixel plate and its gap of 12, 2508 pixels in
    // all. A row is 356 + 20 + 12 = 388 high, the 20 being the strip for the number, so the first
    // plate starts at (12, 32). Entries 124 to 162 are 39 plates and need five rows.
    ASSERT_EQ(sheet.width, 12 + 8 * (300 + 12));
    ASSERT_EQ(sheet.height, 12 + 5 * (356 + 20 + 12));
    const art::image first = bands();  // entry 124, the first of row one
    for (int y = 0; y < first.height; y += 3)
        for (int x = 0; x < first.width; x += 5)
            ASSERT_EQ(rgb_at(sheet, 12 + x, 32 + y), rgb_at(first, x, y)) << x << "," << y;
    // entry 162, the seventh of row five, is a placeholder with a light edge
    EXPECT_EQ(rgb_at(sheet, 12 + 6 * 312, 12 + 4 * 388 + 20), 0x969AAAu);
    // Five pixels in from the corner the edge is over and the placeholder's darker surface shows.
    EXPECT_EQ(rgb_at(sheet, 12 + 6 * 312 + 5, 12 + 4 * 388 + 25), 0x484C5Cu);
    // the number above it is lettered in the sheet's own light colour
    bool lettered = false;
    // Searches the 16 rows of the number strip and 40 columns around the plate's middle, so the
    // exact shape and place of the digits may change without failing the test.
    for (int y = 12 + 4 * 388; y < 12 + 4 * 388 + 16; y++)
        for (int x = 12 + 6 * 312 + 130; x < 12 + 6 * 312 + 170; x++)
            lettered = lettered || rgb_at(sheet, x, y) == 0xC8C8BEu;
    EXPECT_TRUE(lettered);
}

TEST(PortraitSheet, ColoursBeyondOnePaletteAreMergedNearBy) {
    // three plates of 200 colours each: more than a palette holds
    std::vector<art::image> plates(3);
    // Holds pointers into the vector of plates, which has its final length from the start; growing
    // it later would leave them dangling.
    std::vector<numbered_picture> numbered;
    for (int k = 0; k < 3; k++) {
        art::image& p = plates[k];
        p.width = 40;
        p.height = 200;
        p.pixels.resize(40 * 200);
        // Each row of 40 pixels has one value of its own, 7 to 206, so looking at one column is
        // enough to see all 200 colours.
        for (int i = 0; i < 40 * 200; i++) p.pixels[i] = static_cast<uint8_t>(7 + (i / 40) % 200);
        for (int c = 7; c < 207; c++) {
            // The red of the third plate wraps from entry 176 on. The plates stay apart by their
            // blue, which runs from 1 to 51, 61 to 111 and 121 to 171, and that makes 600
            // different colours for a palette of 256.
            p.palette[3 * c] = static_cast<uint8_t>(c + 40 * k);
            p.palette[3 * c + 1] = static_cast<uint8_t>(255 - c);
            p.palette[3 * c + 2] = static_cast<uint8_t>(60 * k + c / 4);
        }
        numbered.push_back({124 + k, &p});
    }
    const art::image sheet = portrait_sheet(numbered);
    EXPECT_EQ(sheet.width, 12 + 3 * (40 + 12));
    for (int k = 0; k < 3; k++)
        for (int y = 0; y < 200; y++) {
            const uint32_t want = rgb_at(plates[k], 0, y), got = rgb_at(sheet, 12 + k * 52, 32 + y);
            // Each of the three channels may be off by up to 8. The values are made signed first,
            // as an unsigned difference below zero would wrap to a huge number.
            for (int shift : {16, 8, 0})
                EXPECT_LE(std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)), 8) << k << " " << y;
        }
}

TEST_F(SmallBook, CommandLine) {
    fixture::temp_dir out;
    fixture::write(out.file("lumen#3.exe"), book().content);
    // Calls the tool's entry point inside this process, with the program name put in front as
    // argument 0. The size table may be null, and the two outputs are handed back only where a
    // test asks for them.
    auto run = [&](std::vector<const char*> args, const uint32_t* sizes, std::string* o = nullptr,
                   std::string* e = nullptr) {
        args.insert(args.begin(), "lapozo-book");
        std::ostringstream so, se;
        int rc = run_tool(static_cast<int>(args.size()), args.data(), sizes, so, se);
        if (o) *o = so.str();
        if (e) *e = se.str();
        return rc;
    };
    std::string o, e;
    std::string exe = out.file("lumen#3.exe");
    EXPECT_EQ(run({"check", exe.c_str()}, book().sizes.data(), &o), 0);
    EXPECT_NE(o.find("a sound content file"), std::string::npos);
    // The exit codes told apart here are 0 for success, 1 for a file that is faulty or cannot be
    // read, and 2 for a command line that cannot be carried out.
    EXPECT_EQ(run({}, book().sizes.data(), nullptr, &e), 2);
    EXPECT_NE(e.find("usage: lapozo-book build BOOKDIR OUTDIR DATA.cpp [--strict]"), std::string::npos);
    EXPECT_EQ(run({"check"}, book().sizes.data()), 2);
    EXPECT_EQ(run({"build", "a", "b", "c", "--loose"}, book().sizes.data()), 2);
    // Without the reader's table check refuses to run, while the text and picture commands further
    // down work with none.
    EXPECT_EQ(run({"check", exe.c_str()}, nullptr, nullptr, &e), 2);
    EXPECT_NE(e.find("check needs the reader's size table"), std::string::npos);
    std::string missing = out.file("none.exe");
    EXPECT_EQ(run({"check", missing.c_str()}, book().sizes.data(), nullptr, &e), 1);
    EXPECT_NE(e.find(missing + ": cannot be read"), std::string::npos) << e;

    // A saved article prints as UTF-8 with its highlights and page breaks.
    std::string saved = out.file("LM#031.txt");
    // The item's raw bytes, in the book's encoding and with its control bytes, serve as the
    // article that a reader has saved.
    fixture::write(saved, book().content.substr(item_offset(book().sizes, 10), book().sizes[10]));
    EXPECT_EQ(run({"text", saved.c_str()}, nullptr, &o), 0);
    EXPECT_NE(o.find("*kiemelt"), std::string::npos) << o;
    // A page break comes out as a form feed in front of the page's first line.
    EXPECT_NE(o.find("\n\fA második oldal rövid bekezdése."), std::string::npos) << o;
    EXPECT_EQ(o.find('\r'), std::string::npos);

    // A saved picture becomes a PNG; a damaged one gives the offset.
    std::string pcx = out.file("LM#031.pcx"), png = out.file("p.png");
    std::string item = book().content.substr(item_offset(book().sizes, 124), book().sizes[124]);
    fixture::write(pcx, item);
    EXPECT_EQ(run({"picture", pcx.c_str(), png.c_str()}, nullptr), 0);
    EXPECT_EQ(read_png(png).width, 300);
    // The palette is looked for 769 bytes before the end, so a file cut to 5000 bytes is reported
    // at 5000 - 769 = 4231.
    fixture::write(pcx, item.substr(0, 5000));
    EXPECT_EQ(run({"picture", pcx.c_str(), png.c_str()}, nullptr, nullptr, &e), 1);
    EXPECT_NE(e.find("LM#031.pcx: offset 4231: no palette marker"), std::string::npos) << e;
}

// What the commands read must be a regular file of known size: a device
// never ends and a pipe may never answer; both are refused by name.
TEST_F(SmallBook, CommandsReadOnlyRegularFiles) {
    fixture::temp_dir out;
    std::string fifo = out.file("LM#031.txt"), folder = out.path();
    // Nobody writes to this pipe, so a plain open for reading would wait forever. The test coming
    // to its end shows that the kind of file is looked at first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct row {
        std::vector<std::string> args;
        std::string message;
    };
    const row rows[] = {
        {{"text", "/dev/zero"}, "/dev/zero: a device, not a file"},
        {{"check", "/dev/zero"}, "/dev/zero: a device, not a file"},
        {{"text", fifo}, fifo + ": a pipe, not a file"},
        {{"check", fifo}, fifo + ": a pipe, not a file"},
        {{"picture", fifo, out.file("p.png")}, fifo + ": a pipe, not a file"},
        {{"unpack", fifo, out.file("items")}, fifo + ": a pipe, not a file"},
        {{"check", folder}, folder + ": a folder, not a file"},
        {{"unpack", folder, out.file("items")}, folder + ": a folder, not a file"},
    };
    for (const row& r : rows) {
        std::vector<const char*> argv{"lapozo-book"};
        // The pointers lead into the row's own strings, which outlive the call.
        for (const std::string& a : r.args) argv.push_back(a.c_str());
        std::ostringstream so, se;
        EXPECT_EQ(run_tool(static_cast<int>(argv.size()), argv.data(), book().sizes.data(), so, se), 1) << r.args[0];
        EXPECT_NE(se.str().find(r.message), std::string::npos) << r.args[0] << " " << r.args[1] << ": " << se.str();
    }
    // A refused input must not leave an output file behind.
    EXPECT_FALSE(file_exists(out.file("p.png")));
}

// unpack and picture write new files only, each made whole under a name of
// its own: a link planted where the old code put its temporary files leads
// nowhere, a file of the user's stays as it is, and unpack goes on past an
// item it cannot write, naming each.
TEST_F(SmallBook, UnpackAndPictureNeverWriteThroughOrOverAnything) {
    fixture::temp_dir out, away;
    std::string items = out.file("items"), outside = away.file("outside.txt");
    fixture::write(outside, "the user's");
    // Two obstacles for unpack: a file under an item's name but with other contents, and on the
    // next line a folder under the name of another item.
    fixture::write(items + "/text-006.txt", "my own notes");
    std::system(("mkdir -p " + items + "/text-010.txt").c_str());
    // The tool runs inside this process, so a temporary name made from its process number would be
    // one of those planted here.
    std::string pid = std::to_string(::getpid());
    for (const std::string& planted :
         std::vector<std::string>{"text-007.txt.tmp" + pid, "picture-124.png.tmp", "picture-131.png.tmp" + pid})
        ASSERT_EQ(::symlink(outside.c_str(), (items + "/" + planted).c_str()), 0);
    std::string exe = out.file("lumen#3.exe");
    fixture::write(exe, book().content);
    auto run = [&](std::vector<std::string> args, std::string& err) {
        std::vector<const char*> argv{"lapozo-book"};
        for (const std::string& a : args) argv.push_back(a.c_str());
        std::ostringstream so, se;
        int rc = run_tool(static_cast<int>(argv.size()), argv.data(), book().sizes.data(), so, se);
        err = se.str();
        return rc;
    };
    std::string e;
    // Twice: the second time the first one's files are found as they should be.
    for (int round = 0; round < 2; round++) {
        // The result is 1 in both rounds because of the two obstacles. In the second round the
        // files written by the first have the right bytes and are accepted, so the number left out
        // stays 2.
        EXPECT_EQ(run({"unpack", exe, items}, e), 1);
        EXPECT_NE(e.find(items + "/text-006.txt: exists already, with other bytes; left as it is"), std::string::npos)
            << e;
        EXPECT_NE(e.find(items + "/text-010.txt: exists already"), std::string::npos) << e;
        EXPECT_NE(e.find(exe + ": 2 items left out of " + items), std::string::npos) << e;
        EXPECT_EQ(e.find(".tmp"), std::string::npos) << e;
        EXPECT_EQ(read_file(outside), "the user's");
        EXPECT_EQ(read_file(items + "/text-006.txt"), "my own notes");
        for (const char* written : {"text-007.txt", "text-011.txt", "picture-124.png", "picture-131.png"})
            EXPECT_TRUE(file_exists(items + "/" + written)) << written;
    }
    // lstat looks at the link itself and not at what it leads to, which shows that the link was
    // neither replaced nor removed.
    struct stat st;
    EXPECT_EQ(::lstat((items + "/picture-124.png.tmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // Into a file, not a folder: the message names the file given.
    EXPECT_EQ(run({"unpack", exe, outside}, e), 1);
    EXPECT_NE(e.find(outside + ": not a folder to unpack into"), std::string::npos) << e;
    EXPECT_EQ(read_file(outside), "the user's");

    // picture: a link at OUT.png.tmp and a file of the user's named
    // OUT2.png.tmp are both left alone.
    std::string pcx = out.file("LM#031.pcx"), png = out.file("OUT.png"), png2 = out.file("OUT2.png");
    fixture::write(pcx, book().content.substr(item_offset(book().sizes, 124), book().sizes[124]));
    ASSERT_EQ(::symlink(outside.c_str(), (png + ".tmp").c_str()), 0);
    fixture::write(png2 + ".tmp", "mine too");
    EXPECT_EQ(run({"picture", pcx, png}, e), 0) << e;
    EXPECT_EQ(run({"picture", pcx, png2}, e), 0) << e;
    EXPECT_EQ(read_file(outside), "the user's");
    EXPECT_EQ(read_file(png2 + ".tmp"), "mine too");
    EXPECT_EQ(read_png(png).width, 300);
    EXPECT_EQ(read_file(png), read_file(png2));
    EXPECT_EQ(::lstat((png + ".tmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // A name in use, even by a link that leads nowhere, is never taken.
    std::string dangling = out.file("dangling.png");
    ASSERT_EQ(::symlink(away.file("none").c_str(), dangling.c_str()), 0);
    // The link's target does not exist, so a test that follows links would take the name for free
    // and create the file in the other folder. The command must fail, and the last line makes sure
    // that nothing appeared there.
    EXPECT_EQ(run({"picture", pcx, dangling}, e), 1);
    EXPECT_NE(e.find(dangling + ": exists already"), std::string::npos) << e;
    EXPECT_FALSE(file_exists(away.file("none")));
}

// The tool with the reader's own table finds the built book sound.
TEST(BookTool, ChecksTheBuiltBook) {
    std::string exe = std::string(LAPOZO_BOOK_DIR) + "/lumen#3.exe";
    // Skipped, not failed, where the book has not been built.
    if (!file_exists(exe)) GTEST_SKIP() << "no built book at " << exe;
    std::string cmd = std::string("'") + LAPOZO_BOOK_TOOL + "' check '" + exe + "' > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string usage = std::string("'") + LAPOZO_BOOK_TOOL + "' 2> /dev/null";
    // system returns a wait status, from which the exit code has to be extracted. The comparison
    // with 0 above can do without that, as a clean exit with code 0 is status 0.
    EXPECT_EQ(WEXITSTATUS(std::system(usage.c_str())), 2);
    // A text that cannot be written out is a fault, not a success.
    fixture::temp_dir out;
    fixture::write(out.file("LM#031.txt"), std::string(100000, 'a') + "\r\n");
    // /dev/full can be opened but refuses what is written to it for lack of space, so the tool has
    // to notice the failed output and turn it into exit code 1.
    std::string full = std::string("'") + LAPOZO_BOOK_TOOL + "' text '" + out.file("LM#031.txt") +
                       "' > /dev/full 2> '" + out.file("err") + "'";
    EXPECT_EQ(WEXITSTATUS(std::system(full.c_str())), 1);
    EXPECT_NE(read_file(out.file("err")).find("LM#031.txt: its text cannot be written out"), std::string::npos);
}

// A hostile folder of sources: a text, a picture, the contents or a fixed
// text that is a link out of the folder, or lies in a folder that is one, is
// refused with its place, strict or not, and nothing of what it leads to is
// read. Links that stay inside the folder are followed as editors use them.
TEST_F(SmallBook, SourcesThatLeadOutOfTheFolderAreRefused) {
    fixture::temp_dir away;
    // The lower-case word in the text's last line serves as a marker: it must not turn up in an
    // error or a warning.
    const std::string secret = away.file("secret.txt");
    fixture::write(secret, "Titok\n\nEz a sor titok marad.\n");
    fixture::write(away.file("texts/intro.txt"), "Titok\n\nEz a sor titok marad.\n");
    std::system(("cp '" + dir("book/portraits/bands.png") + "' '" + dir("book/contents.txt") + "' '" + away.path() +
                 "/'").c_str());
    struct row {
        const char* name;
        // The source replaced by a link, the link's target, and the place in contents.txt that the
        // message names. That place is empty where the source is not reached through a line of the
        // contents.
        std::string link, to, says;
        bool strict_too;  // else a placeholder before it stops the strict build
    };
    const row rows[] = {
        {"a text", "texts/intro.txt", secret, "contents.txt:1: ", true},
        {"an article", "texts/a005.txt", secret, "contents.txt:11: ", false},
        {"a picture", "portraits/bands.png", away.file("bands.png"), "contents.txt:124: ", false},
        {"the texts' folder", "texts", away.file("texts"), "contents.txt:1: ", true},
        {"the contents", "contents.txt", away.file("contents.txt"), "", true},
        {"a fixed text", "fixed/help.txt", secret, "", true},
        {"the portraits' descriptions", "portraits.txt", secret, "", true},
    };
    for (const row& r : rows) {
        for (bool strict : {false, true}) {
            // In a strict build a placeholder needed by an earlier line would end the build first,
            // and the message would be a different one.
            if (strict && !r.strict_too) continue;
            fixture::temp_dir copy;
            std::string folder = copy.file("book"), link = copy.file("book/" + r.link);
            // Works on a full copy, in which the real source is removed and its name given to the
            // link, so the shared folder stays unharmed.
            std::system(("cp -a '" + dir("book") + "' '" + folder + "' && rm -rf '" + link + "'").c_str());
            ASSERT_EQ(::symlink(r.to.c_str(), link.c_str()), 0);
            build_options o;
            o.strict = strict;
            std::ostringstream warnings;
            o.warnings = &warnings;
            try {
                build_book(folder, o);
                ADD_FAILURE() << r.name << " was read";
            } catch (const error& e) {
                std::string m = e.what();
                // When the whole folder of texts is the link, the message names the first file
                // looked for in it, not the folder.
                std::string said = link + (r.link == "texts" ? "/intro.txt" : "") +
                                   " leads out of the book's folder, to ";
                // Searching backwards from position 0 can match only there, so the message must
                // begin with the expected words.
                EXPECT_EQ(m.rfind(r.says.empty() ? said : folder + "/" + r.says + said, 0), 0u) << r.name << ": " << m;
                EXPECT_NE(m.find("; a source must lie inside the folder"), std::string::npos) << m;
                EXPECT_EQ(m.find("titok"), std::string::npos) << m;
            }
            EXPECT_EQ(warnings.str().find("titok"), std::string::npos) << warnings.str();
        }
    }

    // Inside: a relative link, an absolute one, and the folder itself named
    // through a link; the book comes out the same.
    fixture::temp_dir copy;
    std::string folder = copy.file("book");
    // Moves a text and a picture into a folder of their own inside the book; the links made next
    // put them back under their old names.
    std::system(("cp -a '" + dir("book") + "' '" + folder + "' && mkdir '" + folder + "/shared' && mv '" + folder +
                 "/texts/a001.txt' '" + folder + "/portraits/bands.png' '" + folder + "/shared/'")
                    .c_str());
    // A relative target is resolved from the folder that holds the link, here texts, hence the
    // step up.
    ASSERT_EQ(::symlink("../shared/a001.txt", (folder + "/texts/a001.txt").c_str()), 0);
    ASSERT_EQ(::symlink((folder + "/shared/bands.png").c_str(), (folder + "/portraits/bands.png").c_str()), 0);
    ASSERT_EQ(::symlink(folder.c_str(), copy.file("named").c_str()), 0);
    build_options o;
    std::ostringstream warnings;
    o.warnings = &warnings;
    // The content is compared byte for byte, so neither the links nor the other name of the folder
    // may leave a trace in it.
    EXPECT_EQ(build_book(copy.file("named"), o).content, book().content);
}

// text and unpack read their file a piece at a time and give what the whole
// file read at once gives, across the pieces' seams; text says when its
// output cannot be written.
TEST_F(SmallBook, TextAndUnpackReadTheirFileAPieceAtATime) {
    fixture::temp_dir out;
    std::string article = book().content.substr(item_offset(book().sizes, 10), book().sizes[10]);
    std::string saved;
    while (saved.size() < 300000) saved += article;
    // A CR LF, an inline picture and its index, and a highlight on the
    // seams of 64 KiB pieces; a line of spaces longer than a piece.
    saved.replace(65535, 2, "\r\n");
    // The three seams lie after offsets 65535, 131071 and 196607, so each pair has its first byte
    // in one piece and its second in the next.
    saved.replace(131071, 2, "\xF6\x01");
    // Two literals, because the letter a is a hex digit and would otherwise become part of the
    // escape.
    saved.replace(196607, 2, "\xF4" "a");
    // The new line goes in right after a line end, so it is a line of its own. Its leading spaces
    // alone fill more than two pieces, and the 70000 after the x more than one.
    saved.insert(saved.find("\r\n", 200000) + 2, std::string(150000, ' ') + "x" + std::string(70000, ' ') + "\r\n");
    saved += "\xF6";  // a picture byte with no index at the very end
    std::string path = out.file("LM#031.txt");
    fixture::write(path, saved);
    std::vector<const char*> argv{"lapozo-book", "text", path.c_str()};
    std::ostringstream so, se;
    EXPECT_EQ(run_tool(3, argv.data(), nullptr, so, se), 0) << se.str();
    // The output made piece by piece is held against the conversion of the whole text in memory.
    EXPECT_EQ(so.str(), export_to_utf8(saved));
    // Spaces at the end of a line are dropped, though it takes the reading of another piece to
    // know that they are at the end; those in front stay.
    EXPECT_NE(so.str().find("\n" + std::string(150000, ' ') + "x\n"), std::string::npos);

    // An output that takes no more than 1000 bytes.
    struct full_after : std::streambuf {
        size_t room = 1000;
        // Returning fewer characters than were offered makes the stream set its bad bit, which is
        // how the tool can learn that the output is full.
        std::streamsize xsputn(const char*, std::streamsize n) override {
            if (static_cast<size_t>(n) > room) return 0;
            room -= static_cast<size_t>(n);
            return n;
        }
        // Single characters use up the same room. At zero the end-of-file value reports the
        // failure.
        int overflow(int c) override { return room ? (room--, c) : traits_type::eof(); }
    } full;
    std::ostream to_full(&full);
    std::ostringstream e2;
    EXPECT_EQ(run_tool(3, argv.data(), nullptr, to_full, e2), 1);
    EXPECT_NE(e2.str().find(path + ": its text cannot be written out"), std::string::npos) << e2.str();

    // unpack from the file and from memory write the same items.
    std::string exe = out.file("lumen#3.exe");
    fixture::write(exe, book().content);
    fixture::temp_dir a, b;
    std::ostringstream ra, rb;
    EXPECT_EQ(unpack_file(exe, book().sizes, a.path(), ra), 0) << ra.str();
    EXPECT_EQ(unpack_content(book().content, book().sizes, b.path(), rb), 0) << rb.str();
    // A sample from both areas: the first text, an article, a portrait and the last picture.
    for (const char* name : {"text-000.txt", "text-010.txt", "picture-124.png", "picture-205.png"})
        EXPECT_EQ(read_file(a.file(name)), read_file(b.file(name))) << name;
    // A file cut short: the items past its end are named, the rest written.
    fixture::write(exe, book().content.substr(0, item_offset(book().sizes, 130)));
    fixture::temp_dir c;
    std::ostringstream rc;
    // The file now ends where entry 130 begins, so the items of entries 130 to 205 are missing
    // from it. That is a span of 76 numbers, and the bound leaves room for empty ones.
    EXPECT_GT(unpack_file(exe, book().sizes, c.path(), rc), 70);
    EXPECT_NE(rc.str().find("entry 130, offset " + std::to_string(item_offset(book().sizes, 130)) +
                            ": the item runs past the end of the file"),
              std::string::npos)
        << rc.str();
    // Entry 129 ends exactly at the cut and is still whole, so it must match the picture unpacked
    // from the full book.
    EXPECT_EQ(read_file(c.file("picture-129.png")), read_file(b.file("picture-129.png")));
}
