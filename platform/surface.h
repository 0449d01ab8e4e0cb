// SPDX-License-Identifier: MIT
// The platform's state behind kit.h, for backends and tests (never for
// program code): the screen and the DAC to show or dump, and the inputs a
// backend feeds in.
#ifndef LAPOZO_PLATFORM_SURFACE_H
#define LAPOZO_PLATFORM_SURFACE_H

#include <cstddef>
#include <cstdint>

#include "platform/kit.h"

namespace platform {

using ::screen_height;
using ::screen_width;
constexpr size_t screen_bytes = size_t(screen_width) * screen_height;
constexpr size_t dac_bytes = 768;

// Row by row, one palette index a pixel.
const uint8_t* screen();
// 256 x (red, green, blue), 6-bit values.
const uint8_t* dac();
bool graphics_mode();
// A 6-bit DAC value as the 8-bit colour component shown for it.
inline uint8_t dac_to_8bit(uint8_t v) { return static_cast<uint8_t>(((v & 0x3F) * 255 + 31) / 63); }

// True once after the screen or the DAC changed since the previous call.
bool take_screen_changed();

// Everything back to the state of a fresh start: text mode, black screen and
// DAC, no adapter identified, empty keyboard buffer, mouse driver reset.
void reset_state();

// ---- inputs -----------------------------------------------------------------

// Bytes at the end of the keyboard buffer.
void feed_keys(const uint8_t* bytes, size_t count);
size_t keys_buffered();
// The pointer moves to (x, y), clamped to the range the program set.
// Returns whether the position changed.
bool feed_mouse_move(int x, int y);
// v brought into lo..hi (lo <= hi), as the mouse driver keeps the pointer
// in its range.
inline int16_t clamp16(int v, int lo, int hi) { return static_cast<int16_t>(v < lo ? lo : v > hi ? hi : v); }
// Button 0 left, 1 right, 2 middle. A release counts for its counter.
void feed_mouse_button(int button, bool down);

struct mouse_snapshot {
    int16_t x, y;
    uint16_t buttons;
    int16_t min_x, max_x, min_y, max_y;
};
mouse_snapshot mouse_state();

// The program waits with nothing to do: its input wait reported a pass that
// changed nothing (input_rest), and no input came and no key was read since.
bool at_rest();
// Input arrived from outside: the program has to look again before it can
// be at rest. The feed functions call it themselves.
void note_input();

}  // namespace platform

#endif
