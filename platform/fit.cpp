// SPDX-License-Identifier: MIT
#include "platform/fit.h"

#include <algorithm>

namespace platform {

namespace {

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
    if (long(width) * screen_height <= long(height) * screen_width) {
        f.width = width;
        f.height = std::max(1, int(long(width) * screen_height / screen_width));
    } else {
        f.height = height;
        f.width = std::max(1, int(long(height) * screen_width / screen_height));
    }
    // A whole factor that nearly fills the space is worth its few pixels of
    // border: it is perfectly sharp.
    int k = std::min(width / screen_width, height / screen_height);
    if (k >= 1 && long(k) * screen_width * 100 >= long(f.width) * 97) {
        f.width = k * screen_width;
        f.height = k * screen_height;
    }
    f.whole = std::max(1, (f.width + screen_width - 1) / screen_width);
    f.left = (width - f.width) / 2;
    f.top = (height - f.height) / 2;
    return f;
}

int fit_to_screen_x(const screen_fit& f, int sx) { return to_screen(sx, f.left, std::max(f.width, 1), screen_width); }
int fit_to_screen_y(const screen_fit& f, int sy) { return to_screen(sy, f.top, std::max(f.height, 1), screen_height); }

}  // namespace platform
