// SPDX-License-Identifier: MIT
// The portrait plates: every portrait line of the book gets a plate that its
// item can hold, the plates tell the people apart, and the description of
// the sitters (portraits.txt) is read strictly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "builder/art/art.h"
#include "builder/art/canvas.h"
#include "builder/art/generators.h"
#include "builder/art/portrait_bust.h"
#include "builder/art/portrait_people.h"
#include "builder/contents.h"

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The book's description of its sitters, read once.
const art::portrait::sitters& book_sitters() {
    static const art::portrait::sitters people = [] {
        art::portrait::sitters s;
        std::string err;
        EXPECT_TRUE(
            art::portrait::read_sitters("portraits.txt", read_all(LAPOZO_SOURCE_DIR "/book/portraits.txt"), s, err))
            << err;
        return s;
    }();
    return people;
}

art::portrait::person sitter(const std::string& title) {
    return art::portrait::find_person(title, 0, &book_sitters());
}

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
            art::book_context book;
            book.sitters = &book_sitters();
            EXPECT_TRUE(art::generate("portrait", p.params, p.title, p.picture, err, book)) << e.title << ": " << err;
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

TEST(portrait_plates, every_sitter_of_the_book_is_described_and_every_description_shown) {
    // a name spelt differently in the contents than in portraits.txt would
    // quietly get a made-up plate
    std::vector<std::string> shown;
    for (const plate& p : book_plates()) {
        EXPECT_TRUE(sitter(p.title).known) << p.title;
        shown.push_back(p.title);
    }
    for (const std::string& name : book_sitters().names)
        EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << name << " has no portrait line";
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
                differ += a.pixels[size_t(y) * a.width + a.width / 2 + dx] !=
                          b.pixels[size_t(y) * b.width + b.width / 2 + dx];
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
                                   f.brow, f.arch, f.mouth * 3, (f.upper_lip + f.lower_lip) / 2, f.set, f.cheekbones,
                                   double(f.beard_kind), double(f.moustache_kind), f.age, std::fabs(f.yaw) * 2,
                                   f.eye_size * 2, f.deep, f.cheeks, double(f.jaw_kind) / 2, double(f.glasses)};
    };
    for (size_t a = 0; a < plates.size(); ++a)
        for (size_t b = a + 1; b < plates.size(); ++b) {
            const auto fa = face(sitter(plates[a].title).face);
            const auto fb = face(sitter(plates[b].title).face);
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
    art::portrait::draw_bust(sitter(title).face, 150, 110, d.unit, ink);
    for (size_t i = 0; i < ink.ink.size(); ++i) {
        d.full.push_back(ink.ink[i] > 5.0 / 6);    // the plate's darkest step
        d.inked.push_back(ink.ink[i] > 1.0 / 6);   // any step above the paper
        d.face.push_back(ink.figure[i] == 2);
    }
    return d;
}

// A face drawn alone and lined up with another: turned the same way (one
// looking the other way is mirrored), its eyes and mouth brought to the same
// places, blurred to the scale of the features so that the hatching's own
// lines do not count, and sampled over the box from the brows to below the
// mouth and from beyond one eye to beyond the other.
constexpr int box_columns = 40, box_rows = 48;

std::vector<float> lined_up(const art::portrait::features& f) {
    const int w = 300, h = 300;
    art::portrait::ink_layer ink(w, h);
    art::portrait::draw_bust(f, 150, 110, 50, ink);
    std::vector<float> blurred(ink.ink.size(), 0.f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            int n = 0;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
                        sum += ink.ink[size_t(y + dy) * w + x + dx], ++n;
            blurred[size_t(y) * w + x] = float(sum / n);
        }
    auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0.f : blurred[size_t(y) * w + x]; };
    const double mx = (ink.eye_x[0] + ink.eye_x[1]) / 2, my = (ink.eye_y[0] + ink.eye_y[1]) / 2;
    const double across = std::fabs(ink.eye_x[1] - ink.eye_x[0]), down = ink.mouth_y - my;
    const double turn = f.yaw < 0 ? -1 : 1;
    std::vector<float> box;
    for (int r = 0; r < box_rows; ++r)
        for (int c = 0; c < box_columns; ++c) {
            // in eye spacings across (the eyes at -0.5 and 0.5) and in
            // distances from the eyes to the mouth down (the mouth at 1)
            const double u = -1.0 + 2.0 * (c + 0.5) / box_columns, v = -0.45 + 1.8 * (r + 0.5) / box_rows;
            const double x = mx + turn * u * across, y = my + v * down;
            const int xi = int(std::floor(x)), yi = int(std::floor(y));
            const double fx = x - xi, fy = y - yi;
            box.push_back(float((1 - fy) * ((1 - fx) * at(xi, yi) + fx * at(xi + 1, yi)) +
                                fy * ((1 - fx) * at(xi, yi + 1) + fx * at(xi + 1, yi + 1))));
        }
    return box;
}

// The mean difference of tone between two lined-up faces, 0 for one face.
double face_difference(const std::vector<float>& a, const std::vector<float>& b) {
    double sum = 0;
    for (size_t k = 0; k < a.size(); ++k) sum += std::fabs(a[k] - b[k]);
    return sum / double(a.size());
}

