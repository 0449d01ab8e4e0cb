// SPDX-License-Identifier: MIT
// The screen enlarged by a whole factor into 32-bit pixels, as the window
// shows it directly or before its smooth resize. No SDL here, so it is
// tested alone.
#ifndef LAPOZO_PLATFORM_SDL_LAYOUT_H
#define LAPOZO_PLATFORM_SDL_LAYOUT_H

#include <cstdint>

namespace sdl_backend {

// A whole-factor enlargement placed in a target: each screen pixel becomes
// scale x scale target pixels, screen pixel (0, 0) at (left, top).
struct view_layout {
    int scale = 1;
    int left = 0;
    int top = 0;
};

// Draws the screen through the colour table into a 32-bit target of
// width x height pixels (pitch in pixels) at the layout; what falls outside
// the target is left out.
void draw_scaled(const uint8_t* screen, const uint32_t colours[256], const view_layout& layout, uint32_t* target,
                 int width, int height, int pitch);

}  // namespace sdl_backend

#endif
