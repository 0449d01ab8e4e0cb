// SPDX-License-Identifier: MIT
// What the common platform code asks of the backend an executable runs on
// (the window, the web page, the scripted runner), and how its main runs the
// program. Its input goes in through platform/input_queue.h. Never included
// by program code.
#ifndef LAPOZO_PLATFORM_BACKEND_H
#define LAPOZO_PLATFORM_BACKEND_H

#include <cstddef>
#include <cstdint>

struct screen_description;  // platform/kit.h

namespace platform {

// The input polls of the program.
enum class poll_kind { key_waiting, key_read, mouse_state, release_left, release_right, release_middle, release_other };

class backend {
public:
    virtual ~backend() = default;

    // The adapter code: 16 when a video device is there, 0 otherwise.
    virtual int16_t identify_adapter() = 0;
    // Whether a mouse driver answers its reset.
    virtual bool mouse_driver() { return true; }

    // Mode switches. enter_graphics may fail (the kit then stays in text mode).
    virtual bool enter_graphics() = 0;
    virtual void enter_text() = 0;
    // The DAC has just been written. Nothing waits for the display here: a
    // window shows the newest state at its next refresh.
    virtual void palette_loaded() {}

    // After every input poll has its answer (and the input queue has taken
    // note of it). Events may be taken in here, so what they feed shows from
    // the next poll on.
    virtual void after_poll(poll_kind kind) = 0;
    // The program's input wait went through a pass that changed nothing
    // (at_rest() is now true), and nothing waiting in the input queue could
    // go in: nothing happens until input comes. A backend may hold the
    // program here until it reports some; returning at once without input
    // makes the wait go round again.
    virtual void rest() {}
    // read_key found the buffer empty, and the input queue had no key for
    // it. Returns once input of any kind may have come (the kit then looks
    // again), or false when none will ever come (read_key then gives 0).
    virtual bool wait_for_key() = 0;

    // Where the book should open instead of its own start (start_place in
    // kit.h): false for none.
    virtual bool start_place(int16_t& line, int16_t& page) {
        (void)line;
        (void)page;
        return false;
    }
    // Where the reader is now (reading_place in kit.h).
    virtual void reading_place(int16_t line, int16_t page) {
        (void)line;
        (void)page;
    }

    // What the screen now says (describe_screen in kit.h); valid only for
    // the call. Nothing by default, and none is asked for.
    virtual bool wants_descriptions() { return false; }
    virtual void describe(const screen_description& d) { (void)d; }

    virtual void console(const uint8_t* bytes, size_t count) = 0;
    // News of a file (announce_file in kit.h): a save made or not, the
    // content file found wrong. Nothing by default.
    virtual void file_news(const char* name, int16_t news, uint32_t detail) {
        (void)name;
        (void)news;
        (void)detail;
    }
    virtual void delay(uint16_t ms) = 0;
};

// The backend the kit calls; nullptr brings back the built-in one, which
// has a screen but no input.
void set_backend(backend* b);
backend& current_backend();

// The one way the program ends, in every backend. A backend's main runs the
// program's entry through run_program, which returns its status once it
// ends: exit_program's (from whatever depth it was called), or 0 when the
// entry returns. The main then closes what its backend holds. A backend that
// has to end the program itself (its window was closed, its script is used
// up) calls end_program from inside a poll or a wait, which unwinds the same
// way; so does exit_program. Nothing else ends the process.
int run_program(void (*entry)());
[[noreturn]] void end_program(int status);

}  // namespace platform

#endif
