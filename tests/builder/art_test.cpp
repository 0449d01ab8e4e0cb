// SPDX-License-Identifier: MIT
// The drawn pictures of the book other than the portraits (the screen frame,
// the credits, the info page's pictures and the illustrations) and the canvas
// they are drawn on.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "builder/art/art.h"
#include "builder/art/canvas.h"
#include "builder/contents.h"
#include "screen/text.h"

namespace {

struct book_picture {
    // The number of the picture's item in the content file. For a menu line it is the line's place
    // counted from 0 plus one; extras.txt names its own.
    int entry;
    std::string generator;
    art::params params;
    // Handed to the generator along with the parameters. It stays empty for the pictures of
    // extras.txt, whose records are filled in without a title.
    std::string title;
    art::image picture;
};

// A file that cannot be opened gives an empty string and no error here, so a missing file shows up
// later, in what is parsed from it.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every drawn picture of contents.txt's illustration lines and of
// extras.txt, each drawn once for all tests.
const std::vector<book_picture>& book_pictures() {
    // The lambda runs once, at the first call, and later calls return the same vector. A failed
    // EXPECT inside it is therefore reported under whichever test asks first, and not again under
    // the others.
    static const std::vector<book_picture> pictures = [] {
        std::vector<book_picture> out;
        int line = 0;
        for (const builder::menu_entry& e : builder::read_contents(LAPOZO_SOURCE_DIR "/book/contents.txt")) {
            if (e.kind == builder::line_kind::picture) {
                EXPECT_FALSE(e.picture.generator.empty()) << "line " << line << " is not drawn";
                out.push_back({line + 1, e.picture.generator, e.picture.params, e.title, {}});
            }
            // Counted for lines of every kind, not just pictures, because the entry number comes
            // from the place among all menu lines.
            ++line;
        }
        const std::string extras = LAPOZO_SOURCE_DIR "/book/extras.txt";
        for (const builder::extra_picture& x : builder::parse_extras(extras, read_all(extras)))
            out.push_back({x.entry, x.picture.generator, x.picture.params, "", {}});
        // Drawn in a second pass, by reference, so that the pixels land in the stored records. The
        // checks are EXPECT because ASSERT returns without a value, which this lambda cannot do. A
        // picture that fails to draw stays in the list, so the tests below must cope with an empty
        // one.
        for (book_picture& p : out) {
            std::string err;
            EXPECT_TRUE(art::generate(p.generator, p.params, p.title, p.picture, err))
                << "@" << p.generator << ": " << err;
        }
        return out;
    }();
    return pictures;
}

// Labels a failure with the entry, the generator and its parameters, for instance "entry 199
// @frame" followed by " key=value" for each parameter.
std::string name_of(const book_picture& p) {
    std::string s = "entry " + std::to_string(p.entry) + " @" + p.generator;
    for (const auto& [k, v] : p.params) s += " " + k + "=" + v;
    return s;
}

// The item sizes the book fixes; every other illustration may get any size
// from 61428 to 221205 bytes.
const std::map<int, size_t> fixed_sizes = {{167, 128345}, {168, 167687}, {169, 157312}, {196, 100984}, {197, 119091},
                                           {198, 141642}, {199, 19383},  {200, 126886}, {201, 18299},  {202, 16728},
                                           {203, 8351},   {204, 10965},  {205, 17417}};

struct limits {
    int width, height;
};

// The largest width and height an entry may have. Where a limit comes from two screen corners it
// is their plain difference, one less than the inclusive pixel count: 623 - 15 = 608 and 438 - 40
// = 398 for the work area, 623 - 103 = 520 and 438 - 72 = 366 for entry 205.
limits limits_of(int entry) {
    if (entry == 199) return {640, 480};
    if (entry >= 201 && entry <= 204) return {120, 128};  // inside the info page's text frame
    if (entry == 205) return {520, 366};                  // from (103, 72) to the work area's corner
    return {608, 398};                                    // centred in the work area
}

TEST(BookPictures, EveryPictureFitsItsPlaceAndItsItem) {
    const auto& all = book_pictures();
    // Without this count the loop below would pass on an empty list. It has to change when a drawn
    // picture is added to or removed from the book's sources.
    EXPECT_EQ(all.size(), 32u + 7u);
    for (const book_picture& p : all) {
        SCOPED_TRACE(name_of(p));
        const art::image& img = p.picture;
        // A picture that failed to draw gets past this with 0 == 0, but not past the last check:
        // with no pixels its largest size is only the 897 bytes of header and palette.
        ASSERT_EQ(img.pixels.size(), size_t(img.width) * img.height);
        EXPECT_EQ(img.width % 2, 0);
        EXPECT_LE(img.width, limits_of(p.entry).width);
        EXPECT_LE(img.height, limits_of(p.entry).height);
        const auto fixed = fixed_sizes.find(p.entry);
        // The item must come out at exactly the size the book gives it, so the tightest coding may
        // not exceed that size and the loosest may not fall short of it. For a free size the same
        // must hold over the whole range. At two bytes a pixel plus 897, reaching 221205 takes at
        // least 110154 pixels.
        const size_t smallest = fixed != fixed_sizes.end() ? fixed->second : 61428;
        const size_t largest = fixed != fixed_sizes.end() ? fixed->second : 221205;
        EXPECT_LE(art::natural_size(img), smallest);
        EXPECT_GE(art::largest_size(img), largest);
    }
}

TEST(BookPictures, OnlyTheFrameUsesTheEntriesTheReaderReplaces) {
    for (const book_picture& p : book_pictures()) {
        if (p.entry == 199) continue;
        SCOPED_TRACE(name_of(p));
        // min_element returns the end iterator for an empty picture, and reading through that is
        // undefined, so the test has to stop here first.
        ASSERT_FALSE(p.picture.pixels.empty());
        // Values 0 to 6 are see-through when a picture is drawn over the work area
        // (picture_threshold in screen/ui.h), so a pixel with one of them would leave a hole.
        EXPECT_GE(*std::min_element(p.picture.pixels.begin(), p.picture.pixels.end()), 7);
    }
}

// Draws each picture a second time from the same inputs, which catches a generator that depends on
// chance or on state left by an earlier one. The set compares pixels alone: two pictures that
// differ just in their palettes count as the same.
TEST(BookPictures, AreTheSameEveryTimeAndDifferFromEachOther) {
    std::set<std::vector<uint8_t>> seen;
    for (const book_picture& p : book_pictures()) {
        SCOPED_TRACE(name_of(p));
        art::image again;
        std::string err;
        ASSERT_TRUE(art::generate(p.generator, p.params, p.title, again, err)) << err;
        EXPECT_EQ(again.width, p.picture.width);
        EXPECT_EQ(again.height, p.picture.height);
        EXPECT_TRUE(again.pixels == p.picture.pixels);
        EXPECT_TRUE(again.palette == p.picture.palette);
        EXPECT_TRUE(seen.insert(p.picture.pixels).second) << "the same picture as another";
    }
}

TEST(ScreenFrame, LeavesTheOpenRegionsClearAndDrawsInSteadyUiColours) {
    // Both calls return the same static vector, which is what makes the begin and end iterators a
    // valid pair.
    const auto it = std::find_if(book_pictures().begin(), book_pictures().end(),
                                 [](const book_picture& p) { return p.entry == 199; });
    ASSERT_NE(it, book_pictures().end());
    const art::image& f = it->picture;
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 480);
    auto at = [&](int x, int y) { return f.pixels[size_t(y) * 640 + x]; };
    // Entries 4 and 5 go black while an article page is drawn, 6 and up with
    // every picture: the frame keeps to 1, 2 and 3, and 0 is not drawn.
    for (const uint8_t v : f.pixels) ASSERT_LE(v, 3);
    struct region {
        const char* name;
        int x1, y1, x2, y2;
    };
    // Inclusive corners, equal to title_bar, work_area and page_counter_area in screen/ui.h. They
    // are written out again here, so a change there has to be made here too.
    const region open[] = {{"title bar", 148, 10, 490, 24},
                           {"work area", 15, 40, 623, 438},
                           {"page counter", 300, 453, 340, 467}};
    for (const region& r : open)
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) ASSERT_EQ(at(x, y), 0) << r.name << " at " << x << "," << y;
    // Every button slot carries a picture of two colours at least, and the
    // work area has a border on each side.
    const int slots[7][2] = {{12, 31}, {80, 99}, {151, 171}, {224, 244}, {392, 412}, {499, 519}, {606, 626}};
    for (const auto& s : slots) {
        std::set<int> colours;
        for (int y = 445; y <= 467; ++y)
            for (int x = s[0]; x <= s[1]; ++x) colours.insert(at(x, y));
        // The background does not count as a colour of the button, so a plate drawn in a single
        // colour on 0 fails.
        colours.erase(0);
        EXPECT_GE(colours.size(), 2u) << "button at x " << s[0];
    }
    auto drawn_between = [&](int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (at(x, y)) return true;
        return false;
    };
    // One probe line through the middle of each side, starting or ending right at the work area:
    // rows 39 and 439 touch its rows 40 and 438, columns 14 and 624 its columns 15 and 623. One
    // drawn pixel on a probe is enough.
    EXPECT_TRUE(drawn_between(320, 30, 320, 39));
    EXPECT_TRUE(drawn_between(320, 439, 320, 444));
    EXPECT_TRUE(drawn_between(6, 240, 14, 240));
    EXPECT_TRUE(drawn_between(624, 240, 634, 240));
}

