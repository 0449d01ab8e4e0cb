// What the common platform code asks of the backend an executable runs on
// (the window, the scripted runner). Never included by program code.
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

    // After every input poll has its answer. Events may be taken in here,
    // so what they feed shows from the next poll on.
    virtual void after_poll(poll_kind kind) = 0;
    // The program's input wait went through a pass that changed nothing
    // (at_rest() is now true): nothing happens until input comes. A backend
    // may hold the program here until it feeds some; returning at once
    // without input makes the wait go round again.
    virtual void rest() {}
    // read_key found the buffer empty. Returns once bytes may be there, or
    // false when none will ever come (read_key then gives 0).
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
    [[noreturn]] virtual void exit(int status) = 0;
};

// The backend the kit calls; nullptr brings back the built-in one, which
// has a screen but no input and whose exit ends the process.
void set_backend(backend* b);
backend& current_backend();

}  // namespace platform

#endif