// Below this two faces are one face drawn twice: the gallery before its
// sitters had faces of their own came to 0.013 for its closest pair (Luther
// and Trefort), one face with other strands, a slightly other turn and
// width to at most 0.02.
constexpr double least_face_difference = 0.03;

TEST(portrait_plates, every_pair_of_faces_differs_once_lined_up) {
    const auto& plates = book_plates();
    std::vector<std::vector<float>> faces;
    for (const plate& p : plates) faces.push_back(lined_up(sitter(p.title).face));
    double closest = 1;
    std::string pair;
    for (size_t a = 0; a < faces.size(); ++a)
        for (size_t b = a + 1; b < faces.size(); ++b) {
            const double d = face_difference(faces[a], faces[b]);
            EXPECT_GE(d, least_face_difference) << plates[a].title << " and " << plates[b].title << " share a face";
            if (d < closest) closest = d, pair = plates[a].title + " and " + plates[b].title;
        }
    std::cout << "the closest faces: " << pair << ", " << closest << "\n";
}

TEST(portrait_plates, one_face_drawn_twice_stays_under_the_floor) {
    // the measure itself: the seed's irregularities, a slightly other turn
    // and width do not make another face
    for (const char* who : {"Herbart, Johann Friedrich", "Szókratész", "Montessori, Maria", "Fröbel, Friedrich"}) {
        art::portrait::features f = sitter(who).face, g = f;
        g.seed += 7919;
        g.yaw += f.yaw > 0 ? 0.03 : -0.03;
        g.face_width += 0.02;
        EXPECT_LT(face_difference(lined_up(f), lined_up(g)), least_face_difference) << who;
    }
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
    art::book_context book;
    book.sitters = &book_sitters();
    ASSERT_TRUE(art::generate("portrait", p.params, p.title, again, err, book)) << err;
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
    for (const auto& c : cases) EXPECT_EQ(sitter(c.first).plate_name, c.second) << c.first;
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

TEST(portrait_description, names_and_places_every_fault) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"nose snub\n", "portraits.txt:1: \"nose\" before the first \"sitter\""},
        {"sitter   \n", "portraits.txt:1: \"sitter\" needs the name"},
        {"sitter Kis, Anna\nwoman\nsitter Kis, Anna\n", "portraits.txt:3: Kis, Anna is described twice"},
        {"sitter A\n# a comment\nnoses snub\n", "portraits.txt:3: \"noses\" is not a feature"},
        {"sitter A\nnose flat\n", "portraits.txt:2: nose: \"flat\" is not one of straight, aquiline, snub"},
        {"sitter A\nnose snub straight\n", "portraits.txt:2: nose: one form only"},
        {"sitter A\nnose length=1.1\n", "portraits.txt:2: \"nose\" needs its form"},
        {"sitter A\neyes size=2\n", "portraits.txt:2: eyes: size=2 is outside 0.8..1.25"},
        {"sitter A\neyes size=big\n", "portraits.txt:2: eyes: size=big is not a number"},
        {"sitter A\neyes size=1..2\n", "portraits.txt:2: eyes: size=1..2 is not a number"},
        {"sitter A\neyes colour=blue\n", "portraits.txt:2: eyes takes size=, spacing="},
        {"sitter A\neyes wide\n", "portraits.txt:2: eyes takes key=value pairs only"},
        {"sitter A\nage old\n", "portraits.txt:2: \"age\" takes one number from 0"},
        {"sitter A\nage 1.5\n", "portraits.txt:2: \"age\" takes one number"},
        {"sitter A\nplate width=301\n", "portraits.txt:2: plate: width=301 is not an even number"},
        {"sitter A\nplate colour=red\n", "portraits.txt:2: plate takes border=, ink= and width="},
        {"sitter A\nplate ink=gold\n", "portraits.txt:2: plate: ink=gold is not one of sepia"},
        {"sitter A\nhair swept tone=red\n", "portraits.txt:2: hair: tone=red is not one of black, dark"},
        {"sitter A\nhead oval\nhead round\n", "portraits.txt:3: a second \"head\" line for A"},
        {"sitter A\nwoman yes\n", "portraits.txt:2: \"woman\" takes nothing"},
        {"sitter A\nlettered\n", "portraits.txt:2: \"lettered\" needs the name"},
        {"sitter A\nmoustache full width=2\n", "portraits.txt:2: moustache takes no key=value pairs"},
    };
    for (const auto& c : cases) {
        art::portrait::sitters out;
        std::string err;
        EXPECT_FALSE(art::portrait::read_sitters("portraits.txt", c.text, out, err)) << c.text;
        EXPECT_EQ(err.rfind(c.says, 0), 0u) << c.text << "\ngave: " << err;
        EXPECT_TRUE(out.names.empty()) << c.text;
    }
}