// The refusals cover a missing parameter, a value out of range, a number with a leading zero, an
// extra parameter beside a good one, and an unknown generator. Each must come with a message as
// well as the false result.
TEST(PictureGenerators, RefuseParametersTheyDoNotKnow) {
    const struct {
        const char* name;
        art::params params;
    } cases[] = {
        {"info-photo", {}},
        {"info-photo", {{"n", "4"}}},
        {"info-photo", {{"n", "01"}}},
        {"info-photo", {{"n", "1"}, {"size", "2"}}},
        {"frame", {{"n", "0"}}},
        {"credits", {{"big", "1"}}},
        {"abacus", {{"rods", "12"}}},
        {"no-such-picture", {}},
    };
    for (const auto& c : cases) {
        art::image img;
        std::string err;
        EXPECT_FALSE(art::generate(c.name, c.params, "", img, err)) << c.name;
        EXPECT_FALSE(err.empty()) << c.name;
    }
}

// ---- the canvas ---------------------------------------------------------------

art::image rows_image(const std::vector<std::vector<uint8_t>>& rows) {
    // The width is that of the first row, so there must be at least one row and all must be
    // equally long; otherwise the pixel count would not match width times height.
    art::image img;
    img.width = static_cast<int>(rows[0].size());
    img.height = static_cast<int>(rows.size());
    for (const auto& r : rows) img.pixels.insert(img.pixels.end(), r.begin(), r.end());
    return img;
}

