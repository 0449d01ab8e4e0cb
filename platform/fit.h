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

namespace platform {

struct screen_fit {
    int whole = 1;           // the unfiltered factor: each screen pixel becomes whole x whole first
    int left = 0, top = 0;   // where the shown screen starts in the space
    int width = 640, height = 480;  // its size in the space
};

// A smooth resize is needed unless the size is the whole factor's own.
inline bool fit_is_smooth(const screen_fit& f) { return f.width != 640 * f.whole || f.height != 480 * f.whole; }

// The fit for a space of width x height device pixels (each at least 1).
screen_fit fit_screen_to(int width, int height);

// The screen column or row under device pixel sx or sy of the space, judged
// by the pixel's centre. Outside the shown screen the result lies outside
// 0..639 or 0..479; callers clamp it to the pointer's range.
int fit_to_screen_x(const screen_fit& f, int sx);
int fit_to_screen_y(const screen_fit& f, int sy);

}  // namespace platform

#endif
