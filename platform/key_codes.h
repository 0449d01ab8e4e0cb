// SPDX-License-Identifier: MIT
// The codes the book's keys leave in the keyboard buffer: the byte of a key
// that types one, and the scan code (after a 0) of one that does not. The
// program's input wait gives the scan code alone, so a scan code and a typed
// byte of the same value act alike (Del as "S", Ctrl+Left as "s", Alt+F2 as
// "i"), as they always did.
#ifndef LAPOZO_PLATFORM_KEY_CODES_H
#define LAPOZO_PLATFORM_KEY_CODES_H

#include <cstddef>
#include <cstdint>

constexpr uint8_t key_backspace = 8, key_tab = 9, key_enter = 13, key_esc = 27, key_space = 32;

constexpr uint8_t scan_shift_tab = 15;
constexpr uint8_t scan_f1 = 59, scan_f2 = 60, scan_f3 = 61, scan_f4 = 62, scan_f5 = 63, scan_f6 = 64,
                  scan_f7 = 65, scan_f8 = 66, scan_f9 = 67, scan_f10 = 68;
constexpr uint8_t scan_home = 71, scan_up = 72, scan_page_up = 73, scan_left = 75, scan_right = 77,
                  scan_end = 79, scan_down = 80, scan_page_down = 81, scan_insert = 82, scan_delete = 83;
constexpr uint8_t scan_ctrl_left = 115, scan_ctrl_right = 116, scan_ctrl_end = 117, scan_ctrl_page_down = 118,
                  scan_ctrl_home = 119, scan_ctrl_page_up = 132;
// Shift, Ctrl and Alt move a function key's scan code by a fixed step.
constexpr uint8_t shift_f_step = 25, ctrl_f_step = 35, alt_f_step = 45;
constexpr uint8_t scan_alt_f2 = scan_f2 + alt_f_step;

// The codes each of the book's screens acts on; every other code does
// nothing there (the help page and the credits take any key). The screens
// go by these lists, and a backend leaves the keys that give one of them
// to the book rather than to its own uses.
inline constexpr uint8_t menu_keys[] = {key_enter, key_esc,        scan_up,   '8',        scan_down,
                                        '2',       scan_page_up,   scan_left, scan_right, scan_page_down,
                                        scan_home, scan_end,       scan_f1,   scan_f10,   'i'};
inline constexpr uint8_t reader_keys[] = {key_esc,  scan_home, scan_up, scan_left, scan_right, scan_end,
                                          scan_down, scan_f1,  scan_f10, 'i',      'S',        's'};
inline constexpr uint8_t picture_keys[] = {key_esc, scan_f10, 'S', 's'};

template <size_t count>
constexpr bool acts_on(const uint8_t (&keys)[count], uint8_t code) {
    for (uint8_t k : keys)
        if (k == code) return true;
    return false;
}
// Whether some screen of the book acts on the code.
constexpr bool book_acts_on(uint8_t code) {
    return acts_on(menu_keys, code) || acts_on(reader_keys, code) || acts_on(picture_keys, code);
}

#endif
