// SPDX-License-Identifier: MIT
#include "platform/sdl/layout.h"

#include <algorithm>
#include <cstring>

#include "platform/fit.h"
#include "platform/surface.h"

namespace sdl_backend {

using platform::screen_height;
using platform::screen_width;

using platform::floor_div;

void draw_scaled(const uint8_t* screen, const uint32_t colours[256], const view_layout& layout, uint32_t* target,
                 int width, int height, int pitch) {
    // A scale of 0 or less counts as 1, which also keeps the divisions below from dividing by
    // zero.
    const int k = layout.scale > 0 ? layout.scale : 1;
    // The screen columns that show, and the window columns they cover.
    int x0 = std::max(0, floor_div(-layout.left, k));
    // Rounded up, so that a column cut by the right edge still counts. With k 3 and left 10, width
    // 100 gives 92 / 3 = 30, as column 30 would start at 100; width 101 gives 31.
    int x1 = std::min(screen_width, floor_div(width - layout.left + k - 1, k));
    // Past this point at least one target column is covered, so the length copied below is
    // positive.
    if (x0 >= x1) return;
    int span_begin = std::max(0, layout.left + x0 * k);
    int span_end = std::min(width, layout.left + x1 * k);
    for (int sy = 0; sy < screen_height; ++sy) {
        const uint8_t* src = screen + size_t(sy) * screen_width;
        const uint32_t* done = nullptr;
        for (int r = 0; r < k; ++r) {
            int ty = layout.top + sy * k + r;
            // Skipped before done is set: when the first of the k rows lies above the target, the
            // first one inside it is drawn in full and the rest copy that.
            if (ty < 0 || ty >= height) continue;
            uint32_t* row = target + size_t(ty) * size_t(pitch);
            if (done) {
                // The same screen row again: a copy of the first one drawn.
                std::memcpy(row + span_begin, done + span_begin, size_t(span_end - span_begin) * sizeof(uint32_t));
                continue;
            }
            for (int sx = x0; sx < x1; ++sx) {
                uint32_t c = colours[src[sx]];
                int tx = layout.left + sx * k;
                for (int j = 0; j < k; ++j, ++tx)
                    if (tx >= 0 && tx < width) row[tx] = c;
            }
            done = row;
        }
    }
}

}  // namespace sdl_backend
