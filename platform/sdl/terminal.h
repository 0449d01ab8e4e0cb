// SPDX-License-Identifier: MIT
// Text mode on the terminal the reader was started from.
#ifndef LAPOZO_PLATFORM_SDL_TERMINAL_H
#define LAPOZO_PLATFORM_SDL_TERMINAL_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace sdl_backend {

// Console bytes of the book's encoding as UTF-8 for the terminal: line
// controls kept, zero bytes (the padding of the exit text) as spaces.
std::string console_to_utf8(const uint8_t* bytes, size_t count);

// Keys from the terminal, raw and unechoed, while a text-mode wait wants one.
class terminal {
public:
    bool interactive() const;
    // One byte, waiting at most timeout_ms (negative: as long as it takes);
    // -1 when none came.
    int read_byte(int timeout_ms);
    // The terminal as it was before the first read.
    void restore();

private:
    bool raw_ = false;
};

}  // namespace sdl_backend

#endif
