// SPDX-License-Identifier: MIT
#include "platform/web/input_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/encoding.h"
#include "platform/key_codes.h"
#include "platform/surface.h"

namespace web_backend {
namespace {

using platform::dos_key_name;

// The keys that type no character, by the page's key names. The keypad
// without Num Lock arrives here under the cursor keys' names.
const struct {
    const char* key;
    dos_key_name name;
} keys[] = {
    {"Enter", dos_key_name::enter},         {"Escape", dos_key_name::escape},
    {"Backspace", dos_key_name::backspace}, {"Tab", dos_key_name::tab},
    {"F1", dos_key_name::f1},               {"F2", dos_key_name::f2},
    {"F3", dos_key_name::f3},               {"F4", dos_key_name::f4},
    {"F5", dos_key_name::f5},               {"F6", dos_key_name::f6},
    {"F7", dos_key_name::f7},               {"F8", dos_key_name::f8},
    {"F9", dos_key_name::f9},               {"F10", dos_key_name::f10},
    {"Home", dos_key_name::home},           {"ArrowUp", dos_key_name::up},
    {"PageUp", dos_key_name::page_up},      {"ArrowLeft", dos_key_name::left},
    {"ArrowRight", dos_key_name::right},    {"End", dos_key_name::end},
    {"ArrowDown", dos_key_name::down},      {"PageDown", dos_key_name::page_down},
    {"Insert", dos_key_name::insert},       {"Delete", dos_key_name::del},
};

// A key some screen of the book acts on is kept from the browser (Del is
// 'S' to the book, Ctrl+Left 's', Alt+F2 'i'); the others still reach the
// keyboard buffer, but the browser keeps its own use of them.
key_press to_press(const platform::dos_key& key) {
    return {key, key.count > 0 && book_acts_on(key.bytes[key.count - 1])};
}

key_press one_byte(int b) { return to_press(platform::dos_byte(static_cast<uint8_t>(b))); }

// The one code point of a UTF-8 string, or -1 when it holds none or more.
long single_code_point(const char* s) {
    if (!*s) return -1;
    int32_t cp = utf8_next(s);
    return cp < 0 || *s ? -1 : cp;
}

}  // namespace

key_press key_to_dos(const char* key, unsigned mods) {
    if (!key) return {};
    // AltGr types characters on most European layouts: it makes no control
    // codes, and acts as Alt on the keys that type none.
    bool altgr = (mods & mod_ctrl) && (mods & mod_alt);
    bool alt = (mods & mod_alt) || altgr;
    bool ctrl = (mods & mod_ctrl) && !altgr;
    bool shift = mods & mod_shift;

    for (const auto& k : keys)
        if (std::strcmp(k.key, key) == 0) return to_press(platform::dos_key_bytes(k.name, shift, ctrl, alt));
    long cp = single_code_point(key);
    if (cp < 0) return {};  // a modifier, a dead key, a key the book never knew
    if (ctrl) {
        if (cp >= 'a' && cp <= 'z') return one_byte(static_cast<int>(cp - 'a') + 1);
        if (cp >= 'A' && cp <= 'Z') return one_byte(static_cast<int>(cp - 'A') + 1);
        return {};
    }
    // Alt with a character key gave codes the book does not know.
    if ((mods & mod_alt) && !altgr) return {};
    int b = unicode_to_byte(static_cast<uint32_t>(cp));
    if (b < 0x20 || b == 0x7F) return {};
    return one_byte(b);
}

driver_point space_to_driver(const platform::screen_fit& fit, double x, double y, const driver_range& range) {
    // The device pixel the position lies in; far-off and meaningless
    // positions stand for the edges.
    auto pixel = [](double v) -> int {
        if (!std::isfinite(v)) return v > 0 ? 1 << 20 : -(1 << 20);
        double p = std::floor(v);
        if (p < -(1 << 20)) return -(1 << 20);
        if (p > (1 << 20)) return 1 << 20;
        return static_cast<int>(p);
    };
    return {platform::clamp16(platform::fit_to_screen_x(fit, pixel(x)), range.min_x, range.max_x),
            platform::clamp16(platform::fit_to_screen_y(fit, pixel(y)), range.min_y, range.max_y)};
}

driver_point near_button(driver_point p, const button_place* buttons, int count, double least_w, double least_h) {
    const button_place* nearest = nullptr;
    double nearest_miss = 0;
    for (int i = 0; i < count; ++i) {
        const button_place& b = buttons[i];
        if (b.x1 > b.x2 || b.y1 > b.y2) continue;
        // How far the tap lies outside the button, along each axis.
        double miss_x = p.x < b.x1 ? b.x1 - p.x : p.x > b.x2 ? p.x - b.x2 : 0;
        double miss_y = p.y < b.y1 ? b.y1 - p.y : p.y > b.y2 ? p.y - b.y2 : 0;
        if (miss_x == 0 && miss_y == 0) return p;  // on it
        // A pixel's width on either side is half of what the button lacks.
        double room_x = std::max(0.0, least_w - (b.x2 - b.x1 + 1)) / 2;
        double room_y = std::max(0.0, least_h - (b.y2 - b.y1 + 1)) / 2;
        if (miss_x > room_x || miss_y > room_y) continue;
        double miss = std::hypot(miss_x, miss_y);
        if (!nearest || miss < nearest_miss) {
            nearest = &b;
            nearest_miss = miss;
        }
    }
    if (!nearest) return p;
    return {static_cast<int16_t>((nearest->x1 + nearest->x2) / 2),
            static_cast<int16_t>((nearest->y1 + nearest->y2) / 2)};
}

platform::dos_key swipe_key(bool finger_moved_left) {
    return platform::dos_key_bytes(finger_moved_left ? dos_key_name::right : dos_key_name::left, false, false, false);
}

}  // namespace web_backend
