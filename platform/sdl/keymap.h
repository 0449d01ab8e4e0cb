// SPDX-License-Identifier: MIT
// SDL keyboard events as the bytes a DOS keyboard buffer would hold.
#ifndef LAPOZO_PLATFORM_SDL_KEYMAP_H
#define LAPOZO_PLATFORM_SDL_KEYMAP_H

#include <SDL_keycode.h>

#include <cstddef>
#include <cstdint>

#include "platform/dos_keys.h"

namespace sdl_backend {

struct key_press {
    platform::dos_key key;   // what goes in the buffer
    bool consumed = false;   // the key press is dealt with here; text input that it brings is dropped
};

// A key press with the modifiers held. Keys that type a character are left
// to text input (not consumed), so that the keyboard layout decides what
// they give.
key_press key_to_dos(SDL_Keycode key, uint16_t mod);

// Text typed (UTF-8) as bytes of the book's encoding; characters it lacks
// are dropped. Returns the number of bytes written (at most capacity).
size_t text_to_dos(const char* utf8, uint8_t* out, size_t capacity);

}  // namespace sdl_backend

#endif
