// The portrait plates: every portrait line of the book gets a plate that its
// item can hold, and the plates tell the people apart.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "builder/art/art.h"
#include "builder/art/canvas.h"
#include "builder/art/generators.h"
#include "builder/art/portrait_people.h"
#include "builder/contents.h"

namespace {

struct plate {
    std::string title;
    art::params params;
    art::image picture;
};

// The book's portraits, each drawn once for all tests.
const std::vector<plate>& book_plates() {
    static const std::vector<plate> plates = [] {
        std::vector<plate> out;
        for (const builder::menu_entry& e : builder::read_contents(LAPOZO_SOURCE_DIR "/book/contents.txt")) {
            if (e.kind != builder::line_kind::portrait) continue;
            plate p{e.title, e.picture.params, {}};
            std::string err;
            EXPECT_EQ(e.picture.generator, "portrait") << e.title;
            EXPECT_TRUE(art::generate("portrait", p.params, p.title, p.picture, err)) << e.title << ": " << err;
            out.push_back(std::move(p));
        }
        return out;
    }();
    return plates;
}

// An item of a portrait may be given any size from 59648 to 146907 bytes:
// the tightest coding must fit the smallest, one run per pixel the largest.
void expect_fits_any_portrait_item(const art::image& img, const std::string& who) {
    EXPECT_EQ(img.width % 2, 0) << who;
    EXPECT_GE(img.width, 260) << who;
    EXPECT_LE(img.width, 334) << who;
    EXPECT_LE(img.height, 398) << who;
    ASSERT_EQ(img.pixels.size(), size_t(img.width) * img.height) << who;
    EXPECT_LE(art::natural_size(img), 59000u) << who;
    EXPECT_GE(art::largest_size(img), 146907u) << who;
    int lowest = 255;
    for (const uint8_t v : img.pixels) lowest = std::min<int>(lowest, v);
    // the reader shows 0..6 as their left neighbour
    EXPECT_GE(lowest, 7) << who;
}

TEST(portrait_plates, every_portrait_of_the_book_fits_its_item) {
    const auto& plates = book_plates();
    EXPECT_EQ(plates.size(), 39u);
    for (const plate& p : plates) expect_fits_any_portrait_item(p.picture, p.title);
}

TEST(portrait_plates, every_sitter_of_the_book_is_one_of_the_gallery) {
    // a name spelt differently in the contents than in the gallery would
    // quietly get a made-up plate
    for (const plate& p : book_plates()) EXPECT_TRUE(art::portrait::find_person(p.title, 1800).known) << p.title;
}

TEST(portrait_plates, neighbouring_plates_show_different_people) {
    const auto& plates = book_plates();
    for (size_t k = 1; k < plates.size(); ++k) {
        const art::image& a = plates[k - 1].picture;
        const art::image& b = plates[k].picture;
        // compare the middle of the medallions, where the sitter is
        int differ = 0, total = 0;
        for (int y = 60; y < 260; ++y)
            for (int dx = -90; dx < 90; ++dx) {
                ++total;
                differ += a.pixels[size_t(y) * a.width + a.width / 2 + dx] != b.pixels[size_t(y) * b.width + b.width / 2 + dx];
            }
        EXPECT_GT(differ, total / 4) << plates[k - 1].title << " / " << plates[k].title;
    }
}

TEST(portrait_plates, a_plate_is_the_same_every_time) {
    const plate& p = book_plates()[13];
    art::image again;
    std::string err;
    ASSERT_TRUE(art::generate("portrait", p.params, p.title, again, err)) << err;
    EXPECT_EQ(again.width, p.picture.width);
    EXPECT_EQ(again.pixels, p.picture.pixels);
    EXPECT_EQ(again.palette, p.picture.palette);
}

TEST(portrait_plates, lettered_names_read_forenames_first_except_in_hungarian) {
    const std::map<std::string, std::string> cases = {
        {"Comenius, Johann Amos", "Johann Amos Comenius"},
        {"Luther, Márton", "Luther Márton"},
        {"Apáczai Csere, János", "Apáczai Csere János"},
        {"Szókratész", "Szókratész"},
        {"Doe, John Richard", "John Richard Doe"},  // not in the gallery
        {"Nobody", "Nobody"},
    };
    for (const auto& c : cases) EXPECT_EQ(art::portrait::find_person(c.first, 1700).plate_name, c.second) << c.first;
}

TEST(portrait_plates, someone_new_gets_a_plate_of_the_period_within_limits) {
    const std::string nandor = "Kovács, Nándor";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Kr.e.300", nandor}, {"120", nandor},  {"1100", nandor}, {"1480", nandor}, {"1600", nandor},
        {"1690", nandor},    {"1740", nandor}, {"1790", nandor}, {"1840", nandor}, {"1890", nandor},
        {"1890", "Szentgyörgyi-Kovácsházy-Nagyváradi, Nándor Ferenc Bertalan Kálmán"},
    };
    for (const auto& c : cases) {
        art::image img;
        std::string err;
        ASSERT_TRUE(art::generate("portrait", {{"born", c.first}, {"died", "1990"}}, c.second, img, err)) << err;
        expect_fits_any_portrait_item(img, c.first + " " + c.second);
    }
}

