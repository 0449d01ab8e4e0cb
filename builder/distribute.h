// SPDX-License-Identifier: MIT
// Sharing a fixed number of bytes out over items that can each take any
// size in a range.
#ifndef LAPOZO_BUILDER_DISTRIBUTE_H
#define LAPOZO_BUILDER_DISTRIBUTE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace builder {

struct size_range {
    int64_t low = 0, high = 0;
};

// Water-filling: every item gets max(low, min(level, high)) for one level,
// the last bytes going one each to items at the level, so that the sizes
// add up to `total`. `reaches` may refuse single sizes inside a range (a
// text that cannot grow by exactly one byte); such items trade a byte with
// a neighbour. Throws an error (starting with `what`) when it cannot be done.
std::vector<int64_t> water_fill(const std::vector<size_range>& items, int64_t total, const std::string& what,
                                const std::function<bool(size_t, int64_t)>& reaches = nullptr);

}  // namespace builder

#endif
