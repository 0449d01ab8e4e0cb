// Mouse events from the window on their way to the mouse driver. The
// program sees a press only by reading the buttons while it lasts, and a
// release only through the release count, so a quick click, or several
// clicks that come while the program is busy, would merge into one if they
// went straight in. They wait here in order instead: each press or release
// goes in once the program has read the one before (a press by reading the
// buttons while it is down, a release by reading its count), or once the
// program waits without looking at the mouse at all. No SDL
// here, so it is tested without a window.
#ifndef LAPOZO_PLATFORM_SDL_POINTER_H
#define LAPOZO_PLATFORM_SDL_POINTER_H

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/backend.h"

namespace sdl_backend {

class pointer_queue {
public:
    // Screen coordinates (the driver clamps them); button 0 left, 1 right,
    // 2 middle.
    void move(int x, int y);
    void button(int b, bool down, int x, int y);
    // Buttons let go in another window are never reported: they are let go
    // here, after whatever is already waiting.
    void let_go_of_all();

    // The program has just polled; what it read may let the next step in.
    void after_poll(platform::poll_kind kind);
    // The program waits with nothing to do: the next step goes in whether or
    // not it read the last one. Returns whether anything went in.
    bool at_rest();

    bool empty() const { return steps_.empty(); }

private:
    enum class kind { move, press, release };
    struct step {
        kind what;
        int button, x, y;
    };
    void push(const step& s);
    // Applies steps from the front while nothing unread stands in the way.
    void apply();
    void apply_one(const step& s);
    uint16_t held_after_queue() const;

    std::deque<step> steps_;
    // The last press or release that went in and the program has not seen.
    bool unread_ = false;
    bool unread_press_ = false;
    int unread_button_ = 0;
};

}  // namespace sdl_backend

#endif
