// SPDX-License-Identifier: MIT
// The keys that type no character, as a DOS keyboard buffer holds them; one
// table for every backend that has a keyboard.
#ifndef LAPOZO_PLATFORM_DOS_KEYS_H
#define LAPOZO_PLATFORM_DOS_KEYS_H

#include <cstdint>

namespace platform {

enum class dos_key_name {
    enter, escape, backspace, tab,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10,
    home, up, page_up, left, right, end, down, page_down, insert, del,
};

// A key as the keyboard buffer takes it: none, one byte, or two (0, then the
// scan code). What a backend does besides with the key press is its own.
struct dos_key {
    int count = 0;
    uint8_t bytes[2] = {0, 0};
};

// A key that types one byte.
inline dos_key dos_byte(uint8_t b) { return {1, {b, 0}}; }

// The bytes the key gives with the modifiers held (Alt before Ctrl before
// Shift).
dos_key dos_key_bytes(dos_key_name key, bool shift, bool ctrl, bool alt);

// A key by its name in the scripted runner's scripts: a printable ASCII
// character, "space", "ctrl-a", or a named key ("enter", "pgdn", "f1",
// "ctrl-left", "alt-f2", ...). None for a name it does not know.
dos_key dos_key_named(const char* name);

}  // namespace platform

#endif
