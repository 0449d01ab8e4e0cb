// SPDX-License-Identifier: MIT
// How the 640x480 screen fills a space of device pixels (a window, a
// fullscreen display, a browser's visible area), and the way back from a
// pixel of that space to a screen pixel. One rule for every backend.
//
// The screen keeps its 4:3 shape and takes as much of the space as it can.
// Where that is a whole multiple of 640x480 each screen pixel is a square of
// device pixels, with no filtering at all. In between, the screen is first
// enlarged by the next whole factor without filtering, then resized smoothly
// down to the space: sharp edges, no blur at the pixel level, and no border
// wider than the shape requires.
#ifndef LAPOZO_PLATFORM_FIT_H
#define LAPOZO_PLATFORM_FIT_H

#include "platform/kit.h"

namespace platform {

struct screen_fit {
    int whole = 1;           // the unfiltered factor: each screen pixel becomes whole x whole first
    int left = 0, top = 0;   // where the shown screen starts in the space
    int width = screen_width, height = screen_height;  // its size in the space
};

// A smooth resize is needed unless the size is the whole factor's own.
inline bool fit_is_smooth(const screen_fit& f) {
    return f.width != screen_width * f.whole || f.height != screen_height * f.whole;
}

// a / b rounded towards minus infinity, so that a pixel left of the screen
// maps left of 0 (b > 0).
template <typename T>
constexpr T floor_div(T a, T b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The fit for a space of width x height device pixels (each at least 1).
screen_fit fit_screen_to(int width, int height);

// The screen column or row under device pixel sx or sy of the space, judged
// by the pixel's centre. Outside the shown screen the result lies outside
// 0..639 or 0..479; callers clamp it to the pointer's range.
int fit_to_screen_x(const screen_fit& f, int sx);
int fit_to_screen_y(const screen_fit& f, int sy);

}  // namespace platform

#endif
