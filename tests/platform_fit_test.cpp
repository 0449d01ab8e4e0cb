// SPDX-License-Identifier: MIT
// The one rule by which every backend fills its space with the screen.
#include <gtest/gtest.h>

#include "platform/fit.h"

using platform::fit_screen_to;
using platform::screen_fit;

TEST(ScreenFit, FillsEverySpaceSharplyWhereItCan) {
    struct row {
        int w, h;           // the space
        int whole;          // unfiltered factor
        int width, height;  // shown size
        bool smooth;
    } rows[] = {
        {640, 480, 1, 640, 480, false},     // the screen itself
        {641, 481, 1, 640, 480, false},     // a pixel more: still the sharp screen itself
        {658, 493, 1, 640, 480, false},     // nearly the screen: its whole factor 1 wins
        {700, 525, 2, 700, 525, true},      // too far from it: smooth
        {1280, 960, 2, 1280, 960, false},   // a whole multiple: no filter
        {1300, 980, 2, 1280, 960, false},   // nearly one: the sharp whole factor wins
        {1279, 959, 2, 1278, 959, true},    // a hand-resized window just short of 2x
        {1600, 900, 2, 1200, 900, true},    // a laptop screen in fullscreen
        {1366, 768, 2, 1024, 768, true},
        {1280, 720, 2, 960, 720, true},     // a browser window at 1280x720
        {600, 440, 1, 586, 440, true},      // smaller than the screen: smooth down only
        {390, 844, 1, 390, 292, true},      // a phone upright (CSS pixels)
        {1170, 2532, 2, 1170, 877, true},   // the same phone in device pixels
        {2560, 1440, 3, 1920, 1440, false}, // a large screen, whole factor 3
        {1, 1, 1, 1, 1, true},              // degenerate, but never zero or negative
    };
    for (const row& r : rows) {
        screen_fit f = fit_screen_to(r.w, r.h);
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h);
        EXPECT_EQ(f.whole, r.whole);
        EXPECT_EQ(f.width, r.width);
        EXPECT_EQ(f.height, r.height);
        EXPECT_EQ(platform::fit_is_smooth(f), r.smooth);
        // Centred, inside the space.
        EXPECT_EQ(f.left, (r.w - f.width) / 2);
        EXPECT_EQ(f.top, (r.h - f.height) / 2);
        EXPECT_GE(f.left, 0);
        EXPECT_GE(f.top, 0);
        // Never more than the next whole factor is drawn unfiltered.
        EXPECT_GE(f.whole * 640, f.width);
        EXPECT_LT((f.whole - 1) * 640, f.width);
    }
}

TEST(ScreenFit, EveryDevicePixelOfTheScreenMapsToTheScreenPixelDrawnThere) {
    for (auto [w, h] : {std::pair{640, 480}, {1280, 960}, {1600, 900}, {1279, 959}, {600, 440}, {1920, 1080}}) {
        screen_fit f = fit_screen_to(w, h);
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        // The first and last device pixels of the shown screen reach its edges,
        // the pixels just outside lie outside it.
        EXPECT_EQ(platform::fit_to_screen_x(f, f.left), 0);
        EXPECT_EQ(platform::fit_to_screen_x(f, f.left + f.width - 1), 639);
        EXPECT_EQ(platform::fit_to_screen_y(f, f.top), 0);
        EXPECT_EQ(platform::fit_to_screen_y(f, f.top + f.height - 1), 479);
        EXPECT_LT(platform::fit_to_screen_x(f, f.left - 1), 0);
        EXPECT_GT(platform::fit_to_screen_x(f, f.left + f.width), 639);
        EXPECT_LT(platform::fit_to_screen_y(f, f.top - 1), 0);
        // Monotone; where the screen is enlarged, no screen column is skipped.
        int prev = platform::fit_to_screen_x(f, f.left);
        for (int x = f.left + 1; x < f.left + f.width; ++x) {
            int s = platform::fit_to_screen_x(f, x);
            ASSERT_GE(s, prev) << x;
            if (f.width >= 640) {
                ASSERT_LE(s, prev + 1) << x;
            }
            prev = s;
        }
    }
    // At a whole factor the mapping is plain division: k device pixels a screen pixel.
    screen_fit f = fit_screen_to(1920, 1440);
    for (int x : {0, 1, 2, 3, 959, 960, 1919})
        EXPECT_EQ(platform::fit_to_screen_x(f, x), x / 3) << x;
}
