// Where the 640x480 screen sits in the window, and the way back from window
// pixels to the mouse driver's coordinates. No SDL here, so it is tested alone.
#ifndef LAPOZO_PLATFORM_SDL_LAYOUT_H
#define LAPOZO_PLATFORM_SDL_LAYOUT_H

#include <cstdint>

namespace sdl_backend {

struct view_layout {
    int scale = 1;     // each screen pixel is scale x scale window pixels
    int left = 0;      // window position of screen pixel (0, 0)
    int top = 0;
};

// The largest whole factor at which the screen fits in width x height (at
// least 1), centred; the rest is a black border.
view_layout fit_screen(int width, int height);

struct driver_range {
    int16_t min_x, max_x, min_y, max_y;
};
struct driver_point {
    int16_t x, y;
};
// The screen pixel under window pixel (wx, wy), clamped to the range the
// program set for the pointer.
driver_point window_to_driver(int wx, int wy, const view_layout& layout, const driver_range& range);

// Draws the screen through the colour table into a 32-bit target of
// width x height pixels (pitch in pixels) at the layout; what falls outside
// the target is left out.
void draw_scaled(const uint8_t* screen, const uint32_t colours[256], const view_layout& layout, uint32_t* target,
                 int width, int height, int pitch);

}  // namespace sdl_backend

#endif
