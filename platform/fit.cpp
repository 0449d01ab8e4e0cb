#include "platform/fit.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int screen_w = 640, screen_h = 480;

// Rounds towards minus infinity, so a pixel left of the screen maps left of 0.
long floor_div(long a, long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Device pixel s of a span of `size` pixels starting at `start`, shown for
// `count` screen pixels: the screen pixel under its centre.
int to_screen(int s, int start, int size, int count) {
    return static_cast<int>(floor_div((2L * (s - start) + 1) * count, 2L * size));
}

}  // namespace

screen_fit fit_screen_to(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    screen_fit f;
    // The largest 4:3 size inside the space.
    if (long(width) * screen_h <= long(height) * screen_w) {
        f.width = width;
        f.height = std::max(1, int(long(width) * screen_h / screen_w));
    } else {
        f.height = height;
        f.width = std::max(1, int(long(height) * screen_w / screen_h));
    }
    // A whole factor that nearly fills the space is worth its few pixels of
    // border: it is perfectly sharp.
    int k = std::min(width / screen_w, height / screen_h);
    if (k >= 1 && long(k) * screen_w * 100 >= long(f.width) * 97) {
        f.width = k * screen_w;
        f.height = k * screen_h;
    }
    f.whole = std::max(1, (f.width + screen_w - 1) / screen_w);
    f.left = (width - f.width) / 2;
    f.top = (height - f.height) / 2;
    return f;
}

int fit_to_screen_x(const screen_fit& f, int sx) { return to_screen(sx, f.left, std::max(f.width, 1), screen_w); }
int fit_to_screen_y(const screen_fit& f, int sy) { return to_screen(sy, f.top, std::max(f.height, 1), screen_h); }

}  // namespace platform
