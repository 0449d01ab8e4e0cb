// What the page's input events mean to the book: browser key names as the
// bytes a DOS keyboard buffer would hold, and page positions as the mouse
// driver's coordinates. No emscripten here, so it is tested natively.
#ifndef LAPOZO_PLATFORM_WEB_INPUT_MAP_H
#define LAPOZO_PLATFORM_WEB_INPUT_MAP_H

#include <cstddef>
#include <cstdint>

namespace web_backend {

// Modifier bits as the page reports them with a key press. Ctrl with Alt is
// how some systems report AltGr, which types characters.
enum : unsigned { mod_shift = 1, mod_ctrl = 2, mod_alt = 4 };

struct dos_key {
    int count = 0;              // bytes for the buffer: 1, 2 (0 then the scan code) or none
    uint8_t bytes[2] = {0, 0};
    bool swallow = false;       // the book acts on it: the browser must not act as well
};

// A key press by its KeyboardEvent.key value (UTF-8) and the modifiers held.
// Named keys follow the window's table; a key that types one character gives
// that character in the book's encoding (nothing when it has none).
dos_key key_to_dos(const char* key, unsigned mods);

struct driver_point {
    int16_t x, y;
};
struct driver_range {
    int16_t min_x, max_x, min_y, max_y;
};

// The screen pixel under a page position, given relative to the canvas's
// top-left corner, on a canvas shown width x height page pixels large for a
// screen of screen_w x screen_h; clamped to the range the program set.
driver_point page_to_driver(double x, double y, double width, double height, int screen_w, int screen_h,
                            const driver_range& range);

}  // namespace web_backend

#endif
