/*
 * Holds mouse events back so that a program which polls the mouse cannot miss a quick click.
 * Events queue up and are fed to the platform in order, but feeding stops after each press or
 * release until a poll shows that the program has noticed it. An idle program ends that wait too,
 * so the queue cannot stall.
 */
#include "platform/sdl/pointer.h"

#include "platform/surface.h"

namespace sdl_backend {

namespace {
// Far more than a hand can click while the program turns one page; beyond
// it new events are dropped rather than piling up without end.
constexpr size_t step_limit = 256;
}  // namespace

// Merging comes before the limit check, so a full queue that ends in a move still follows the
// pointer.
void pointer_queue::push(const step& s) {
    if (s.what == kind::move && !steps_.empty() && steps_.back().what == kind::move) {
        steps_.back() = s;  // only the newest position of a run of moves matters
        return;
    }
    if (steps_.size() >= step_limit) return;
    steps_.push_back(s);
}

void pointer_queue::move(int x, int y) {
    push({kind::move, 0, x, y});
    apply();
}

// Buttons are 0 to 2; a larger number would index past the release polls in after_poll.
void pointer_queue::button(int b, bool down, int x, int y) {
    if (b < 0 || b > 2) return;
    push({down ? kind::press : kind::release, b, x, y});
    apply();
}

// Replays the queue over the platform's present buttons: with left down (1) and a left release and
// a right press waiting, the result goes 1, 0, 2.
uint16_t pointer_queue::held_after_queue() const {
    uint16_t held = platform::mouse_state().buttons;
    for (const step& s : steps_) {
        if (s.what == kind::press) held = static_cast<uint16_t>(held | 1u << s.button);
        if (s.what == kind::release) held = static_cast<uint16_t>(held & ~(1u << s.button));
    }
    return held;
}

// Releases go behind the waiting steps, at the last queued position, so a press not yet fed still
// gets its release after it.
void pointer_queue::let_go_of_all() {
    uint16_t held = held_after_queue();
    platform::mouse_snapshot m = platform::mouse_state();
    int x = m.x, y = m.y;
    if (!steps_.empty()) {
        x = steps_.back().x;
        y = steps_.back().y;
    }
    for (int b = 0; b < 3; ++b)
        if (held & (1u << b)) push({kind::release, b, x, y});
    apply();
}

// The move goes first so that the button changes at the place where it happened.
void pointer_queue::apply_one(const step& s) {
    platform::feed_mouse_move(s.x, s.y);
    if (s.what == kind::move) return;
    platform::feed_mouse_button(s.button, s.what == kind::press);
    unread_ = true;
    unread_press_ = s.what == kind::press;
    unread_button_ = s.button;
}

// With move, press, move, release queued, the first two are fed; the rest wait, so the pointer
// stays at the press until that is read.
void pointer_queue::apply() {
    while (!steps_.empty() && !unread_) {
        step s = steps_.front();
        steps_.pop_front();
        apply_one(s);
    }
}

void pointer_queue::after_poll(platform::poll_kind kind) {
    if (!unread_) return;
    uint16_t bit = static_cast<uint16_t>(1u << unread_button_);
    bool seen = false;
    if (unread_press_) {
        // Read while it lasts: the program knows the button went down.
        seen = kind == platform::poll_kind::mouse_state && (platform::mouse_state().buttons & bit);
    } else {
        static const platform::poll_kind counts[3] = {platform::poll_kind::release_left,
                                                      platform::poll_kind::release_right,
                                                      platform::poll_kind::release_middle};
        // A release is noticed only through its own button's release count; reading the mouse
        // state does not settle it.
        seen = kind == counts[unread_button_];
    }
    if (!seen) return;
    // Cleared first, because apply feeds nothing while this is set.
    unread_ = false;
    apply();
}

// True means at least one waiting step was fed, so there may be new input to read.
bool pointer_queue::at_rest() {
    unread_ = false;
    if (steps_.empty()) return false;
    apply();
    return true;
}

}  // namespace sdl_backend
