// SPDX-License-Identifier: MIT
// What a backend's user does with the pointer and the keys, reported as it
// happens, and the one place where those reports become what the program
// reads from the mouse driver and the keyboard buffer. Each backend only
// translates its own events into these calls; the order in which they reach
// the program is decided here, the same way for all of them. Never included
// by program code.
//
// Why the reports wait: the program sees a press only by reading the buttons
// while it lasts, and a release only through its count, so a quick click, or
// several clicks made while the program is busy, would merge or vanish if
// they went straight in. The rules:
//
// 1. Reports go in one at a time, in the order they came. A press goes in and
//    then holds up everything behind it until the program has read it: its
//    position-and-buttons poll returned with the button down. A release holds
//    up everything behind it until the program has read its button's release
//    count and then looked at the keyboard, which is how the input wait ends
//    a click: a key typed after the click must not overtake it.
// 2. Moves and keys hold up nothing once in; a tap, until it is decided, holds
//    up what came after it (rule 4). Moves in a row collapse to the newest; a
//    move behind a press waits, so a click reports where it was made.
// 3. When the program waits with nothing to do (its input wait rests, or a
//    key read finds the buffer empty), whatever it has not read by then it
//    will not read in this wait (a press where it reads only keys, a release
//    where it waits for none held): the hold is let go and the next report
//    goes in.
// 4. A tap (a finger on a touch screen) is a left click where the program
//    reads the pointer and a Space key press where it waits for a key alone:
//    the credits, a screen without a mouse driver. It is decided once it is
//    at the front, the program has taken every key typed before it and
//    waits: by whether the pass before that rest polled the pointer (a key
//    read from an empty buffer reads none).
// 5. A key press goes in whole or not at all, and not once the keyboard buffer
//    and the keys waiting here would hold more than a PC's keyboard buffer
//    (keyboard_buffer_bytes): a held key's repeat is lost rather than piled up.
// 6. At most step_limit reports wait; beyond it only the release of a button
//    that is held (or will be, once the reports waiting have gone in) finds
//    room, so no button stays held. Letting go of everything (the window lost
//    the focus) releases each button held once the reports waiting are in.
#ifndef LAPOZO_PLATFORM_INPUT_QUEUE_H
#define LAPOZO_PLATFORM_INPUT_QUEUE_H

#include <cstddef>
#include <cstdint>

#include "platform/backend.h"

namespace platform {

// About the keyboard buffer of a PC: what a hand may type ahead.
constexpr size_t keyboard_buffer_bytes = 32;
// Far more than a hand can click while the program turns one page.
constexpr size_t step_limit = 256;

// Positions are screen pixels (the driver clamps them to its range); button
// 0 is the left, 1 the right, 2 the middle one.
void report_move(int x, int y);
void report_button(int button, bool down, int x, int y);
void report_tap(int x, int y);
void report_let_go();
// One key press: its bytes as the keyboard buffer takes them. False when it
// was lost (rule 5).
bool report_keys(const uint8_t* bytes, size_t count);
// Reports that have not gone in yet.
size_t reports_waiting();

// ---- for the kit ------------------------------------------------------------

// The program has polled: what it read may let the next report in. For the
// mouse's polls, driver says whether a driver answered, and buttons is what
// a position-and-buttons poll returned.
void input_polled(poll_kind kind, bool driver, uint16_t buttons);
// The program waits with nothing to do: it rests (for_key false) or reads a
// key from an empty buffer (true). Rule 3.
void input_waits(bool for_key);
// Nothing waiting, nothing held up: the state of a fresh start.
void reset_input_queue();

}  // namespace platform

#endif
