// SPDX-License-Identifier: MIT
// Sharing bytes out over items with ranges: exact totals, bounds kept, the
// lowest raised first, refused sizes traded away, impossible totals named.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "builder/common.h"
#include "builder/distribute.h"

using namespace builder;

TEST(SizeSharing, FillsFromTheLowestUpToTheExactTotal) {
    struct row {
        std::vector<size_range> items;
        int64_t total;
        std::vector<int64_t> sizes;
    };
    const row rows[] = {
        {{{10, 100}, {10, 100}, {10, 100}}, 90, {30, 30, 30}},
        {{{10, 100}, {10, 100}, {10, 100}}, 91, {31, 30, 30}},
        {{{50, 100}, {10, 100}, {10, 100}}, 90, {50, 20, 20}},
        {{{10, 15}, {10, 100}, {10, 100}}, 90, {15, 38, 37}},
        // The bytes left over below the next level go to the items at the
        // level, first come first: not to one held above it by its smallest
        // size, nor to one already at its largest.
        {{{50, 100}, {10, 100}, {10, 100}}, 91, {50, 21, 20}},
        {{{10, 20}, {10, 100}, {10, 100}}, 61, {20, 21, 20}},
        {{{10, 100}, {60, 100}, {10, 100}, {10, 100}}, 122, {21, 60, 21, 20}},
        {{{10, 10}, {10, 100}}, 20, {10, 10}},
        {{{10, 100}, {10, 100}}, 200, {100, 100}},
        {{}, 0, {}},
    };
    for (const row& r : rows) EXPECT_EQ(water_fill(r.items, r.total, "x"), r.sizes) << r.total;
}

TEST(SizeSharing, SizesAnItemRefusesAreTradedWithANeighbour) {
    // Item 0 cannot take 31 (say, a text one byte above its natural size).
    std::vector<size_range> items = {{30, 100}, {10, 100}, {10, 100}};
    auto reaches = [](size_t i, int64_t s) { return !(i == 0 && s == 31); };
    std::vector<int64_t> sizes = water_fill(items, 91, "x", reaches);
    EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), int64_t{0}), 91);
    EXPECT_NE(sizes[0], 31);
    for (size_t i = 0; i < sizes.size(); i++) EXPECT_TRUE(reaches(i, sizes[i]));
}

TEST(SizeSharing, ImpossibleTotalsAreNamed) {
    struct row {
        int64_t total;
        const char* message;
    };
    const row rows[] = {
        {19, "the texts: 20 bytes at the least, 1 more than the 19 there is room for"},
        {201, "the texts: 200 bytes at the most, 1 short of the 201 to fill"},
    };
    for (const row& r : rows) {
        try {
            water_fill({{10, 100}, {10, 100}}, r.total, "the texts");
            ADD_FAILURE() << r.total;
        } catch (const error& e) {
            EXPECT_EQ(std::string(e.what()), r.message);
        }
    }
}
