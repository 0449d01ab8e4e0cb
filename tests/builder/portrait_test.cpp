// The portrait plates: every portrait line of the book gets a plate that its
// item can hold, and the plates tell the people apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "builder/art/art.h"
#include "builder/art/canvas.h"
#include "builder/art/generators.h"
#include "builder/art/portrait_bust.h"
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

TEST(portrait_plates, every_sitter_has_a_face_of_their_own) {
    // Beyond dress and hair: the face itself (its shape, nose, brows, mouth,
    // cheekbones, beard) must set every sitter apart from every other.
    const auto& plates = book_plates();
    auto face = [](const art::portrait::features& f) {
        return std::vector<double>{f.face_width * 4, f.jaw * 4, f.face_length * 4, f.nose * 3, double(f.nose_kind),
                                   f.brow, f.arch, f.mouth * 3, f.lips, f.set, f.cheekbones, double(f.beard_kind),
                                   f.age, std::fabs(f.yaw) * 2};
    };
    for (size_t a = 0; a < plates.size(); ++a)
        for (size_t b = a + 1; b < plates.size(); ++b) {
            const auto fa = face(art::portrait::find_person(plates[a].title, 0).face);
            const auto fb = face(art::portrait::find_person(plates[b].title, 0).face);
            double apart = 0;
            for (size_t k = 0; k < fa.size(); ++k) apart += std::fabs(fa[k] - fb[k]);
            EXPECT_GT(apart, 0.6) << plates[a].title << " and " << plates[b].title << " have nearly one face";
        }
}

// The face of a sitter drawn on its own, as on the plate: the ink the plate
// prints as full, and the face's pixels.
struct drawn_face {
    int width = 0, height = 0;
    double unit = 0;
    std::vector<bool> full, inked, face;
};

drawn_face draw_face_of(const std::string& title) {
    drawn_face d;
    d.width = 300, d.height = 300, d.unit = 50;
    art::portrait::ink_layer ink(d.width, d.height);
    const art::portrait::person who = art::portrait::find_person(title, 0);
    art::portrait::draw_bust(who.face, 150, 110, d.unit, ink);
    for (size_t i = 0; i < ink.ink.size(); ++i) {
        d.full.push_back(ink.ink[i] > 5.0 / 6);    // the plate's darkest step
        d.inked.push_back(ink.ink[i] > 1.0 / 6);   // any step above the paper
        d.face.push_back(ink.figure[i] == 2);
    }
    return d;
}

TEST(portrait_plates, no_dark_band_and_no_blank_half_across_a_face) {
    for (const plate& p : book_plates()) {
        const drawn_face d = draw_face_of(p.title);
        auto at = [&](int x, int y) { return size_t(y) * d.width + x; };
        // A band: full ink at least three pixels thick running on through the
        // face, along a row or down a column, for more than half a head unit
        // (outlines are thinner; eyes, brows and the mouth are shorter).
        const int band = int(d.unit * 0.5);
        int longest = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (int a = 1; a + 1 < (pass ? d.width : d.height); ++a) {
                int run = 0;
                for (int b = 0; b < (pass ? d.height : d.width); ++b) {
                    bool thick = true;
                    for (int k = -1; k <= 1; ++k) {
                        const size_t i = pass ? at(a + k, b) : at(b, a + k);
                        thick = thick && d.face[i] && d.full[i];
                    }
                    run = thick ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
            }
        EXPECT_LE(longest, band) << p.title << ": a dark band of " << longest << " pixels across the face";
        // A striped block: a square of half a unit inside the face with nearly
        // half of it full ink (hatching in the shade stays well thinner than
        // the paper between its lines; bars of beard or shade do not).
        {
            const int side = int(d.unit / 2);
            double worst = 0;
            for (int y = 0; y + side <= d.height; y += 4)
                for (int x = 0; x + side <= d.width; x += 4) {
                    int full = 0;
                    bool all_face = true;
                    for (int yy = y; yy < y + side && all_face; ++yy)
                        for (int xx = x; xx < x + side; ++xx) {
                            all_face = all_face && d.face[at(xx, yy)];
                            full += d.full[at(xx, yy)];
                        }
                    if (all_face) worst = std::max(worst, full / double(side * side));
                }
            EXPECT_LT(worst, 0.45) << p.title << ": a block of the face " << int(worst * 100) << "% black";
        }
        // Blank: a square of a third of a unit inside the face with no line
        // at all; engraving leaves some line in the light too.
        const int side = int(d.unit / 3);
        int blank = 0, squares = 0;
        for (int y = 0; y + side <= d.height; y += side / 2)
            for (int x = 0; x + side <= d.width; x += side / 2) {
                bool all_face = true, any_ink = false;
                for (int yy = y; yy < y + side && all_face; ++yy)
                    for (int xx = x; xx < x + side; ++xx) {
                        all_face = all_face && d.face[at(xx, yy)];
                        any_ink = any_ink || d.inked[at(xx, yy)];
                    }
                if (!all_face) continue;
                ++squares;
                blank += !any_ink;
            }
        EXPECT_GT(squares, 20) << p.title;
        EXPECT_EQ(blank, 0) << p.title << ": " << blank << " of " << squares << " squares of the face left blank";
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