TEST(NaturalSize, CountsTheBytesOfTheTightestCoding) {
    // A PCX file's fixed parts: the 128-byte header, and at the end one marker byte with 256
    // colours of three bytes.
    const size_t overhead = 128 + 769;
    std::vector<uint8_t> alternating_low, alternating_high;
    for (int k = 0; k < 8; ++k)
        alternating_low.push_back(k % 2 ? 9 : 10), alternating_high.push_back(k % 2 ? 0xC1 : 0xC2);
    // A run takes two bytes, a count of at most 63 and the pixel value; a lone pixel below 0xC0
    // takes one. So 640 equal pixels make 11 runs and 22 bytes, 64 pixels of 40 make 2 + 1, and 64
    // of 0xC5 make 2 + 2. Two lines of two equal pixels take 4 bytes, where one run across both
    // would take 2.
    const struct {
        const char* what;
        std::vector<std::vector<uint8_t>> rows;
        size_t data;
    } cases[] = {
        {"an empty screen line: ten runs of 63 and one of 10", {std::vector<uint8_t>(640, 0)}, 22},
        {"one full run", {std::vector<uint8_t>(63, 40)}, 2},
        {"a run of 64 leaves a lone low pixel", {std::vector<uint8_t>(64, 40)}, 3},
        {"a lone pixel of 0xC0 and up needs a run", {std::vector<uint8_t>(64, 0xC5)}, 4},
        {"single low pixels are one byte each", {alternating_low}, 8},
        {"single high pixels are two bytes each", {alternating_high}, 16},
        {"no run crosses the end of a line", {{5, 5}, {5, 5}}, 4},
    };
    for (const auto& c : cases) {
        const art::image img = rows_image(c.rows);
        EXPECT_EQ(art::natural_size(img), overhead + c.data) << c.what;
        // The loosest coding writes each pixel as a run of one, two bytes apiece.
        EXPECT_EQ(art::largest_size(img), overhead + 2 * img.pixels.size()) << c.what;
    }
}