TEST(portrait_description, sets_what_it_names_and_leaves_the_rest) {
    art::portrait::sitters out;
    std::string err;
    ASSERT_TRUE(art::portrait::read_sitters("portraits.txt",
                                            "# two sitters\r\n"
                                            "sitter Kis, Anna\r\n"
                                            "woman\r\n"
                                            "  plate border=rope ink=green width=296\r\n"
                                            "  head  square cleft width=1.1 cheeks=-0.5\r\n"
                                            "  nose  snub tip=1.3\r\n"
                                            "  hair  bun tone=grey\r\n"
                                            "\r\n"
                                            "sitter Nagy Béla\n"
                                            "lettered Nagy Béla úr\n"
                                            "age 0.9\n"
                                            "beard long-pointed tone=white\n"
                                            "glasses pince-nez",
                                            out, err))
        << err;
    ASSERT_EQ(out.names, (std::vector<std::string>{"Kis, Anna", "Nagy Béla"}));
    const art::portrait::person& anna = *out.find("Kis, Anna");
    EXPECT_TRUE(anna.known);
    EXPECT_EQ(anna.plate_name, "Anna Kis");
    EXPECT_TRUE(anna.face.female);
    EXPECT_EQ(anna.border, art::portrait::motif::rope);
    EXPECT_EQ(anna.tone, art::portrait::ink::green);
    EXPECT_EQ(anna.width, 296);
    EXPECT_EQ(anna.face.jaw_kind, art::portrait::jaw_form::square);
    EXPECT_TRUE(anna.face.cleft);
    EXPECT_DOUBLE_EQ(anna.face.face_width, 1.1);
    EXPECT_DOUBLE_EQ(anna.face.cheeks, -0.5);
    EXPECT_EQ(anna.face.nose_kind, art::portrait::nose_form::snub);
    EXPECT_DOUBLE_EQ(anna.face.nose_tip, 1.3);
    EXPECT_DOUBLE_EQ(anna.face.nose, 1.0);  // left as it is
    EXPECT_EQ(anna.face.hair_kind, art::portrait::hair::bun);
    EXPECT_EQ(anna.face.hair_tone, 3);
    const art::portrait::person& bela = *out.find("Nagy Béla");
    EXPECT_EQ(bela.plate_name, "Nagy Béla úr");
    EXPECT_FALSE(bela.face.female);
    EXPECT_DOUBLE_EQ(bela.face.age, 0.9);
    EXPECT_EQ(bela.face.beard_kind, art::portrait::beard::long_pointed);
    EXPECT_EQ(bela.face.beard_tone, 4);
    EXPECT_EQ(bela.face.glasses, art::portrait::spectacles::pince_nez);
    EXPECT_NE(anna.face.seed, bela.face.seed);
    EXPECT_EQ(out.find("Kis Anna"), nullptr);
}

TEST(portrait_description, every_feature_at_its_limits_still_fits_an_item) {
    // the lows and the highs of every number, each with other forms
    const char* lows =
        "head pointed width=0.85 length=0.88 jaw=0.8 chin=0.7 forehead=0.85 cheekbones=0 cheeks=-1 ears=0.8\n"
        "eyes size=0.8 spacing=0.9 open=0.6 slant=-1 lids=0 bags=0 deep=0 gaze=-1\n"
        "brows weight=0 arch=0 slope=-1 height=0.7 bushy=0\n"
        "mouth width=0.8 upper=0.5 lower=0.5 set=-1\npose turn=-0.6 tilt=-0.12\nage 0\n";
    const char* highs =
        "head heavy cleft width=1.2 length=1.12 jaw=1.25 chin=1.35 forehead=1.25 cheekbones=1 cheeks=1 ears=1.3\n"
        "eyes size=1.25 spacing=1.12 open=1.35 slant=1 lids=1 bags=1 deep=1 gaze=1\n"
        "brows weight=1 arch=1 slope=1 height=1.3 bushy=1\n"
        "mouth width=1.25 upper=1.5 lower=1.6 set=1\npose turn=0.6 tilt=0.12\nage 1\n";
    const char* forms[] = {
        "nose snub length=0.8 width=0.8 tip=0.8\nhair bald-fringe\nbeard long-full\nmoustache walrus\nhat mitre\n"
        "dress cope\n",
        "nose hooked length=1.25 width=1.4 tip=1.4\nhair periwig\nbeard sideburns\nhat biretta\ndress coat-jabot\n"
        "glasses round\n",
        "nose bulbous\nhair updo tone=black\ndress dress-collar\nglasses pince-nez\nwoman\n",
        "nose broad\nhair long-straight tone=white\nbeard long-pointed\nmoustache trim\nhat skullcap\ndress friar\n",
    };
    int n = 0;
    for (const char* limits : {lows, highs})
        for (const char* form : forms) {
            const std::string name = "Próba, " + std::to_string(++n);
            art::portrait::sitters people;
            std::string err;
            ASSERT_TRUE(
                art::portrait::read_sitters("portraits.txt", "sitter " + name + "\n" + limits + form, people, err))
                << err;
            art::book_context book;
            book.sitters = &people;
            art::image img;
            ASSERT_TRUE(art::generate("portrait", {{"born", "1800"}, {"died", "1880"}}, name, img, err, book)) << err;
            expect_fits_any_portrait_item(img, name + ": " + form);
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
