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
    full_short,
    full_long,
    long_pointed,
    pointed,    // moustache and a trimmed pointed beard
    moustache,
    walrus,     // a heavy drooping moustache
    sideburns,  // side whiskers, chin shaven
    goatee,
};

enum class hat {
    none,
    skullcap,
    flat_cap,  // soft flat cap of the Reformation
    beret,     // large soft Renaissance beret
    cap_ears,  // cap drawn down over the ears
    fur_cap,
    hood,      // chaperon-like hood over the head
};

enum class nose_form { straight, aquiline, snub, broad };

struct features {
    dress dress_kind = dress::suit;
    hair hair_kind = hair::side_part;
    beard beard_kind = beard::none;
    hat hat_kind = hat::none;
    int hair_tone = 1;        // 0 black, 1 dark, 2 brown, 3 grey, 4 white or powdered
    double face_width = 1.0;  // about 0.9 (narrow) to 1.1 (broad)
    double jaw = 1.0;         // width of the jaw against the skull
    double face_length = 1.0; // about 0.94 to 1.08
    double nose = 1.0;        // size of the nose
    nose_form nose_kind = nose_form::straight;
    double age = 0.5;         // 0 young, 1 old: lines of the face
    double yaw = 0.3;         // head turn: positive to the viewer's right
    double brow = 0.5;        // weight of the eyebrows, 0 faint .. 1 heavy
    double arch = 0.5;        // 0 level brows .. 1 high arches
    double mouth = 1.0;       // width of the mouth
    double lips = 1.0;        // fullness of the lips, about 0.6 (thin) to 1.4
    double set = 0.0;         // corners of the mouth: -1 turned down (stern) .. 1 up
    double cheekbones = 0.5;  // 0 round cheeks .. 1 high, hollow-cheeked
    bool female = false;
    bool glasses = false;
    uint32_t seed = 1;        // small irregularities of strands and folds
};

// The bust drawn as ink coverage: ink 0 is bare paper, 1 full ink; figure
// marks the pixels that belong to the sitter (the rest is background): 2 the
// face (skin, throat, beard), 1 the rest.
struct ink_layer {
    int width = 0, height = 0;
    std::vector<float> ink;
    std::vector<uint8_t> figure;
    ink_layer(int w, int h) : width(w), height(h), ink(std::size_t(w) * h, 0.f), figure(std::size_t(w) * h, 0) {}
};

// Draws the bust with the head's centre at (cx, cy) and a head unit of unit
// pixels (the skull is about two units high).
void draw_bust(const features& f, double cx, double cy, double unit, ink_layer& out);

}  // namespace art::portrait

#endif
