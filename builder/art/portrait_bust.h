// SPDX-License-Identifier: MIT
// The sitter of a portrait plate: what distinguishes one person from another
// (dress of the period, hair, beard, head-dress, face), and the renderer that
// turns it into an engraved bust on an ink layer.
#ifndef LAPOZO_BUILDER_ART_PORTRAIT_BUST_H
#define LAPOZO_BUILDER_ART_PORTRAIT_BUST_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace art::portrait {

enum class dress {
    himation,      // Greek cloak over one shoulder
    toga,          // Roman toga with its curved fold across the chest
    habit,         // monk's habit with the cowl down behind the neck
    friar,         // the same with a cape and a white scapular
    humanist,      // Italian scholar's gown with a hood about the shoulders
    fur_gown,      // Renaissance gown with a broad fur collar
    cardinal,      // cassock with a short cape and a row of buttons
    puritan,       // black gown with a flat white falling collar
    bands,         // clerical gown with the two white tabs
    coat_jabot,    // coat with a lace jabot, around 1700
    coat18,        // 18th-century coat with a stock and waistcoat
    regency,       // high-collared coat and a tied cravat, about 1800-1840
    empire_gown,   // high-waisted gown with a shawl, about 1800
    frock,         // frock coat, waistcoat, stand collar and bow
    suit,          // lounge suit, turned-down collar and tie
    lavalliere,    // dark suit with a large soft bow
    blouse,        // woman's high-necked blouse with a brooch, about 1900
    dress_collar,  // woman's dark dress with a white collar, about 1910
    tunic,         // buttoned tunic with a standing collar
    cope,          // a bishop's cope with a broad border and a clasp
};

enum class hair {
    curly,          // short curls of the Greek sages
    classical,      // wavy hair brushed forward, antiquity
    roman,          // short Roman crop with a fringe
    tonsure,        // a ring of hair about a shaven crown
    bob,            // hair cut round at the level of the ears
    long_straight,  // hair falling to the shoulders
    periwig,        // full-bottomed wig of curls
    bag_wig,        // powdered wig with rolls above the ears
    tied,           // own hair drawn back, 18th century
    swept,          // brushed back from the forehead
    unruly,         // thick and tousled
    long_back,      // long hair combed back to the collar
    receding,       // high forehead, hair at the sides and back
    side_part,      // short, parted at the side
    bald_fringe,    // bald crown with a fringe of hair
    empire_curls,   // woman's curls about the face, about 1800
    bun,            // woman's hair drawn up into a bun
    updo,           // woman's full hair piled up, about 1900
    cropped,        // very short
    hidden,         // covered wholly by the head-dress
};

enum class beard {
    none,
    short_full,  // a close-cut beard over cheeks and chin
    full,        // a full beard to below the chin
    long_full,   // a full beard falling onto the chest
    long_pointed,// a long beard narrowing to a point
    pointed,     // a trimmed beard on the chin, cut to a point
    goatee,      // a tuft on the chin only
    sideburns,   // side whiskers down the cheeks, the chin shaven
};

enum class moustache {
    none,
    trim,    // a short, trimmed moustache
    full,    // a full moustache over the lip
    walrus,  // a heavy moustache drooping over the mouth
};

enum class hat {
    none,
    skullcap,
    flat_cap,  // soft flat cap of the Reformation
    beret,     // large soft Renaissance beret
    cap_ears,  // cap drawn down over the ears
    fur_cap,
    hood,      // chaperon-like hood over the head
    biretta,   // a priest's square cap with ridges on its crown
    mitre,     // a bishop's tall cleft hat
};

// The jaw seen from the front.
enum class jaw_form {
    oval,     // tapering evenly to the chin
    round,    // full and soft
    square,   // wide at the angles of the jaw
    pointed,  // narrowing to a small chin
    heavy,    // broad and fleshy, folds under the chin
};

enum class nose_form {
    straight,
    aquiline,  // curved out along the bridge
    snub,      // short, the bridge hollowed, the tip turned up
    broad,     // wide wings and a round tip
    hooked,    // a strong hump, the tip drooping over the nostrils
    bulbous,   // a fleshy round tip
};

enum class spectacles { none, round, oval, pince_nez };