TEST(BookBytes, LettersGoToTheBookEncodingAndStrangersToQuestionMarks) {
    // A character without a place in the encoding becomes one question mark, however many bytes it
    // had: the three of the euro sign give one. After a broken sequence decoding goes on with the
    // next byte, so the b survives. The literal is split because \xC3b would be read as a single
    // hex escape.
    const struct {
        std::string utf8, bytes;
    } cases[] = {
        {"őŰá", "\x93\x98\xA0"},
        {"Szöveg", "Sz\x94veg"},
        {"€5", "?5"},
        {"a\xC3" "b", "a?b"},       // a lead byte without its follower
        {"\xE2\x82", "?"},          // cut short at the end
    };
    for (const auto& c : cases) EXPECT_EQ(art::to_book_bytes(c.utf8), c.bytes) << c.utf8;
}

int count(const art::canvas& c, int v) {
    return static_cast<int>(std::count(c.pixels().begin(), c.pixels().end(), v));
}

TEST(Canvas, ShapesAreClippedToTheCanvasAndFillByPixelCentres) {
    const struct {
        const char* what;
        std::function<void(art::canvas&)> draw;
        // The number of pixels that must turn to 9; -1 asks just for some, where the count depends
        // on the glyphs. Rectangles include both corners, so -5 to 2 leaves columns and rows 0 to
        // 2, nine pixels. A polygon from 2 to 12 covers the centres 2.5 to 11.5, ten each way.
        int expected;
    } cases[] =
        {
            {"rectangle over the corner", [](art::canvas& c) { c.fill_rect(-5, -5, 2, 2, 9); }, 9},
            {"rectangle beyond the canvas", [](art::canvas& c) { c.fill_rect(40, 40, 90, 90, 9); }, 0},
            {"square polygon",
             [](art::canvas& c) {
        c.fill_polygon({{2, 2}, {12, 2}, {12, 12}, {2, 12}}, 9);
             },
             100},
            {"polygon larger than the canvas",
             [](art::canvas& c) {
        c.fill_polygon({{-50, -50}, {90, -50}, {90, 90}, {-50, 90}}, 9);
             },
             32 * 32},
      {"ellipse larger than the canvas", [](art::canvas& c) { c.fill_ellipse(16, 16, 200, 200, 9); }, 32 * 32},
      {"thick line far outside", [](art::canvas& c) { c.line(-100, -100, -40, 300, 9, 7); }, 0},
      {"ring outside", [](art::canvas& c) { c.ellipse(-60, 16, 20, 20, 9, 5); }, 0},
      {"lettering off the right edge", [](art::canvas& c) { c.text(30, 0, "MMMM", 9, 3); }, -1},
      {"hair line across", [](art::canvas& c) { c.line(0.5, 5.5, 31.5, 5.5, 9); }, 32},
      };
    for (const auto& t : cases) {
        art::canvas c(32, 32, 7);
        t.draw(c);
        if (t.expected >= 0)
            EXPECT_EQ(count(c, 9), t.expected) << t.what;
        else
            EXPECT_GT(count(c, 9), 0) << t.what;
        // The canvas starts out filled with 7, so the two counts add up to its 1024 pixels only if
        // no third value was written.
        EXPECT_EQ(count(c, 9) + count(c, 7), 32 * 32) << t.what;
    }
}

TEST(Canvas, RampsRunBetweenTheirEndsAndKeepOutOfTheReadersEntries) {
    art::canvas c(2, 2);
    EXPECT_THROW(c.ramp(6, 20, {0, 0, 0}, {255, 255, 255}), std::out_of_range);
    EXPECT_THROW(c.ramp(20, 256, {0, 0, 0}, {255, 255, 255}), std::out_of_range);
    // Eleven entries with ten equal steps of 20: entry 12 lies five steps in, where red has risen
    // from 0 to 100 and blue has fallen from 200 to 100.
    c.ramp(7, 17, {0, 100, 200}, {200, 100, 0});
    EXPECT_EQ(c.color(7).r, 0);
    EXPECT_EQ(c.color(17).r, 200);
    EXPECT_EQ(c.color(12).r, 100);
    EXPECT_EQ(c.color(12).b, 100);
    for (int k = 8; k <= 17; ++k) EXPECT_GT(c.color(k).r, c.color(k - 1).r);
    EXPECT_EQ(c.color(6).r, 0);  // untouched
    const art::image img = c.to_image();
    EXPECT_EQ(img.palette[3 * 17], 200);
    // An odd width is refused with an exception when the image is made; pictures need an even one.
    EXPECT_THROW(art::canvas(3, 2).to_image(), std::logic_error);
}

