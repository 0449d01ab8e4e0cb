// SPDX-License-Identifier: MIT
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

// Counts the rests the kit passes on; everything else does nothing.
class resting_backend final : public platform::backend {
public:
    int16_t identify_adapter() override { return 16; }
    bool enter_graphics() override { return true; }
    void enter_text() override {}
    void after_poll(platform::poll_kind) override {}
    void rest() override {
        ++rests;
        resting_when_called = platform::at_rest();
    }
    bool wait_for_key() override { return false; }
    void console(const uint8_t*, size_t) override {}
    void delay(uint16_t) override {}
    int rests = 0;
    bool resting_when_called = false;
};

TEST_F(Input, RestComesOnlyFromTheInputWaitAndEndsWithInput) {
    resting_backend b;
    platform::set_backend(&b);
    mouse_reset();
    int16_t x, y;
    uint16_t buttons;
    // However long a loop polls without a change, only the wait's own word
    // makes it rest: a busy loop that polls is not waiting.
    for (int i = 0; i < 1000; ++i) {
        key_waiting();
        state(x, y, buttons);
        mouse_release_count(0);
    }
    EXPECT_FALSE(platform::at_rest());
    EXPECT_EQ(b.rests, 0);

    input_rest();
    EXPECT_EQ(b.rests, 1);
    EXPECT_TRUE(b.resting_when_called);
    key_waiting();
    state(x, y, buttons);
    EXPECT_TRUE(platform::at_rest()) << "polls that find nothing new keep the rest";

    // Each kind of input ends it; a move to where the pointer already is
    // is no input.
    static const uint8_t k[] = {'x'};
    struct {
        const char* what;
        void (*give)();
        bool ends;
    } inputs[] = {
        {"a key", [] { platform::feed_keys(k, 1); }, true},
        {"a key read", [] { read_key(); }, true},
        {"a move", [] { platform::feed_mouse_move(10, 10); }, true},
        {"a move to the same place", [] { platform::feed_mouse_move(10, 10); }, false},
        {"a press", [] { platform::feed_mouse_button(0, true); }, true},
        {"a release", [] { platform::feed_mouse_button(0, false); }, true},
        {"outside input", [] { platform::note_input(); }, true},
    };
    for (const auto& in : inputs) {
        while (!platform::at_rest()) input_rest();
        in.give();
        EXPECT_EQ(platform::at_rest(), !in.ends) << in.what;
    }
    // Input that comes while a pass is under way (fed during one of its
    // polls) may be what the pass missed: its rest is not taken, the next
    // pass's is.
    int before = b.rests;
    platform::feed_keys(k, 1);
    read_key();
    input_rest();
    EXPECT_FALSE(platform::at_rest());
    EXPECT_EQ(b.rests, before);
    input_rest();
    EXPECT_TRUE(platform::at_rest());
    EXPECT_EQ(b.rests, before + 1);
    // A read that gives up because no key will come is no longer a rest.
    input_rest();
    EXPECT_EQ(read_key(), 0);
    EXPECT_FALSE(platform::at_rest());
    platform::reset_state();
    EXPECT_FALSE(platform::at_rest());
}

}  // namespace
