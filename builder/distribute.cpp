// SPDX-License-Identifier: MIT
#include "builder/distribute.h"

#include <algorithm>

#include "builder/common.h"

namespace builder {

// Finds one level by binary search, clamps every item to it and hands out the bytes still missing
// one at a time. When `reaches` is given, a second pass shifts one or two bytes between pairs of
// items, which keeps the sum at `total`. Totals outside the summed ranges are refused before the
// search, and the sizes come back in the order of `items`.
std::vector<int64_t> water_fill(const std::vector<size_range>& items, int64_t total, const std::string& what,
                                const std::function<bool(size_t, int64_t)>& reaches) {
    int64_t low = 0, high = 0, top = 0;
    for (const size_range& r : items) {
        if (r.low > r.high) fail(what + ": an item whose smallest size is above its largest");
        low += r.low;
        high += r.high;
        top = std::max(top, r.high);
    }
    if (total < low)
        fail(what + ": " + std::to_string(low) + " bytes at the least, " + std::to_string(low - total) +
             " more than the " + std::to_string(total) + " there is room for");
    if (total > high)
        fail(what + ": " + std::to_string(high) + " bytes at the most, " + std::to_string(total - high) +
             " short of the " + std::to_string(total) + " to fill");
    // Never falls as the level rises, which the halving search below depends on.
    auto sum_at = [&](int64_t level) {
        int64_t s = 0;
        for (const size_range& r : items) s += std::max(r.low, std::min(level, r.high));
        return s;
    };
    // The highest level whose sum stays within the total.
    int64_t lo = 0, hi = top;
    while (lo < hi) {
        // Rounds up: with lo 4 and hi 5, a mid of 4 would leave lo where it is and the loop would
        // not end.
        int64_t mid = lo + (hi - lo + 1) / 2;
        if (sum_at(mid) <= total)
            lo = mid;
        else
            hi = mid - 1;
    }
    std::vector<int64_t> sizes(items.size());
    int64_t left = total;
    for (size_t i = 0; i < items.size(); i++) {
        sizes[i] = std::max(items[i].low, std::min(lo, items[i].high));
        left -= sizes[i];
    }
    // Items of 0..10, 0..10 and 0..3 sharing 12 bytes get level 4, which uses 11, as level 5 would
    // need 13. The first item takes the byte left over: 5, 4, 3.
    for (size_t i = 0; i < items.size() && left > 0; i++)
        if (sizes[i] == lo && lo < items[i].high) {
            sizes[i]++;
            left--;
        }
    if (left != 0) fail(what + ": internal: " + std::to_string(left) + " bytes left over");
    if (!reaches) return sizes;

    auto ok = [&](size_t i, int64_t s) { return s >= items[i].low && s <= items[i].high && reaches(i, s); };
    for (size_t i = 0; i < items.size(); i++) {
        if (reaches(i, sizes[i])) continue;
        bool mended = false;
        for (int64_t d : {1, -1, 2, -2}) {
            if (!ok(i, sizes[i] + d)) continue;
            // The partner must be able to take its own new size, so items already passed stay
            // good.
            for (size_t j = 0; j < items.size() && !mended; j++) {
                if (j == i || !ok(j, sizes[j] - d)) continue;
                sizes[i] += d;
                sizes[j] -= d;
                mended = true;
            }
            if (mended) break;
        }
        if (!mended) fail(what + ": no way to give item " + std::to_string(i) + " a size it can take");
    }
    return sizes;
}

}  // namespace builder
