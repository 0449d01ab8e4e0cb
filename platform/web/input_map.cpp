#include "platform/web/input_map.h"

#include <cmath>
#include <cstring>

#include "content/encoding.h"

namespace web_backend {
namespace {

// A cell of the table: an ordinary byte, ext(scan) for 0 and a scan code,
// none for nothing, same for what the key gives alone.
constexpr int none = 0;
constexpr int same = -1;
constexpr int ext(int scan) { return 0x100 | scan; }

struct row {
    const char* key;
    int plain, shift, ctrl, alt;
};

// The keys that type no character, as a DOS keyboard gives them. The keypad
// without Num Lock arrives here under the cursor keys' names.
const row keys[] = {
    {"Enter", 13, same, 10, none},
    {"Escape", 27, same, 27, none},
    {"Backspace", 8, same, 127, none},
    {"Tab", 9, ext(15), none, none},
    {"F1", ext(59), ext(84), ext(94), ext(104)},
    {"F2", ext(60), ext(85), ext(95), ext(105)},
    {"F3", ext(61), ext(86), ext(96), ext(106)},
    {"F4", ext(62), ext(87), ext(97), ext(107)},
    {"F5", ext(63), ext(88), ext(98), ext(108)},
    {"F6", ext(64), ext(89), ext(99), ext(109)},
    {"F7", ext(65), ext(90), ext(100), ext(110)},
    {"F8", ext(66), ext(91), ext(101), ext(111)},
    {"F9", ext(67), ext(92), ext(102), ext(112)},
    {"F10", ext(68), ext(93), ext(103), ext(113)},
    {"Home", ext(71), same, ext(119), none},
    {"ArrowUp", ext(72), same, none, none},
    {"PageUp", ext(73), same, ext(132), none},
    {"ArrowLeft", ext(75), same, ext(115), none},
    {"ArrowRight", ext(77), same, ext(116), none},
    {"End", ext(79), same, ext(117), none},
    {"ArrowDown", ext(80), same, none, none},
    {"PageDown", ext(81), same, ext(118), none},
    {"Insert", ext(82), same, none, none},
    {"Delete", ext(83), same, none, none},
};

// The codes some screen of the book acts on; other keys still reach the
// keyboard buffer, but the browser keeps its own use of them.
bool book_uses(uint8_t code) {
    static const uint8_t used[] = {13, 27, 50, 56, 59, 68, 71, 72, 73, 75, 77, 79, 80, 81, 83, 105, 115};
    for (uint8_t u : used)
        if (u == code) return true;
    return false;
}

dos_key from_cell(int cell) {
    dos_key k;
    if (cell == none) return k;
    if (cell & 0x100) {
        k.count = 2;
        k.bytes[1] = static_cast<uint8_t>(cell & 0xFF);
    } else {
        k.count = 1;
        k.bytes[0] = static_cast<uint8_t>(cell);
    }
    k.swallow = book_uses(k.count == 2 ? k.bytes[1] : k.bytes[0]);
    return k;
}

// The one code point of a UTF-8 string, or -1 when it holds none or more.
long single_code_point(const char* s) {
    if (!*s) return -1;
    int32_t cp = utf8_next(s);
    return cp < 0 || *s ? -1 : cp;
}

int16_t clamp(long v, int lo, int hi) { return static_cast<int16_t>(v < lo ? lo : v > hi ? hi : v); }

}  // namespace

dos_key key_to_dos(const char* key, unsigned mods) {
    if (!key) return {};
    // AltGr types characters on most European layouts: it makes no control
    // codes, and acts as Alt on the keys that type none.
    bool altgr = (mods & mod_ctrl) && (mods & mod_alt);
    bool alt = (mods & mod_alt) || altgr;
    bool ctrl = (mods & mod_ctrl) && !altgr;
    bool shift = mods & mod_shift;

    for (const row& r : keys) {
        if (std::strcmp(r.key, key) != 0) continue;
        int cell = alt ? r.alt : ctrl ? r.ctrl : shift ? r.shift : r.plain;
        if (cell == same) cell = r.plain;
        return from_cell(cell);
    }
    long cp = single_code_point(key);
    if (cp < 0) return {};  // a modifier, a dead key, a key the book never knew
    if (ctrl) {
        if (cp >= 'a' && cp <= 'z') return from_cell(static_cast<int>(cp - 'a') + 1);
        if (cp >= 'A' && cp <= 'Z') return from_cell(static_cast<int>(cp - 'A') + 1);
        return {};
    }
    // Alt with a character key gave codes the book does not know.
    if ((mods & mod_alt) && !altgr) return {};
    int b = unicode_to_byte(static_cast<uint32_t>(cp));
    if (b < 0x20 || b == 0x7F) return {};
    return from_cell(b);
}

driver_point page_to_driver(double x, double y, double width, double height, int screen_w, int screen_h,
                            const driver_range& range) {
    auto to_pixel = [](double v, double size, int pixels) -> long {
        if (!std::isfinite(v) || !std::isfinite(size) || size <= 0 || pixels <= 0) return 0;
        double p = std::floor(v * pixels / size);
        if (p < -32768) return -32768;
        if (p > 32767) return 32767;
        return static_cast<long>(p);
    };
    return {clamp(to_pixel(x, width, screen_w), range.min_x, range.max_x),
            clamp(to_pixel(y, height, screen_h), range.min_y, range.max_y)};
}

}  // namespace web_backend
