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

// The bytes the key gives with the modifiers held (Alt before Ctrl before
// Shift): none, one, or two (0, then the scan code). Returns how many.
int dos_key_bytes(dos_key_name key, bool shift, bool ctrl, bool alt, uint8_t out[2]);

}  // namespace platform

#endif
