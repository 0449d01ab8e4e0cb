// The mouse driver's state and the keyboard buffer as the program reads them.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/kit.h"
#include "platform/surface.h"

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        platform::set_backend(nullptr);
        platform::reset_state();
    }
    void TearDown() override { platform::reset_state(); }

    static void state(int16_t& x, int16_t& y, uint16_t& b) { mouse_get_state(&x, &y, &b); }
};

TEST_F(Input, ResetCentresThePointerAndRangesClampIt) {
    EXPECT_EQ(mouse_reset(), 0xFFFF);
    int16_t x, y;
    uint16_t b;
    state(x, y, b);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    EXPECT_EQ(b, 0);

    platform::feed_mouse_move(639, 479);
    mouse_set_x_range(0, 630);
    mouse_set_y_range(460, 0);  // the driver takes the bounds either way round
    state(x, y, b);
    EXPECT_EQ(x, 630);
    EXPECT_EQ(y, 460);

    const int moves[][4] = {{1000, 5000, 630, 460}, {-7, -9, 0, 0}, {100, 200, 100, 200}, {630, 461, 630, 460}};
    for (const auto& m : moves) {
        platform::feed_mouse_move(m[0], m[1]);
        state(x, y, b);
        EXPECT_EQ(x, m[2]) << m[0] << "," << m[1];
        EXPECT_EQ(y, m[3]) << m[0] << "," << m[1];
    }
}

TEST_F(Input, ButtonsAndReleaseCountersPerButton) {
    mouse_reset();
    int16_t x, y;
    uint16_t b;
    platform::feed_mouse_button(0, true);
    platform::feed_mouse_button(2, true);
    state(x, y, b);
    EXPECT_EQ(b, 5);
    platform::feed_mouse_button(0, false);
    platform::feed_mouse_button(1, true);
    state(x, y, b);
    EXPECT_EQ(b, 6);
    platform::feed_mouse_button(1, false);
    platform::feed_mouse_button(2, false);
    platform::feed_mouse_button(0, true);
    platform::feed_mouse_button(0, false);
    platform::feed_mouse_button(7, true);  // no such button: nothing happens
    state(x, y, b);
    EXPECT_EQ(b, 0);

    EXPECT_EQ(mouse_release_count(0), 2);
    EXPECT_EQ(mouse_release_count(0), 0);  // counted since the previous call
    EXPECT_EQ(mouse_release_count(1), 1);
    EXPECT_EQ(mouse_release_count(2), 1);
    EXPECT_EQ(mouse_release_count(3), 0);

    platform::feed_mouse_button(1, true);
    platform::feed_mouse_button(1, false);
    mouse_reset();  // clears the counters
    EXPECT_EQ(mouse_release_count(1), 0);
}

TEST_F(Input, KeysComeOutInOrderExtendedKeysAsTwoBytes) {
    EXPECT_EQ(key_waiting(), 0);
    const uint8_t typed[] = {'a', 0, 59, 13};
    platform::feed_keys(typed, sizeof typed);
    for (uint8_t expected : typed) {
        EXPECT_NE(key_waiting(), 0);
        EXPECT_EQ(read_key(), expected);
    }
    EXPECT_EQ(key_waiting(), 0);
    // Nothing will come from the built-in backend: the read gives up.
    EXPECT_EQ(read_key(), 0);
}

TEST_F(Input, RestNeedsTwoUnchangedPollsSinceTheLastChange) {
    mouse_reset();
    int16_t x, y;
    uint16_t b;
    key_waiting();
    state(x, y, b);
    EXPECT_FALSE(platform::at_rest());  // first answers of each kind
    key_waiting();
    EXPECT_FALSE(platform::at_rest());
    state(x, y, b);
    EXPECT_TRUE(platform::at_rest());

    platform::feed_mouse_move(10, 10);  // input: look again
    EXPECT_FALSE(platform::at_rest());
    key_waiting();
    key_waiting();
    state(x, y, b);  // moved since its last answer
    EXPECT_FALSE(platform::at_rest());
    key_waiting();
    state(x, y, b);
    EXPECT_TRUE(platform::at_rest());

    // A key waiting keeps the program busy while it is about to read it...
    const uint8_t k[] = {'x'};
    platform::feed_keys(k, 1);
    state(x, y, b);
    for (int i = 0; i < 4; ++i) {
        key_waiting();
        state(x, y, b);
        EXPECT_FALSE(platform::at_rest()) << i;
    }
    read_key();
    EXPECT_FALSE(platform::at_rest());
    key_waiting();
    key_waiting();
    EXPECT_FALSE(platform::at_rest());  // the first answer since the read
    key_waiting();
    EXPECT_TRUE(platform::at_rest());

    // ...but a program that keeps finding it and leaves it is at rest.
    platform::feed_keys(k, 1);
    bool rested = false;
    for (int i = 0; i < 100 && !rested; ++i) {
        key_waiting();
        state(x, y, b);
        rested = platform::at_rest();
    }
    EXPECT_TRUE(rested);
}

}  // namespace