// Everything in the head's own measure; 1 is the usual size of a part and
// 0 the usual amount of an offset. The comments give the range that looks
// like a person.
struct features {
    dress dress_kind = dress::suit;
    hair hair_kind = hair::side_part;
    beard beard_kind = beard::none;
    moustache moustache_kind = moustache::none;
    hat hat_kind = hat::none;
    spectacles glasses = spectacles::none;
    int hair_tone = 1;         // 0 black, 1 dark, 2 brown, 3 grey, 4 white or powdered
    int beard_tone = -1;       // the same scale; -1: as the hair
    int brow_tone = -1;        // the same scale; -1: as the hair, a step darker
    bool female = false;
    double yaw = 0.3;          // head turn: positive to the viewer's right, about 0.2 .. 0.55
    double tilt = 0;           // lean of the head, -0.1 .. 0.1
    double age = 0.5;          // 0 young, 1 old: lines and folds of the face
    // head and jaw
    double face_width = 1.0;   // 0.85 (narrow) .. 1.2 (broad)
    double face_length = 1.0;  // 0.9 .. 1.12
    double jaw = 1.0;          // width of the jaw against the skull, 0.8 .. 1.25
    jaw_form jaw_kind = jaw_form::oval;
    double chin = 1.0;         // size and jut of the chin, 0.7 .. 1.35
    bool cleft = false;        // a cleft chin
    double forehead = 1.0;     // height and dome of the forehead, 0.85 .. 1.25
    double cheekbones = 0.5;   // 0 flat .. 1 high and wide
    double cheeks = 0.0;       // -1 hollow .. 1 full
    double ears = 1.0;         // size of the ears, 0.8 .. 1.3
    // eyes
    double eye_size = 1.0;     // 0.8 .. 1.25
    double eye_spacing = 1.0;  // 0.9 (close) .. 1.12 (wide-set)
    double eye_open = 1.0;     // 0.6 (narrowed) .. 1.35 (wide open)
    double eye_slant = 0.0;    // outer corners -1 down .. 1 up
    double lids = 0.0;         // 0 .. 1: heavy upper lids that cover part of the eye
    double bags = 0.0;         // 0 .. 1: pouches under the eyes
    double deep = 0.5;         // 0 prominent, bulging .. 1 deep-set in their sockets
    double gaze = 0.0;         // -1 .. 1: the eyes turned against or further with the head
    // brows
    double brow = 0.5;         // weight, 0 faint .. 1 heavy
    double arch = 0.5;         // 0 level .. 1 high arches
    double brow_slope = 0.0;   // inner ends -1 drawn down (a frown) .. 1 raised
    double brow_height = 1.0;  // distance above the eyes, 0.7 .. 1.3
    double bushy = 0.0;        // 0 neat .. 1 shaggy
    // nose
    nose_form nose_kind = nose_form::straight;
    double nose = 1.0;         // length, 0.8 .. 1.25
    double nose_width = 1.0;   // 0.8 .. 1.4
    double nose_tip = 1.0;     // fullness of the tip, 0.8 .. 1.4
    // mouth
    double mouth = 1.0;        // width, 0.8 .. 1.25
    double upper_lip = 1.0;    // fullness, 0.5 (thin) .. 1.5
    double lower_lip = 1.0;    // fullness, 0.5 .. 1.6
    double set = 0.0;          // corners of the mouth: -1 turned down (stern) .. 1 up (smiling)
    uint32_t seed = 1;         // small irregularities of strands and folds
};

// The bust drawn as ink coverage: ink 0 is bare paper, 1 full ink; figure
// marks the pixels that belong to the sitter (the rest is background): 2 the
// face (skin, throat, beard), 1 the rest.
struct ink_layer {
    int width = 0, height = 0;
    std::vector<float> ink;
    std::vector<uint8_t> figure;
    // Where the drawing put the middle of each eye (the one to the viewer's
    // left first) and of the mouth, in pixels: to line faces up by.
    double eye_x[2] = {0, 0}, eye_y[2] = {0, 0}, mouth_x = 0, mouth_y = 0;
    ink_layer(int w, int h) : width(w), height(h), ink(std::size_t(w) * h, 0.f), figure(std::size_t(w) * h, 0) {}
};

// Draws the bust with the head's centre at (cx, cy) and a head unit of unit
// pixels (the skull is about two units high).
void draw_bust(const features& f, double cx, double cy, double unit, ink_layer& out);

}  // namespace art::portrait

#endif
