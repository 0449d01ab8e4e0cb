// SPDX-License-Identifier: MIT
// The one way the program ends: its status reaches run_program, from any
// depth and whoever ends it, with everything on the way unwound.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/input_queue.h"
#include "platform/kit.h"
#include "platform/surface.h"

namespace {

// Ends the program from inside its wait, as a closed window or a used-up
// script does.
class ending_backend final : public platform::backend {
public:
    int16_t identify_adapter() override { return 16; }
    bool enter_graphics() override { return true; }
    void enter_text() override {}
    void after_poll(platform::poll_kind) override {}
    void rest() override { platform::end_program(status); }
    // A bool function with no return statement: end_program never comes back, so control leaves by
    // unwinding.
    bool wait_for_key() override { platform::end_program(status); }
    void console(const uint8_t*, size_t) override {}
    void delay(uint16_t) override {}
    int status = 3;
};

int g_unwound = 0;
struct on_the_way {
    ~on_the_way() { ++g_unwound; }
};

// Each level holds one guard, the deepest too, so deep(n) adds n + 1 to g_unwound: deep(3) gives
// 4.
void deep(int depth, void (*end)()) {
    on_the_way guard;
    if (depth == 0)
        end();
    else
        deep(depth - 1, end);
}

// The entries are plain function pointers and capture nothing, so the inner run's status has to
// come out through a global.
int g_inner = -1;

TEST(ProgramEnd, TheStatusReachesRunProgramFromAnyDepthAndAnyone) {
    ending_backend b;
    platform::set_backend(&b);
    const struct {
        const char* what;
        void (*entry)();
        int status;
        int unwound;
    } rows[] = {
        {"the entry returns", [] {}, 0, 0},
        {"the entry returns from a depth", [] { deep(3, [] {}); }, 0, 4},
        {"exit_program deep inside", [] { deep(5, [] { exit_program(255); }); }, 255, 6},
        {"the backend, in a rest", [] { deep(2, [] { input_rest(); }); }, 3, 3},
        {"the backend, in a key read", [] { deep(0, [] { read_key(); }); }, 3, 1},
        {"an inner run ends alone",
         [] {
             // The inner run_program takes the 7 and returns, so the outer run goes on to its own
             // exit with 9. The count of 2 is the inner deep(1) alone.
             g_inner = platform::run_program([] { deep(1, [] { exit_program(7); }); });
             exit_program(9);
         },
         9, 2},
    };
    for (const auto& r : rows) {
        platform::reset_state();
        // Without this, the guards of one row would be counted in the next.
        g_unwound = 0;
        EXPECT_EQ(platform::run_program(r.entry), r.status) << r.what;
        EXPECT_EQ(g_unwound, r.unwound) << r.what << ": what lay on the way was not unwound";
    }
    EXPECT_EQ(g_inner, 7);
    // The backend is a local of this test, so the platform must let go of it before it dies.
    platform::set_backend(nullptr);
}

TEST(ProgramEnd, ARunEndedInTheMiddleOfAClickLeavesNothingToTheNext) {
    ending_backend b;
    platform::set_backend(&b);
    platform::reset_state();
    int status = platform::run_program([] {
        mouse_reset();
        platform::report_button(0, true, 10, 10);
        platform::report_button(0, false, 10, 10);
        // This press gets no release: the run ends with the button down and reports still unread.
        platform::report_button(1, true, 20, 20);
        exit_program(1);
    });
    EXPECT_EQ(status, 1);
    EXPECT_NE(platform::reports_waiting(), 0u);
    // What the next run finds, as headless_run starts each run.
    platform::reset_state();
    EXPECT_EQ(platform::reports_waiting(), 0u);
    EXPECT_EQ(platform::mouse_state().buttons, 0);
    platform::report_button(2, true, 30, 30);
    // Button 2 shows as bit 2, 1 << 2 = 4, with no bit left from button 1, which was never
    // released.
    EXPECT_EQ(platform::mouse_state().buttons, 4) << "nothing holds the next run's first press up";
    platform::set_backend(nullptr);
    platform::reset_state();
}

}  // namespace