TEST(portrait_plates, bad_parameters_are_refused_with_a_reason) {
    const std::vector<std::pair<art::params, std::string>> cases = {
        {{{"born", "1592"}}, "Comenius, Johann Amos"},                                   // no died
        {{{"born", "15x2"}, {"died", "1670"}}, "Comenius, Johann Amos"},                 // not a year
        {{{"born", "Kr.e."}, {"died", "1670"}}, "Comenius, Johann Amos"},                // no digits
        {{{"born", "i.e.469"}, {"died", "Kr.e.399"}}, "Szókratész"},                    // not the book's form
        {{{"born", "12345"}, {"died", "12346"}}, "Comenius, Johann Amos"},               // too long
        {{{"born", "1670"}, {"died", "1592"}}, "Comenius, Johann Amos"},                 // died first
        {{{"born", "Kr.e.399"}, {"died", "Kr.e.469"}}, "Szókratész"},                    // the same, before Christ
        {{{"born", "1592"}, {"died", "1670"}, {"hat", "none"}}, "Comenius, Johann Amos"},  // unknown key
        {{{"born", "1592"}, {"died", "1670"}}, ""},                                      // nobody
    };
    for (const auto& c : cases) {
        art::image img;
        std::string err;
        EXPECT_FALSE(art::generate("portrait", c.first, c.second, img, err)) << c.second;
        EXPECT_FALSE(err.empty());
    }
    art::image img;
    std::string err;
    EXPECT_TRUE(art::generate("portrait", {{"born", "Kr.e.469"}, {"died", "Kr.e.399"}}, "Szókratész", img, err)) << err;
}

TEST(portrait_plates, years_are_lettered_as_the_articles_write_them) {
    const struct {
        const char* source;
        const char* lettered;
        int value;
    } good[] = {
        {"1592", "1592", 1592},        {"35", "35", 35},
        {"Kr.e.469", "Kr. e. 469", -469}, {"kb.35", "kb. 35", 35},
        {"kb.Kr.e.470", "kb. Kr. e. 470", -470},
    };
    for (const auto& g : good) {
        std::string lettered;
        int value = 0;
        ASSERT_TRUE(art::letter_year(g.source, lettered, value)) << g.source;
        EXPECT_EQ(lettered, g.lettered);
        EXPECT_EQ(value, g.value) << g.source;
    }
    for (const char* bad : {"", "kb.", "Kr.e.0", "Kr.e.kb.35", "i.e.469", "kb. 35", "12345", "-35"}) {
        std::string lettered;
        int value = 0;
        EXPECT_FALSE(art::letter_year(bad, lettered, value)) << bad;
    }
}

}  // namespace
