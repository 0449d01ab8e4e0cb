// SPDX-License-Identifier: MIT
// Who looks how: the reader of portraits.txt, and the plates of people it
// does not describe.
#include "builder/art/portrait_people.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <set>

namespace art::portrait {
namespace {

// Turns a line-based text about sitters into person records, and makes up a plausible person for a
// title the text does not cover. read_sitters feeds the text line by line to one reader, which
// opens a record at a "sitter" line and lets the lines after it change that last record. Words are
// looked up in small tables and numbers in a table of ranges, and the same tables supply the
// wording of the error messages. The first fault stops the reading and empties the result.
// find_person prefers a described sitter and otherwise derives dress from the birth year and face
// from a hash of the title.
template <class E>
struct word {
    const char* name;
    E value;
};

// The spellings used in the file, with hyphens where the enumerators have underscores. A new
// enumerator can be chosen from the file only once it has a row here, and the row order is the
// order in which error messages list the words.
const word<dress> dresses[] = {
    {"himation", dress::himation},   {"toga", dress::toga},
    {"habit", dress::habit},         {"friar", dress::friar},
    {"humanist", dress::humanist},   {"fur-gown", dress::fur_gown},
    {"cardinal", dress::cardinal},   {"puritan", dress::puritan},
    {"bands", dress::bands},         {"coat-jabot", dress::coat_jabot},
    {"coat18", dress::coat18},       {"regency", dress::regency},
    {"empire-gown", dress::empire_gown}, {"frock", dress::frock},
    {"suit", dress::suit},           {"lavalliere", dress::lavalliere},
    {"blouse", dress::blouse},       {"dress-collar", dress::dress_collar},
    {"tunic", dress::tunic},         {"cope", dress::cope},
};
const word<hair> hairs[] = {
    {"curly", hair::curly},           {"classical", hair::classical},
    {"roman", hair::roman},           {"tonsure", hair::tonsure},
    {"bob", hair::bob},               {"long-straight", hair::long_straight},
    {"periwig", hair::periwig},       {"bag-wig", hair::bag_wig},
    {"tied", hair::tied},             {"swept", hair::swept},
    {"unruly", hair::unruly},         {"long-back", hair::long_back},
    {"receding", hair::receding},     {"side-part", hair::side_part},
    {"bald-fringe", hair::bald_fringe}, {"empire-curls", hair::empire_curls},
    {"bun", hair::bun},               {"updo", hair::updo},
    {"cropped", hair::cropped},       {"hidden", hair::hidden},
};
const word<beard> beards[] = {
    {"none", beard::none},         {"short-full", beard::short_full}, {"full", beard::full},
    {"long-full", beard::long_full}, {"long-pointed", beard::long_pointed}, {"pointed", beard::pointed},
    {"goatee", beard::goatee},     {"sideburns", beard::sideburns},
};
const word<moustache> moustaches[] = {
    {"none", moustache::none}, {"trim", moustache::trim}, {"full", moustache::full}, {"walrus", moustache::walrus},
};
const word<hat> hats[] = {
    {"none", hat::none},         {"skullcap", hat::skullcap}, {"flat-cap", hat::flat_cap},
    {"beret", hat::beret},       {"cap-ears", hat::cap_ears}, {"fur-cap", hat::fur_cap},
    {"hood", hat::hood},         {"biretta", hat::biretta},   {"mitre", hat::mitre},
};
const word<spectacles> glasses_kinds[] = {
    {"none", spectacles::none}, {"round", spectacles::round}, {"oval", spectacles::oval},
    {"pince-nez", spectacles::pince_nez},
};
const word<jaw_form> jaws[] = {
    {"oval", jaw_form::oval},       {"round", jaw_form::round}, {"square", jaw_form::square},
    {"pointed", jaw_form::pointed}, {"heavy", jaw_form::heavy},
};
const word<nose_form> noses[] = {
    {"straight", nose_form::straight}, {"aquiline", nose_form::aquiline}, {"snub", nose_form::snub},
    {"broad", nose_form::broad},       {"hooked", nose_form::hooked},     {"bulbous", nose_form::bulbous},
};
const word<motif> motifs[] = {
    {"meander", motif::meander},     {"beads", motif::beads},         {"laurel", motif::laurel},
    {"rope", motif::rope},           {"guilloche", motif::guilloche}, {"egg-dart", motif::egg_dart},
    {"interlace", motif::interlace},
};
const word<ink> inks[] = {
    {"sepia", ink::sepia},       {"bistre", ink::bistre}, {"slate", ink::slate}, {"green", ink::green},
    {"sanguine", ink::sanguine}, {"violet", ink::violet}, {"black", ink::black},
};
// Plain integers on the scale of hair_tone. The "as the hair" value -1 has no word, so a beard or
// brow gets it by leaving tone= out.
const word<int> tones[] = {{"black", 0}, {"dark", 1}, {"brown", 2}, {"grey", 3}, {"white", 4}};

// Matches exactly, case included. On failure out keeps its old value, so callers can pass a field
// of the record directly.
template <class E, size_t N>
bool find_word(const word<E> (&table)[N], const std::string& w, E& out) {
    for (const auto& e : table)
        if (w == e.name) {
            out = e.value;
            return true;
        }
    return false;
}

template <class E, size_t N>
std::string word_list(const word<E> (&table)[N]) {
    std::string s;
    // The explicit std::string is needed because two character pointers cannot be added. For jaws
    // the result is "oval, round, square, pointed, heavy".
    for (const auto& e : table) s += (s.empty() ? "" : ", ") + std::string(e.name);
    return s;
}

// A plain decimal: an optional minus, digits, an optional fraction; read
// as digits over a power of ten, so that "0.6" is the same number as 0.6.
bool parse_number(const std::string& s, double& v) {
    // "-0.25" gathers digits 25 and scale 100, giving 25 / 100 and then the sign. ".5" and "5."
    // pass as well, while "+1", "1e3" and a lone "-" are refused. v is written only on success.
    size_t i = 0;
    const bool minus = i < s.size() && s[i] == '-';
    if (minus) ++i;
    long long digits = 0, scale = 1;
    int count = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        // Only the first point is taken here; a second one falls through to the digit test and is
        // refused.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        // Nine digits at most, leading zeros included, keep digits and scale far from overflow and
        // exactly representable as doubles. The single division then rounds just as the compiler
        // does for the literal.
        if (c < '0' || c > '9' || ++count > 9) return false;
        digits = digits * 10 + (c - '0');
        if (point) scale *= 10;
    }
    if (count == 0) return false;
    v = double(digits) / double(scale);
    if (minus) v = -v;
    return true;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        // Blanks at the end of the line leave j equal to i, and this test keeps them from adding
        // an empty word.
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// A number a feature takes, and the range in which it still looks like a person.
struct number_key {
    const char* feature;
    const char* key;
    // A pointer to member lets one loop in pair() check and store every number, so a new numeric
    // feature needs just a row in the table below.
    double features::*member;
    double low, high;
};

// Feature and key identify a row together, since "width" occurs under head, nose and mouth. Both
// limits are inclusive and are printed in the error when a value falls outside them.
const number_key numbers[] = {
    {"pose", "turn", &features::yaw, -0.6, 0.6},
    {"pose", "tilt", &features::tilt, -0.12, 0.12},
    {"head", "width", &features::face_width, 0.85, 1.2},
    {"head", "length", &features::face_length, 0.88, 1.12},
    {"head", "jaw", &features::jaw, 0.8, 1.25},
    {"head", "chin", &features::chin, 0.7, 1.35},
    {"head", "forehead", &features::forehead, 0.85, 1.25},
    {"head", "cheekbones", &features::cheekbones, 0, 1},
    {"head", "cheeks", &features::cheeks, -1, 1},
    {"head", "ears", &features::ears, 0.8, 1.3},
    {"eyes", "size", &features::eye_size, 0.8, 1.25},
    {"eyes", "spacing", &features::eye_spacing, 0.9, 1.12},
    {"eyes", "open", &features::eye_open, 0.6, 1.35},
    {"eyes", "slant", &features::eye_slant, -1, 1},
    {"eyes", "lids", &features::lids, 0, 1},
    {"eyes", "bags", &features::bags, 0, 1},
    {"eyes", "deep", &features::deep, 0, 1},
    {"eyes", "gaze", &features::gaze, -1, 1},
    {"brows", "weight", &features::brow, 0, 1},
    {"brows", "arch", &features::arch, 0, 1},
    {"brows", "slope", &features::brow_slope, -1, 1},
    {"brows", "height", &features::brow_height, 0.7, 1.3},
    {"brows", "bushy", &features::bushy, 0, 1},
    {"nose", "length", &features::nose, 0.8, 1.25},
    {"nose", "width", &features::nose_width, 0.8, 1.4},
    {"nose", "tip", &features::nose_tip, 0.8, 1.4},
    {"mouth", "width", &features::mouth, 0.8, 1.25},
    {"mouth", "upper", &features::upper_lip, 0.5, 1.5},
    {"mouth", "lower", &features::lower_lip, 0.5, 1.6},
    {"mouth", "set", &features::set, -1, 1},
};

// 32-bit FNV-1a, relying on unsigned wrap-around. The bytes are read as unsigned char so that
// letters beyond ASCII hash alike whether char is signed or not. Any change here alters the seeds
// and every face find_person makes up.
uint32_t hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (const unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Dropping '\r' lets files with CRLF line ends read the same. A string of blanks comes back empty.
std::string trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// Holds the state between lines: the current sitter is the last entry of out_.people, seen_ covers
// the whole text, and lines_ covers the current sitter only. out_ is a reference, so the caller's
// object must outlive the reader.
class reader {
public:
    reader(const std::string& file, sitters& out) : file_(file), out_(out) {}

    bool line(int number, const std::string& raw) {
        // Set before anything can fail, because fault() puts it in front of its message, as in
        // "portraits.txt:12: ".
        at_ = file_ + ":" + std::to_string(number) + ": ";
        const std::string text = trimmed(raw);
        // Besides skipping blanks and comments, this guarantees that w[0] exists below. A '#'
        // counts only as the first character of the trimmed line, not after a feature.
        if (text.empty() || text[0] == '#') return true;
        const std::vector<std::string> w = split(text);
        const std::string& what = w[0];
        if (what == "sitter") {
            // Cut from the text after the six letters of "sitter", not from the split words, so
            // that commas and the spacing within a name survive for the exact match in find().
            const std::string name = trimmed(text.substr(6));
            if (name.empty()) return fault("\"sitter\" needs the name as the portrait's line gives it");
            if (!seen_.insert(name).second) return fault(name + " is described twice");
            // names and people must grow together, since find() uses the index of one for the
            // other.
            out_.names.push_back(name);
            out_.people.emplace_back();
            person& p = out_.people.back();
            p.known = true;
            p.plate_name = reading_order(name);
            // Seeding from the name gives a sitter the same irregularities on every run.
            p.face.seed = hash(name);
            // Each sitter may use every feature once, so the record of used features starts
            // afresh.
            lines_.clear();
            return true;
        }
        // Must come before the back() calls below, which are undefined on an empty vector.
        if (out_.people.empty()) return fault("\"" + what + "\" before the first \"sitter\"");
        if (!lines_.insert(what).second) return fault("a second \"" + what + "\" line for " + out_.names.back());
        person& p = out_.people.back();
        features& f = p.face;
        if (what == "lettered") {
            // Replaces the name derived by reading_order, for plates where turning the title round
            // at its comma gives the wrong lettering.
            p.plate_name = trimmed(text.substr(8));
            if (p.plate_name.empty()) return fault("\"lettered\" needs the name as the plate shows it");
            return true;
        }
        if (what == "woman") {
            if (w.size() > 1) return fault("\"woman\" takes nothing after it");
            f.female = true;
            return true;
        }
        if (what == "age") {
            double v = 0;
            // The size test comes first so that w[1] is read only when it exists.
            if (w.size() != 2 || !parse_number(w[1], v) || v < 0 || v > 1)
                return fault("\"age\" takes one number from 0 (young) to 1 (old)");
            f.age = v;
            return true;
        }
        // "sitter", "lettered", "woman" and "age" are absent because they have returned above; the
        // error text below lists them all the same.
        static const std::set<std::string> known = {"plate", "pose", "head",      "eyes", "brows", "nose",  "mouth",
                                                    "hair",  "beard", "moustache", "hat", "dress", "glasses"};
        if (!known.count(what))
            return fault("\"" + what + "\" is not a feature (sitter, lettered, plate, pose, age, head, eyes, brows, "
                         "nose, mouth, hair, beard, moustache, hat, dress, glasses, woman)");
        bool form = false;  // the form word, where the feature has one
        for (size_t k = 1; k < w.size(); ++k) {
            const std::string& item = w[k];
            const size_t eq = item.find('=');
            // A word without '=' is a form, as in "nose hooked"; anything else is split at its
            // first '='. Forms and pairs may come in any order, and a key repeated on one line
            // takes its last value.
            if (eq == std::string::npos) {
                if (!form_word(what, item, f, form)) return false;
                continue;
            }
            const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
            if (!pair(what, key, value, p)) return false;
        }
        // "head" is left out because its jaw form is optional: a line such as "head width=1.1"
        // keeps the default oval.
        static const std::set<std::string> needs_form = {"nose", "hair",  "beard",  "moustache",
                                                         "hat",  "dress", "glasses"};
        if (needs_form.count(what) && !form) return fault("\"" + what + "\" needs its form (" + forms_of(what) + ")");
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool fault(const std::string& why) {
        error_ = at_ + why;
        return false;
    }

    // Also the source for the "is not one of" message in form_word, so a feature gaining forms
    // needs a branch in both functions. "cleft" is added by hand, being a flag and not a jaw form.
    std::string forms_of(const std::string& what) const {
        if (what == "head") return word_list(jaws) + ", cleft";
        if (what == "nose") return word_list(noses);
        if (what == "hair") return word_list(hairs);
        if (what == "beard") return word_list(beards);
        if (what == "moustache") return word_list(moustaches);
        if (what == "hat") return word_list(hats);
        if (what == "dress") return word_list(dresses);
        if (what == "glasses") return word_list(glasses_kinds);
        return "";
    }

    bool form_word(const std::string& what, const std::string& w, features& f, bool& form) {
        // Handled before the one-form check and without setting form, so "head square cleft" and
        // "head cleft square" are both accepted.
        if (what == "head" && w == "cleft") {
            f.cleft = true;
            return true;
        }
        // form belongs to the caller and lasts for one line, which is how a second form such as
        // "hat beret hood" is caught.
        if (form) return fault(what + ": one form only, not \"" + w + "\" too");
        bool ok = false;
        if (what == "head") ok = find_word(jaws, w, f.jaw_kind);
        else if (what == "nose") ok = find_word(noses, w, f.nose_kind);
        else if (what == "hair") ok = find_word(hairs, w, f.hair_kind);
        else if (what == "beard") ok = find_word(beards, w, f.beard_kind);
        else if (what == "moustache") ok = find_word(moustaches, w, f.moustache_kind);
        else if (what == "hat") ok = find_word(hats, w, f.hat_kind);
        else if (what == "dress") ok = find_word(dresses, w, f.dress_kind);
        else if (what == "glasses") ok = find_word(glasses_kinds, w, f.glasses);
        else return fault(what + " takes key=value pairs only, not \"" + w + "\"");
        if (!ok) return fault(what + ": \"" + w + "\" is not one of " + forms_of(what));
        form = true;
        return true;
    }

    bool pair(const std::string& what, const std::string& key, const std::string& value, person& p) {
        features& f = p.face;
        // Tones are words, not numbers, so they are taken before the numeric table is searched.
        if (key == "tone" && (what == "hair" || what == "beard" || what == "brows")) {
            int t = 0;
            if (!find_word(tones, value, t))
                return fault(what + ": tone=" + value + " is not one of " + word_list(tones));
            (what == "hair" ? f.hair_tone : what == "beard" ? f.beard_tone : f.brow_tone) = t;
            return true;
        }
        // The plate's settings live in the person, not in its features, so they cannot go through
        // the numbers table. Every path in this branch returns.
        if (what == "plate") {
            if (key == "border") {
                if (!find_word(motifs, value, p.border))
                    return fault("plate: border=" + value + " is not one of " + word_list(motifs));
                return true;
            }
            if (key == "ink") {
                if (!find_word(inks, value, p.tone))
                    return fault("plate: ink=" + value + " is not one of " + word_list(inks));
                return true;
            }
            if (key == "width") {
                double v = 0;
                // The whole-number test is needed beside the parity test: 300.5 would be cut to
                // 300 and pass as even. "300.0" is accepted, 301 is not.
                if (!parse_number(value, v) || v != std::floor(v) || v < 280 || v > 320 || int(v) % 2)
                    return fault("plate: width=" + value + " is not an even number of pixels from 280 to 320");
                p.width = int(v);
                return true;
            }
            return fault("plate takes border=, ink= and width=, not " + key + "=");
        }
        for (const number_key& n : numbers) {
            if (what != n.feature || key != n.key) continue;
            double v = 0;
            if (!parse_number(value, v)) return fault(what + ": " + key + "=" + value + " is not a number");
            if (v < n.low || v > n.high) {
                char range[64];
                std::snprintf(range, sizeof range, "%g..%g", n.low, n.high);
                return fault(what + ": " + key + "=" + value + " is outside " + range);
            }
            // The dot binds tighter than .*, so this reads as f.*(n.member).
            f.*n.member = v;
            return true;
        }
        // Reached when no row matched the key. The message lists what the feature does take: for
        // "hair" just "tone=", for "hat" no pairs at all.
        std::string keys;
        for (const number_key& n : numbers)
            if (what == n.feature) keys += (keys.empty() ? "" : ", ") + std::string(n.key) + "=";
        if (what == "hair" || what == "beard" || what == "brows")
            keys += (keys.empty() ? "" : ", ") + std::string("tone=");
        return fault(what + " takes " + (keys.empty() ? std::string("no key=value pairs") : keys) + ", not " + key +
                     "=");
    }

    std::string file_, at_, error_;
    sitters& out_;
    std::set<std::string> seen_, lines_;
};

}  // namespace

// Exact comparison with the name on the "sitter" line. The pointer leads into people and lasts
// only until that vector is changed or the object goes away.
const person* sitters::find(const std::string& name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return &people[i];
    return nullptr;
}

bool read_sitters(const std::string& file, const std::string& text, sitters& out, std::string& err) {
    // Whatever out held before is discarded, even if the reading then fails. err is written only
    // on failure.
    out = sitters();
    reader r(file, out);
    size_t start = 0;
    int number = 1;
    // The <= lets the stretch after the last newline be read even when it is empty; the reader
    // accepts an empty line. At the end of the text start becomes size + 1 and the loop stops.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (!r.line(number, text.substr(start, end - start))) {
            err = r.error();
            // Drops the sitters read so far, so the caller gets either the whole text or nothing.
            out = sitters();
            return false;
        }
        start = end + 1;
        ++number;
    }
    return true;
}

// "Surname, Given" becomes "Given Surname". Only the first comma counts, so "A, B, C" gives "B, C
// A"; a title without a comma is returned unchanged.
std::string reading_order(const std::string& title) {
    const size_t comma = title.find(',');
    if (comma == std::string::npos) return title;
    size_t start = comma + 1;
    while (start < title.size() && title[start] == ' ') ++start;
    return title.substr(start) + " " + title.substr(0, comma);
}

// known may be null, which skips the lookup. A described sitter is returned as a copy, and born
// then plays no part.
person find_person(const std::string& title, int born, const sitters* known) {
    if (known)
        if (const person* p = known->find(title)) return *p;
    // Someone new: the dress of the time, the face chosen by the name.
    const uint32_t h = hash(title);
    // until is the first birth year that no longer belongs to the row.
    struct era {
        int until;
        dress d;
        hair hr;
        beard b;
        motif m;
    };
    // The rows must stay in rising order of until, because the search below stops at the first one
    // that fits.
    static const era eras[] = {
        {0, dress::himation, hair::curly, beard::full, motif::meander},
        {500, dress::toga, hair::roman, beard::none, motif::laurel},
        {1400, dress::habit, hair::tonsure, beard::none, motif::interlace},
        {1550, dress::fur_gown, hair::bob, beard::none, motif::rope},
        {1650, dress::puritan, hair::long_straight, beard::pointed, motif::beads},
        {1720, dress::coat_jabot, hair::periwig, beard::none, motif::guilloche},
        {1770, dress::coat18, hair::bag_wig, beard::none, motif::laurel},
        {1820, dress::regency, hair::swept, beard::none, motif::egg_dart},
        {1860, dress::frock, hair::side_part, beard::short_full, motif::beads},
        {100000, dress::suit, hair::receding, beard::none, motif::rope},
    };
    // Someone born in 1600 passes the rows up to 1550 and stops at 1650, the puritan gown; born in
    // 1550 exactly gives the same row. The second condition keeps e on the last row for any later
    // year.
    const era* e = &eras[0];
    while (born >= e->until && e + 1 < eras + sizeof eras / sizeof eras[0]) ++e;
    person p;
    p.plate_name = reading_order(title);
    p.border = e->m;
    features& f = p.face;
    f.dress_kind = e->d;
    f.hair_kind = e->hr;
    f.beard_kind = e->b;
    // Of the eras above this touches the first and the one up to 1650; short_full keeps the
    // default moustache.
    if (f.beard_kind == beard::pointed || f.beard_kind == beard::full) f.moustache_kind = moustache::full;
    f.seed = h;
    // each choice from its own bits of the name's hash
    auto pick = [&](int shift, double low, double high) { return low + (high - low) * double((h >> shift) % 16) / 15; };
    // One bit of the hash decides the side to which the head turns, so a made-up sitter is never
    // seen straight from the front.
    f.yaw = (h >> 8) % 2 ? 0.32 : -0.32;
    // pick takes four bits, 0 to 15, and divides by 15 so that both ends can occur: a 6 here gives
    // 0.3 + 0.5 * 6 / 15 = 0.5.
    f.age = pick(12, 0.3, 0.8);
    f.face_width = pick(2, 0.92, 1.1);
    f.jaw = pick(6, 0.9, 1.12);
    f.face_length = pick(10, 0.95, 1.06);
    f.brow = pick(14, 0.3, 0.8);
    f.arch = pick(18, 0.2, 0.7);
    f.mouth = pick(22, 0.9, 1.1);
    f.nose = pick(26, 0.92, 1.12);
    // The remainder reaches only the first four enumerators, straight to broad; hooked and bulbous
    // noses have to be described. Reordering nose_form would change existing faces.
    f.nose_kind = static_cast<nose_form>((h >> 28) % 4);
    // Gives 0 to 3, black to grey; white hair comes only from a description.
    f.hair_tone = int((h >> 4) % 4);
    return p;
}

}  // namespace art::portrait