TEST(Canvas, LettersAreTheFontsGlyphsEnlargedByTheScale) {
    // A glyph is 16 row bytes, so the letter's code times 16 finds its first row.
    const uint8_t* glyph = font_table + 16 * 'A';
    for (int scale : {1, 2, 3}) {
        art::canvas c(8 * scale, 16 * scale, 7);
        EXPECT_EQ(c.text(0, 0, "A", 9, scale), 8 * scale);
        // Dividing by the scale leads back to the font's pixel: at scale 3, column 5 belongs to
        // font column 1, whose bit is 0x40.
        for (int y = 0; y < 16 * scale; ++y)
            for (int x = 0; x < 8 * scale; ++x)
                ASSERT_EQ(c.get(x, y) == 9, (glyph[y / scale] & (0x80 >> (x / scale))) != 0)
                    << "scale " << scale << " at " << x << "," << y;
    }
    // One cell a letter, also for the two-byte Hungarian ones.
    EXPECT_EQ(art::canvas::text_width("őű", 2), 32);
    // Smoothing keeps the glyph's body: every pixel of the blocky letter's
    // interior stays inked.
    art::canvas blocky(32, 64, 7), smooth(32, 64, 7);
    blocky.text(0, 0, "H", 9, 4);
    smooth.text_smooth(0, 0, "H", 9, 4);
    // The outermost rows and columns are skipped so that the four neighbours looked at below stay
    // on the canvas.
    for (int y = 1; y < 63; ++y)
        for (int x = 1; x < 31; ++x)
            if (blocky.get(x - 1, y) == 9 && blocky.get(x + 1, y) == 9 && blocky.get(x, y - 1) == 9 &&
                blocky.get(x, y + 1) == 9) {
                ASSERT_EQ(smooth.get(x, y), 9) << x << "," << y;
            }
}

TEST(Lettering, TitlesSetCloseHaveEvenGapsBetweenLetters) {
    // In fixed cells "Hajnalcsillag" reads "Ha jnalcs i l lag"; set close,
    // every gap between two letters is the same at every scale.
    for (int scale : {1, 2, 4}) {
        const std::string title = "Hajnalcsillag";
        const int w = art::canvas::text_set_width(title, scale);
        ASSERT_GT(w, 0);
        EXPECT_LT(w, art::canvas::text_width(title, scale)) << scale;
        // Eight columns wider than the lettering, which leaves a margin of four on both sides when
        // it is centred.
        art::canvas c(w + 8, 16 * scale, 7);
        EXPECT_EQ(c.text_set_centered((w + 8) / 2, 0, title, 9, scale), w);
        std::vector<int> gaps;
        int run = 0;
        bool seen = false;
        // Walks the columns and measures the blank stretches. One is recorded when ink follows it
        // and ink came before it, so the margins on the left and right are left out.
        for (int x = 0; x < w + 8; ++x) {
            bool inked = false;
            for (int y = 0; y < 16 * scale; ++y) inked = inked || c.get(x, y) == 9;
            if (inked) {
                if (seen && run > 0) gaps.push_back(run);
                seen = true;
                run = 0;
            } else {
                ++run;
            }
        }
        ASSERT_FALSE(gaps.empty());
        // Two font columns at most; at scale 4 a gap may be 8 canvas columns wide.
        for (int g : gaps) EXPECT_LE(g, 2 * scale) << "scale " << scale << ": a hole of " << g << " columns";
    }
}

TEST(Shading, DitherMixesTheTwoEntriesInProportion) {
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        int b = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) b += art::dither(x, y, t, 20, 30) == 30;
        // Over an 8 by 8 block the second entry takes exactly its share of the 64 pixels: 16 at
        // 0.25, 48 at 0.75.
        EXPECT_EQ(b, static_cast<int>(t * 64)) << t;
    }
    EXPECT_EQ(art::shade(3, 5, 0.0, 40, 50), 40);
    EXPECT_EQ(art::shade(3, 5, 1.0, 40, 50), 50);
    // A share beyond 1 is treated as 1 instead of running past the second entry.
    EXPECT_EQ(art::shade(3, 5, 7.0, 40, 50), 50);
    EXPECT_EQ(art::grade(0.5, 40, 50), 45);
    // Hatching of spacing 4 and width 1 marks a quarter of a large area.
    int on = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) on += art::on_hatch(x, y, 0, 4, 1);
    // One column or row in four is marked, so 4096 / 4 = 1024 pixels.
    EXPECT_EQ(on, 64 * 16);
}

}  // namespace
