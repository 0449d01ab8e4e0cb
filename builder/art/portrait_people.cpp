// Who looks how. We have no likenesses, so each plate gives its sitter the
// dress, hair and bearing of his or her time and place, and a face of their
// own: its shape (width, jaw, length), the nose, the brows (weight, arch),
// the mouth (width, lips, the set of its corners), the cheekbones, the lines
// of age, the beard and the turn of the head.
#include "builder/art/portrait_people.h"

#include <cstdint>

namespace art::portrait {
namespace {

// One line of the table, filled by position: the order of the fields is the order of the columns
// in people. A new or moved field needs every row changed with it. Two neighbouring doubles that
// change places still compile and merely give the sitter another face, so the compiler is no help
// there.
struct row {
    // The key of the lookup: find_person compares it whole, byte for byte, so an accent, a comma
    // or a blank that differs makes the person unknown. It is hashed into the seed of the face as
    // well, so respelling it changes that seed even when the menu is respelled to match.
    const char* title;  // as in the menu
    // Kept apart from the title because the order can't be worked out from it: "Locke, John" turns
    // round, while "Luther, Márton" only loses its comma.
    const char* name;   // as lettered
    dress d;
    hair h;
    beard b;
    hat t;
    // The rows use 0 to 4, with 4 only under a bag wig.
    int hair_tone;
    // Proportions around 1, which is the middle value: the rows stay between 0.82 and 1.2.
    double face_width, jaw, face_length, nose;
    nose_form nk;
    // The sign of yaw gives the side the head turns to. draw_plate also moves the head against it
    // by 0.3 of its unit: on a plate 300 wide the unit is 117 * 0.42, about 49 pixels, so a yaw of
    // 0.3 shifts the head some 4 pixels to the left.
    double age, yaw;
    // Only set runs below zero as well as above it, here from -0.6 to 0.5, with 0 for a level
    // mouth; brow, mouth and lips are factors, arch and cheekbones amounts from 0 up.
    double brow, arch, mouth, lips, set, cheekbones;
    bool female, glasses;
    motif m;
    ink k;
    // In pixels, and even, so that the whole-number w / 2 of the lettering agrees with the centre
    // of the oval. It also limits the name: 300 leaves 244 pixels inside the tablet, or 30 letters
    // of 8 pixels with no spacing, and a longer name is cut.
    int width;
};

using D = dress;
using H = hair;
using B = beard;
using T = hat;
using N = nose_form;
using M = motif;
using K = ink;

// Hungarians and the Hungarian forms of foreign names keep the surname first,
// as a Hungarian reader writes them; the others go forenames first.
const row people[] = {
    {"Szókratész", "Szókratész", D::himation, H::bald_fringe, B::full_short, T::none, 3, 1.16, 1.12, 0.92, 1.15, N::snub, 0.8, 0.22, 0.8, 0.2, 1.15, 1.35, 0.3, 0.1, false, false, M::meander, K::sepia, 300},
    {"Platón", "Platón", D::himation, H::classical, B::full_long, T::none, 3, 1, 1.02, 1.04, 1.0, N::straight, 0.75, -0.4, 0.7, 0.3, 1, 1, -0.2, 0.5, false, false, M::egg_dart, K::sanguine, 296},
    {"Arisztotelész", "Arisztotelész", D::himation, H::curly, B::full_short, T::none, 2, 0.92, 0.9, 1.02, 1.05, N::straight, 0.6, 0.45, 0.5, 0.6, 0.9, 0.8, 0, 0.7, false, false, M::meander, K::bistre, 304},
    {"Quintilianus, Marcus Fabius", "Marcus Fabius Quintilianus", D::toga, H::roman, B::none, T::none, 1, 1.04, 1.12, 0.98, 1.15, N::aquiline, 0.55, -0.3, 0.45, 0.4, 0.95, 0.7, -0.5, 0.6, false, false, M::laurel, K::sepia, 304},
    {"Augustinus, Aurelius", "Aurelius Augustinus", D::habit, H::roman, B::full_short, T::none, 3, 0.9, 0.86, 1.08, 1.05, N::straight, 0.65, 0.3, 0.6, 0.7, 0.95, 1, -0.1, 0.9, false, false, M::interlace, K::violet, 296},
    {"Alcuin", "Alcuin", D::habit, H::tonsure, B::none, T::none, 2, 1.06, 1.04, 0.96, 1.05, N::straight, 0.65, -0.18, 0.3, 0.5, 0.85, 0.8, 0.3, 0.2, false, false, M::rope, K::bistre, 300},
    {"Aquinói Tamás", "Aquinói Tamás", D::friar, H::tonsure, B::none, T::none, 1, 1.18, 1.2, 0.96, 1.0, N::broad, 0.4, 0.25, 0.35, 0.3, 1.05, 1.25, 0.4, 0, false, false, M::interlace, K::black, 304},
    {"Vittorino da Feltre", "Vittorino da Feltre", D::humanist, H::bob, B::none, T::hood, 2, 0.88, 0.86, 1.08, 1.2, N::aquiline, 0.7, -0.45, 0.5, 0.8, 0.9, 0.7, 0.1, 0.9, false, false, M::guilloche, K::sepia, 296},
    {"Rotterdami Erasmus", "Rotterdami Erasmus", D::fur_gown, H::bob, B::none, T::cap_ears, 2, 0.9, 0.84, 1.08, 1.2, N::aquiline, 0.6, 0.5, 0.3, 0.6, 0.85, 0.6, -0.2, 0.7, false, false, M::laurel, K::bistre, 300},
    {"Vives, Juan Luis", "Juan Luis Vives", D::fur_gown, H::bob, B::none, T::beret, 1, 1, 0.98, 1, 1.05, N::straight, 0.4, -0.28, 0.6, 0.4, 1, 1.1, 0, 0.4, false, false, M::beads, K::slate, 304},
    {"Luther, Márton", "Luther Márton", D::puritan, H::roman, B::none, T::flat_cap, 1, 1.16, 1.18, 0.96, 1.05, N::broad, 0.5, 0.36, 0.7, 0.1, 1.1, 1.2, -0.6, 0.1, false, false, M::rope, K::black, 300},
    {"Melanchthon, Fülöp", "Melanchthon Fülöp", D::fur_gown, H::receding, B::long_pointed, T::none, 3, 0.86, 0.82, 1.08, 1.1, N::aquiline, 0.65, -0.35, 0.4, 0.7, 0.85, 0.7, -0.3, 0.9, false, false, M::guilloche, K::sepia, 296},
    {"Pázmány, Péter", "Pázmány Péter", D::cardinal, H::receding, B::pointed, T::skullcap, 1, 0.98, 0.92, 1.04, 1.1, N::aquiline, 0.55, 0.3, 0.75, 0.5, 0.95, 0.8, -0.4, 0.6, false, false, M::egg_dart, K::sanguine, 304},
    {"Comenius, Johann Amos", "Johann Amos Comenius", D::puritan, H::long_straight, B::full_long, T::skullcap, 3, 0.96, 0.98, 1.04, 1.1, N::straight, 0.8, -0.32, 0.55, 0.6, 0.95, 0.9, 0.2, 0.6, false, false, M::laurel, K::bistre, 300},
    {"Apáczai Csere, János", "Apáczai Csere János", D::puritan, H::long_back, B::pointed, T::none, 1, 0.92, 0.9, 1.04, 1.0, N::straight, 0.25, 0.42, 0.65, 0.3, 0.95, 0.9, 0, 0.5, false, false, M::beads, K::green, 296},
    {"Locke, John", "John Locke", D::coat_jabot, H::long_straight, B::none, T::none, 2, 0.88, 0.86, 1.1, 1.2, N::aquiline, 0.6, -0.3, 0.35, 0.8, 0.9, 0.7, -0.2, 0.8, false, false, M::guilloche, K::slate, 304},
    {"Fénelon, François", "François Fénelon", D::bands, H::swept, B::none, T::skullcap, 3, 0.94, 0.9, 1.06, 1.15, N::aquiline, 0.5, 0.34, 0.4, 0.7, 0.9, 0.9, 0.5, 0.5, false, false, M::laurel, K::violet, 300},
    {"Francke, August Hermann", "August Hermann Francke", D::bands, H::periwig, B::none, T::none, 2, 1.08, 1.1, 0.98, 1.05, N::straight, 0.5, -0.22, 0.65, 0.3, 1.05, 1.1, -0.3, 0.2, false, false, M::beads, K::black, 304},
    {"Rousseau, Jean-Jacques", "Jean-Jacques Rousseau", D::coat18, H::tied, B::none, T::fur_cap, 0, 0.94, 0.9, 1, 1.05, N::straight, 0.45, 0.4, 0.7, 0.6, 0.95, 1, 0.3, 0.4, false, false, M::guilloche, K::sepia, 300},
    {"Basedow, Johann Bernhard", "Johann Bernhard Basedow", D::coat18, H::bag_wig, B::none, T::none, 4, 1.16, 1.16, 0.96, 1.0, N::broad, 0.5, -0.3, 0.8, 0.2, 1.1, 1.25, -0.1, 0, false, false, M::rope, K::slate, 304},
    {"Kant, Immanuel", "Immanuel Kant", D::coat18, H::bag_wig, B::none, T::none, 4, 0.86, 0.82, 1.06, 1.12, N::aquiline, 0.75, 0.38, 0.3, 0.5, 0.85, 0.6, 0.2, 0.9, false, false, M::laurel, K::bistre, 296},
    {"Tessedik, Sámuel", "Tessedik Sámuel", D::bands, H::long_back, B::none, T::none, 3, 1.02, 1.04, 1, 1.05, N::straight, 0.7, -0.38, 0.6, 0.4, 1, 0.9, -0.3, 0.5, false, false, M::egg_dart, K::green, 300},
    {"Pestalozzi, Johann Heinrich", "Johann Heinrich Pestalozzi", D::regency, H::unruly, B::none, T::none, 3, 0.96, 0.92, 1.08, 1.2, N::aquiline, 0.85, 0.28, 0.9, 0.4, 1.1, 1.3, -0.5, 0.6, false, false, M::guilloche, K::sepia, 304},
    {"Herbart, Johann Friedrich", "Johann Friedrich Herbart", D::regency, H::receding, B::none, T::none, 1, 1.02, 1.04, 1, 1.0, N::straight, 0.5, -0.26, 0.45, 0.3, 0.9, 0.8, -0.2, 0.3, false, false, M::laurel, K::slate, 300},
    {"Fröbel, Friedrich", "Friedrich Fröbel", D::regency, H::long_back, B::none, T::none, 3, 0.9, 0.88, 1.1, 1.1, N::straight, 0.7, 0.32, 0.55, 0.6, 1, 0.9, 0.2, 0.7, false, false, M::rope, K::green, 296},
    {"Diesterweg, Adolph", "Adolph Diesterweg", D::regency, H::swept, B::none, T::none, 2, 1.08, 1.1, 0.96, 1.0, N::snub, 0.6, -0.36, 0.7, 0.2, 1.05, 1, -0.3, 0.2, false, false, M::beads, K::bistre, 304},
    {"Brunszvik, Teréz", "Brunszvik Teréz", D::empire_gown, H::empire_curls, B::none, T::none, 1, 0.96, 0.95, 1, 0.9, N::straight, 0.25, 0.3, 0.3, 0.7, 0.9, 1.1, 0.3, 0.4, true, false, M::laurel, K::sanguine, 300},
    {"Eötvös, József", "Eötvös József", D::frock, H::side_part, B::full_short, T::none, 1, 0.98, 0.96, 1.04, 1.05, N::straight, 0.45, -0.3, 0.6, 0.5, 0.95, 0.9, 0, 0.5, false, false, M::guilloche, K::black, 304},
    {"Trefort, Ágoston", "Trefort Ágoston", D::frock, H::receding, B::sideburns, T::none, 2, 1.12, 1.14, 0.98, 1.05, N::broad, 0.7, 0.36, 0.5, 0.3, 1.1, 1.1, -0.4, 0.1, false, false, M::beads, K::sepia, 296},
    {"Gönczy, Pál", "Gönczy Pál", D::frock, H::swept, B::full_short, T::none, 3, 0.98, 0.98, 1, 1.0, N::straight, 0.65, -0.24, 0.55, 0.4, 0.95, 0.8, 0.1, 0.4, false, true, M::rope, K::slate, 300},
    {"Kármán, Mór", "Kármán Mór", D::frock, H::receding, B::full_long, T::none, 3, 0.96, 0.94, 1.06, 1.1, N::aquiline, 0.7, 0.3, 0.65, 0.6, 0.9, 0.8, -0.2, 0.6, false, true, M::egg_dart, K::bistre, 304},
    {"Key, Ellen", "Ellen Key", D::blouse, H::bun, B::none, T::none, 3, 1.1, 1.08, 0.98, 1.0, N::broad, 0.7, -0.3, 0.5, 0.3, 1.05, 1, 0.1, 0.2, true, false, M::laurel, K::green, 300},
    {"Montessori, Maria", "Maria Montessori", D::dress_collar, H::updo, B::none, T::none, 1, 1.04, 1.02, 1, 0.95, N::straight, 0.45, 0.28, 0.45, 0.7, 0.95, 1.2, 0.4, 0.3, true, false, M::guilloche, K::sanguine, 296},
    {"Dewey, John", "John Dewey", D::suit, H::side_part, B::moustache, T::none, 3, 0.94, 0.92, 1.06, 1.05, N::straight, 0.7, -0.35, 0.55, 0.5, 0.95, 0.8, 0.2, 0.7, false, true, M::beads, K::slate, 304},
    {"Kerschensteiner, Georg", "Georg Kerschensteiner", D::suit, H::receding, B::full_short, T::none, 3, 1.08, 1.08, 0.98, 1.05, N::broad, 0.7, 0.3, 0.7, 0.3, 1, 0.9, -0.3, 0.3, false, false, M::rope, K::black, 300},
    {"Decroly, Ovide", "Ovide Decroly", D::suit, H::receding, B::pointed, T::none, 2, 0.96, 0.94, 1.02, 1.1, N::straight, 0.55, -0.28, 0.5, 0.6, 0.95, 0.9, 0.2, 0.5, false, true, M::laurel, K::sepia, 296},
    {"Steiner, Rudolf", "Rudolf Steiner", D::lavalliere, H::swept, B::none, T::none, 0, 0.86, 0.84, 1.1, 1.1, N::straight, 0.5, 0.34, 0.7, 0.5, 0.85, 0.7, -0.3, 0.9, false, false, M::guilloche, K::violet, 304},
    {"Nagy, László", "Nagy László", D::suit, H::side_part, B::walrus, T::none, 2, 1.02, 1.02, 1, 1.05, N::straight, 0.55, -0.34, 0.6, 0.4, 1, 0.9, 0, 0.4, false, false, M::beads, K::bistre, 300},
    {"Makarenko, Anton", "Anton Makarenko", D::tunic, H::cropped, B::moustache, T::none, 1, 1.02, 1.06, 1, 1.05, N::straight, 0.45, 0.3, 0.6, 0.2, 1.05, 0.9, -0.2, 0.5, false, true, M::rope, K::green, 304},
};

// FNV-1a in 32 bits, where overflow simply wraps. Written out rather than left to std::hash, whose
// values differ between libraries, so that a name gets the same plate wherever the book is built.
uint32_t hash(const std::string& s) {
    uint32_t h = 2166136261u;
    // The bytes must be unsigned: where char is signed, the 0xC3 that begins an "é" would widen to
    // 0xFFFFFFC3 and flip the upper bits too, giving accented names another hash.
    for (const unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Copies a row field by field into the form the drawing code takes. It leaves known at false, and
// takes both the lettering and the seed from the row itself, so a caller passing a borrowed row
// has to replace those two afterwards.
person from_row(const row& r) {
    person p;
    p.plate_name = r.name;
    features& f = p.face;
    f.dress_kind = r.d;
    f.hair_kind = r.h;
    f.beard_kind = r.b;
    f.hat_kind = r.t;
    f.hair_tone = r.hair_tone;
    f.face_width = r.face_width;
    f.jaw = r.jaw;
    f.face_length = r.face_length;
    f.nose = r.nose;
    f.nose_kind = r.nk;
    f.age = r.age;
    f.yaw = r.yaw;
    f.brow = r.brow;
    f.arch = r.arch;
    f.mouth = r.mouth;
    f.lips = r.lips;
    f.set = r.set;
    f.cheekbones = r.cheekbones;
    f.female = r.female;
    f.glasses = r.glasses;
    f.seed = hash(r.title);
    p.border = r.m;
    p.tone = r.k;
    p.width = r.width;
    return p;
}

// "Surname, Forenames" read as "Forenames Surname".
std::string reading_order(const std::string& title) {
    // Only the first comma divides the name; a title without one, such as "Alcuin", comes back as
    // it is.
    const size_t comma = title.find(',');
    if (comma == std::string::npos) return title;
    // "Dewey, John" has its comma at 5, so start goes from 6 past the blank to 7, and the result
    // is "John" + " " + "Dewey". The loop stops at the end of the title, which keeps start within
    // what substr accepts.
    size_t start = comma + 1;
    while (start < title.size() && title[start] == ' ') ++start;
    return title.substr(start) + " " + title.substr(0, comma);
}

}  // namespace

// Tries the table first, where born plays no part. Failing that, it borrows the row the hash of
// the name points to, lays the dress of the period over it and puts the newcomer's own name and
// seed in last. Nothing is random, so the same title and year give the same person again.
person find_person(const std::string& title, int born) {
    for (const row& r : people)
        if (title == r.title) {
            person p = from_row(r);
            p.known = true;
            return p;
        }
    // Someone new: the dress of the time, the rest chosen by the name.
    const uint32_t h = hash(title);
    // A copy, since the lines below overwrite parts of it. The lender's proportions, nose, hair
    // tone, ink and width remain. The row depends on the length and order of the table, so adding
    // a person there can change the face of those who are not in it.
    row r = people[h % (sizeof people / sizeof people[0])];
    struct era {
        // The first year of birth that no longer belongs to the era.
        int until;
        dress d;
        hair h;
        motif m;
    };
    // Must stay in rising order of until, as the search takes the first era that ends after the
    // birth. The last limit lies beyond any year of four digits.
    static const era eras[] = {
        {0, D::himation, H::curly, M::meander},        {500, D::toga, H::roman, M::laurel},
        {1400, D::habit, H::tonsure, M::interlace},    {1550, D::fur_gown, H::bob, M::rope},
        {1650, D::puritan, H::long_straight, M::beads}, {1720, D::coat_jabot, H::periwig, M::guilloche},
        {1770, D::coat18, H::bag_wig, M::laurel},       {1820, D::regency, H::swept, M::egg_dart},
        {1860, D::frock, H::side_part, M::beads},       {100000, D::suit, H::receding, M::rope},
    };
    // Born in 1712, the search passes the limits 0 to 1650 and stops at 1720, with jabot and
    // periwig; born in 1720 itself, it goes one further, to 1770. Years before Christ are negative
    // and stay at the first era. The second condition keeps e on the last era instead of running
    // off the array.
    const era* e = &eras[0];
    while (born >= e->until && e + 1 < eras + sizeof eras / sizeof eras[0]) ++e;
    r.d = e->d;
    r.h = e->h;
    r.m = e->m;
    // The lender's hat belongs to another age, and a beret or cap would also make draw_plate set
    // the head lower.
    r.t = T::none;
    // The eras hold one dress and one hair each, with none for women, so the flag of a female
    // lender must not come along.
    r.female = false;
    // Those born from 500 to 1399 and from 1650 to 1769 go clean-shaven; in the other eras the
    // lender's beard stays.
    if (r.d == D::habit || r.d == D::coat18 || r.d == D::coat_jabot) r.b = B::none;
    // Bit 8 of the hash picks the side, so two people with the same lender may still face
    // different ways.
    r.yaw = (h >> 8) % 2 ? 0.3 : -0.3;
    // One of five ages from 0.4 to 0.8: a remainder of 3 gives 0.7.
    r.age = 0.4 + ((h >> 12) % 5) * 0.1;
    person p = from_row(r);
    // Forenames come first here for everyone; a person to be lettered surname first needs a row in
    // the table.
    p.plate_name = reading_order(title);
    // Replaces the seed from_row made of the lender's title, which all who borrow that row would
    // otherwise share.
    p.face.seed = h;
    return p;
}

}  // namespace art::portrait
