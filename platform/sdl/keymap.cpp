// SPDX-License-Identifier: MIT
#include "platform/sdl/keymap.h"

#include "platform/encoding.h"

namespace sdl_backend {
namespace {

using platform::dos_key_name;

// The keys that type no character, by their SDL names.
const struct {
    SDL_Keycode key;
    dos_key_name name;
} keys[] = {
    {SDLK_RETURN, dos_key_name::enter},     {SDLK_KP_ENTER, dos_key_name::enter},
    {SDLK_ESCAPE, dos_key_name::escape},    {SDLK_BACKSPACE, dos_key_name::backspace},
    {SDLK_TAB, dos_key_name::tab},          {SDLK_F1, dos_key_name::f1},
    {SDLK_F2, dos_key_name::f2},            {SDLK_F3, dos_key_name::f3},
    {SDLK_F4, dos_key_name::f4},            {SDLK_F5, dos_key_name::f5},
    {SDLK_F6, dos_key_name::f6},            {SDLK_F7, dos_key_name::f7},
    {SDLK_F8, dos_key_name::f8},            {SDLK_F9, dos_key_name::f9},
    {SDLK_F10, dos_key_name::f10},          {SDLK_HOME, dos_key_name::home},
    {SDLK_UP, dos_key_name::up},            {SDLK_PAGEUP, dos_key_name::page_up},
    {SDLK_LEFT, dos_key_name::left},        {SDLK_RIGHT, dos_key_name::right},
    {SDLK_END, dos_key_name::end},          {SDLK_DOWN, dos_key_name::down},
    {SDLK_PAGEDOWN, dos_key_name::page_down}, {SDLK_INSERT, dos_key_name::insert},
    {SDLK_DELETE, dos_key_name::del},
};

// The keypad without Num Lock is the cursor block.
SDL_Keycode keypad_as_cursor(SDL_Keycode key) {
    switch (key) {
    case SDLK_KP_7: return SDLK_HOME;
    case SDLK_KP_8: return SDLK_UP;
    case SDLK_KP_9: return SDLK_PAGEUP;
    case SDLK_KP_4: return SDLK_LEFT;
    case SDLK_KP_6: return SDLK_RIGHT;
    case SDLK_KP_1: return SDLK_END;
    case SDLK_KP_2: return SDLK_DOWN;
    case SDLK_KP_3: return SDLK_PAGEDOWN;
    case SDLK_KP_0: return SDLK_INSERT;
    case SDLK_KP_PERIOD: return SDLK_DELETE;
    default: return key;
    }
}

// A key the window takes: its bytes, or none.
key_press consumed(const platform::dos_key& key = {}) { return {key, true}; }

}  // namespace

key_press key_to_dos(SDL_Keycode key, uint16_t mod) {
    if (!(mod & KMOD_NUM)) key = keypad_as_cursor(key);
    bool alt = mod & KMOD_ALT;
    // Right Alt is AltGr on most European layouts (with Ctrl on some systems):
    // it types characters, so it neither makes control codes nor is dropped.
    bool altgr = mod & (KMOD_RALT | KMOD_MODE);
    bool ctrl = (mod & KMOD_CTRL) && !altgr;
    bool shift = mod & KMOD_SHIFT;

    for (const auto& k : keys)
        if (k.key == key) return consumed(platform::dos_key_bytes(k.name, shift, ctrl, alt));
    if (ctrl) {
        if (key < SDLK_a || key > SDLK_z) return consumed();
        return consumed(platform::dos_byte(static_cast<uint8_t>(key - SDLK_a + 1)));
    }
    // Left Alt with a character key would type the bare character; DOS gave
    // codes the book does not know, so nothing.
    if (mod & KMOD_LALT) return consumed();
    return key_press{};
}

size_t text_to_dos(const char* utf8, uint8_t* out, size_t capacity) {
    if (!utf8 || !out) return 0;
    size_t n = 0;
    const char* p = utf8;
    while (*p && n < capacity) {
        int32_t cp = utf8_next(p);
        if (cp < 0) continue;
        int b = unicode_to_byte(static_cast<uint32_t>(cp));
        // Control characters come as key presses, not as text.
        if (b < 0x20 || b == 0x7F) continue;
        out[n++] = static_cast<uint8_t>(b);
    }
    return n;
}

}  // namespace sdl_backend
