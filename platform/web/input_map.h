// SPDX-License-Identifier: MIT
// What the page's input events mean to the book: browser key names as the
// bytes a DOS keyboard buffer would hold, and positions in the page's space
// as the mouse driver's coordinates. No emscripten here, so it is tested natively.
#ifndef LAPOZO_PLATFORM_WEB_INPUT_MAP_H
#define LAPOZO_PLATFORM_WEB_INPUT_MAP_H

#include <cstddef>
#include <cstdint>

#include "platform/dos_keys.h"
#include "platform/fit.h"

namespace web_backend {

// Modifier bits as the page reports them with a key press. Ctrl with Alt is
// how some systems report AltGr, which types characters.
enum : unsigned { mod_shift = 1, mod_ctrl = 2, mod_alt = 4 };

struct key_press {
    platform::dos_key key;      // what goes in the buffer
    bool swallow = false;       // the book acts on it: the browser must not act as well
};

// A key press by its KeyboardEvent.key value (UTF-8) and the modifiers held.
// Named keys follow the window's table; a key that types one character gives
// that character in the book's encoding (nothing when it has none).
key_press key_to_dos(const char* key, unsigned mods);

struct driver_point {
    int16_t x, y;
};
struct driver_range {
    int16_t min_x, max_x, min_y, max_y;
};

// The screen pixel under a position in the space the screen was fitted to
// (device pixels from the space's top-left corner, fractions allowed),
// clamped to the range the program set.
driver_point space_to_driver(const platform::screen_fit& fit, double x, double y, const driver_range& range);

// Where a button of the screen stands: the pointer positions that click it
// (screen_button's x1..y2).
struct button_place {
    int16_t x1, y1, x2, y2;
};

// Where a finger's tap at `p` should click: at `p` itself where that is on
// a button or near none, otherwise in the middle of the nearest button that
// it misses by less than touch needs. For that a button counts as at least
// least_w x least_h (driver pixels: the size touch guidelines ask for, as
// the screen is shown), grown evenly around its middle.
driver_point near_button(driver_point p, const button_place* buttons, int count, double least_w, double least_h);

// The bytes of the key a swipe stands for: the finger moving left turns to
// the next page (Right, which the menu takes as PgDn), moving right to the
// previous one (Left, PgUp in the menu).
platform::dos_key swipe_key(bool finger_moved_left);

}  // namespace web_backend

#endif
