#include "platform/sdl/keymap.h"

#include "content/encoding.h"

namespace sdl_backend {
namespace {

// A cell of the table: an ordinary byte, ext(scan) for 0 and a scan code,
// none for nothing, same for what the key gives alone.
constexpr int none = 0;
constexpr int same = -1;
constexpr int ext(int scan) { return 0x100 | scan; }

struct row {
    SDL_Keycode key;
    int plain, shift, ctrl, alt;
};

// What a DOS keyboard gives for the keys that type no character.
const row keys[] = {
    {SDLK_RETURN, 13, same, 10, none},
    {SDLK_KP_ENTER, 13, same, 10, none},
    {SDLK_ESCAPE, 27, same, 27, none},
    {SDLK_BACKSPACE, 8, same, 127, none},
    {SDLK_TAB, 9, ext(15), none, none},
    {SDLK_F1, ext(59), ext(84), ext(94), ext(104)},
    {SDLK_F2, ext(60), ext(85), ext(95), ext(105)},
    {SDLK_F3, ext(61), ext(86), ext(96), ext(106)},
    {SDLK_F4, ext(62), ext(87), ext(97), ext(107)},
    {SDLK_F5, ext(63), ext(88), ext(98), ext(108)},
    {SDLK_F6, ext(64), ext(89), ext(99), ext(109)},
    {SDLK_F7, ext(65), ext(90), ext(100), ext(110)},
    {SDLK_F8, ext(66), ext(91), ext(101), ext(111)},
    {SDLK_F9, ext(67), ext(92), ext(102), ext(112)},
    {SDLK_F10, ext(68), ext(93), ext(103), ext(113)},
    {SDLK_HOME, ext(71), same, ext(119), none},
    {SDLK_UP, ext(72), same, none, none},
    {SDLK_PAGEUP, ext(73), same, ext(132), none},
    {SDLK_LEFT, ext(75), same, ext(115), none},
    {SDLK_RIGHT, ext(77), same, ext(116), none},
    {SDLK_END, ext(79), same, ext(117), none},
    {SDLK_DOWN, ext(80), same, none, none},
    {SDLK_PAGEDOWN, ext(81), same, ext(118), none},
    {SDLK_INSERT, ext(82), same, none, none},
    {SDLK_DELETE, ext(83), same, none, none},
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

dos_key from_cell(int cell) {
    dos_key k;
    k.consumed = true;
    if (cell == none) return k;
    if (cell & 0x100) {
        k.count = 2;
        k.bytes[0] = 0;
        k.bytes[1] = static_cast<uint8_t>(cell & 0xFF);
    } else {
        k.count = 1;
        k.bytes[0] = static_cast<uint8_t>(cell);
    }
    return k;
}

}  // namespace

dos_key key_to_dos(SDL_Keycode key, uint16_t mod) {
    if (!(mod & KMOD_NUM)) key = keypad_as_cursor(key);
    bool alt = mod & KMOD_ALT;
    // Right Alt is AltGr on most European layouts (with Ctrl on some systems):
    // it types characters, so it neither makes control codes nor is dropped.
    bool altgr = mod & (KMOD_RALT | KMOD_MODE);
    bool ctrl = (mod & KMOD_CTRL) && !altgr;
    bool shift = mod & KMOD_SHIFT;

    for (const row& r : keys) {
        if (r.key != key) continue;
        int cell = alt ? r.alt : ctrl ? r.ctrl : shift ? r.shift : r.plain;
        if (cell == same) cell = r.plain;
        return from_cell(cell);
    }
    if (ctrl) {
        if (key >= SDLK_a && key <= SDLK_z) return from_cell(static_cast<int>(key - SDLK_a) + 1);
        return from_cell(none);
    }
    // Left Alt with a character key would type the bare character; DOS gave
    // codes the book does not know, so nothing.
    if (mod & KMOD_LALT) return from_cell(none);
    return dos_key{};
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
