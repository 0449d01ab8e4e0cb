// SPDX-License-Identifier: MIT
// The one input queue, driven as each backend drives it (the window's events
// piling up while the program is busy, the page's taps, the runner's lines
// at rest), against the program's real input wait and key reads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/input_queue.h"
#include "platform/kit.h"
#include "platform/surface.h"
#include "screen/input.h"

namespace {

using platform::report_button;
using platform::report_keys;
using platform::report_let_go;
using platform::report_move;
using platform::report_tap;

// What the hand does at one moment: while the program rests or waits for a
// key, or while it is busy (during its next poll).
struct moment {
    bool busy;
    std::function<void()> hand;
};
moment at_rest(std::function<void()> f) { return {false, std::move(f)}; }
moment busy(std::function<void()> f) { return {true, std::move(f)}; }

void click(int x, int y, int button = 0) {
    report_button(button, true, x, y);
    report_button(button, false, x, y);
}
void key(uint8_t b) { report_keys(&b, 1); }

// Hands the moments to the program in turn; none left, the run ends.
class hand final : public platform::backend {
public:
    explicit hand(const std::vector<moment>& moments, bool driver) : moments_(moments), driver_(driver) {}
    int16_t identify_adapter() override { return 16; }
    bool mouse_driver() override { return driver_; }
    bool enter_graphics() override { return true; }
    void enter_text() override {}
    void after_poll(platform::poll_kind) override {
        if (next_ < moments_.size() && moments_[next_].busy) moments_[next_++].hand();
    }
    void rest() override { next(); }
    bool wait_for_key() override {
        next();
        return true;
    }
    void console(const uint8_t*, size_t) override {}
    void delay(uint16_t) override {}

private:
    void next() {
        if (next_ == moments_.size()) platform::end_program(3);
        moments_[next_++].hand();
    }
    const std::vector<moment>& moments_;
    bool driver_;
    size_t next_ = 0;
};

// What the program got, in order: "key 27", "click 1 at 102,201".
std::vector<std::string> g_got;
// The screens it goes through before input waits alone: 'k' one that reads
// a key alone (the credits), 'w' an input wait.
const char* g_screens = "";

void record(uint16_t e) {
    std::string at = std::to_string(click_x) + "," + std::to_string(click_y);
    if (click_x == 0 && click_y == 0)
        g_got.push_back("key " + std::to_string(e));
    else
        g_got.push_back("click " + std::to_string(e) + " at " + at);
}

// As the book does: the driver set up as at start-up, the screens, then
// input waits.
void program() {
    set_mode_640x480();
    mouse_present = mouse_reset();
    mouse_set_x_range(0, 630);
    mouse_set_y_range(0, 460);
    for (const char* s = g_screens; *s; ++s) {
        if (*s == 'w') {
            record(wait_input());
            continue;
        }
        uint8_t k = read_key();
        if (k == 0) k = read_key();
        click_x = click_y = 0;
        record(k);
    }
    for (;;) record(wait_input());
}

struct run {
    int status;
    std::vector<std::string> got;
    uint16_t held;  // buttons held at the end
};

run drive(const std::vector<moment>& moments, const char* screens = "", bool driver = true) {
    g_got.clear();
    g_screens = screens;
    hand h(moments, driver);
    platform::reset_state();
    platform::set_backend(&h);
    int status = platform::run_program(program);
    platform::set_backend(nullptr);
    return {status, g_got, platform::mouse_state().buttons};
}

TEST(InputQueue, EachBackendsCasesReachTheProgramInOrderNoneLostOrMerged) {
    using got = std::vector<std::string>;
    const struct {
        const char* what;
        std::vector<moment> moments;
        const char* screens;
        bool driver;
        got expected;
    } rows[] = {
        {"fast clicks, all made while the program was away",
         {at_rest([] {
             click(100, 200);
             click(300, 100);
             click(500, 50);
         })},
         "", true, {"click 1 at 102,201", "click 1 at 302,101", "click 1 at 502,51"}},
        {"clicks made while the program is busy",
         {at_rest([] { click(100, 200); }), busy([] {
              click(300, 100, 1);
              click(10, 100);
          })},
         "", true, {"click 1 at 102,201", "click 2 at 302,101", "click 1 at 11,104"}},
        {"a click reports where it was pressed, though the pointer moved on",
         {at_rest([] {
             report_button(0, true, 100, 200);
             report_move(400, 300);
             report_button(0, false, 400, 300);
         })},
         "", true, {"click 1 at 102,201"}},
        {"a release outside the screen",
         {at_rest([] { report_button(0, true, 100, 200); }), at_rest([] { report_move(-40, 900); }),
          at_rest([] { report_button(0, false, -40, 900); })},
         "", true, {"click 1 at 102,201"}},
        {"a release in another window: the focus lost lets go",
         {at_rest([] { report_button(1, true, 100, 200); }), at_rest([] { report_let_go(); })},
         "", true, {"click 2 at 102,201"}},
        {"a key typed while the button is held wins, the click is dropped",
         {at_rest([] { report_button(0, true, 100, 200); }), at_rest([] { key(27); }),
          at_rest([] { report_button(0, false, 100, 200); })},
         "", true, {"key 27"}},
        {"a key typed right after a click comes after it",
         {at_rest([] {
             click(100, 200);
             key(27);
         })},
         "", true, {"click 1 at 102,201", "key 27"}},
        {"a key typed before a click comes before it",
         {at_rest([] {
             key(27);
             click(100, 200);
         })},
         "", true, {"key 27", "click 1 at 102,201"}},
        {"a tap where the pointer is read is a left click",
         {at_rest([] { report_tap(100, 200); })}, "", true, {"click 1 at 102,201"}},
        {"a tap where a key alone is read is Space, then a click",
         {at_rest([] { report_tap(100, 200); }), at_rest([] { report_tap(100, 200); })},
         "k", true, {"key 32", "click 1 at 102,201"}},
        {"a tap without a mouse driver is Space",
         {at_rest([] { report_tap(100, 200); })}, "", false, {"key 32"}},
        {"a tap right after a swipe's key is still a click",
         {at_rest([] {
             key(77);
             report_tap(100, 200);
         })},
         "", true, {"key 77", "click 1 at 102,201"}},
        {"a tap right after a key that leads to a screen of keys alone is Space",
         {at_rest([] {
             key(27);
             report_tap(100, 200);
         })},
         "wk", true, {"key 27", "key 32"}},
        {"clicks where only keys are read hold up no key",
         {at_rest([] {
             click(100, 200);
             click(300, 100, 2);
             key('x');
         })},
         "k", true, {"key 120"}},
    };
    for (const auto& r : rows) {
        run got = drive(r.moments, r.screens, r.driver);
        EXPECT_EQ(got.got, r.expected) << r.what;
        EXPECT_EQ(got.status, 3) << r.what;
        EXPECT_EQ(got.held, 0) << r.what << ": a button is left held";
        EXPECT_EQ(platform::reports_waiting(), 0u) << r.what;
    }
}

TEST(InputQueue, AFloodIsCutAtTheLimitWithoutLeavingAButtonHeld) {
    // The first press goes in at once; behind it each click takes two
    // places. A press that finds the queue full is lost, and so is its
    // release, which would let go of no button.
    const int made = 300, arrive = 1 + static_cast<int>(platform::step_limit) / 2;
    run got = drive({at_rest([] {
        for (int i = 0; i < made; ++i) click(100 + i % 300, 200);
        key(27);  // no room either
    })});
    ASSERT_EQ(static_cast<int>(got.got.size()), arrive);
    for (int i = 0; i < arrive; ++i) EXPECT_EQ(got.got[i], "click 1 at " + std::to_string(102 + i) + ",201");
    EXPECT_EQ(got.held, 0);

    // A held key's repeat beyond the keyboard buffer is lost; what fits,
    // counted with the keys still waiting behind a click, comes in order.
    got = drive({at_rest([] {
        click(100, 200);
        for (int i = 0; i < 40; ++i) key(static_cast<uint8_t>('a' + i % 26));
    })});
    ASSERT_EQ(got.got.size(), 1 + platform::keyboard_buffer_bytes);
    EXPECT_EQ(got.got[0], "click 1 at 102,201");
    EXPECT_EQ(got.got[1], "key 97");
    EXPECT_EQ(got.got.back(), "key " + std::to_string('a' + (platform::keyboard_buffer_bytes - 1) % 26));
}

}  // namespace
