// SPDX-License-Identifier: MIT
// The software pointer and the input wait.
#ifndef LAPOZO_SCREEN_INPUT_H
#define LAPOZO_SCREEN_INPUT_H

#include <cstdint>

#include "screen/ui.h"

extern uint16_t mouse_present;
extern int16_t click_x, click_y;

// Pointer shapes: 10 rows of 16 cells, bit 15 the leftmost column.
enum pointer_shape { shape_arrow = 0, shape_click = 1, shape_right = 2, shape_left = 3 };
extern const uint16_t pointer_shapes[4][10];
// The shape shown with the pointer at (x, y).
int pointer_shape_at(int16_t x, int16_t y);

// The pointer positions whose click position lies in `clicks`: where the
// pointer must be to click there. The click position is the tip of the
// pointer's shape, which depends on the pointer's x; for a rectangle that
// two shapes share, the larger part. x1 > x2 where no position clicks it.
region pointer_area(const region& clicks);

// Waits for a key or a click; a key gives its code (the scan code of an
// extended key) and the click position (0, 0); a click gives its button mask
// and the click position.
uint16_t wait_input();

// One rule of a screen's hot-spot table.
struct hot_spot {
    uint8_t button;
    region area;
    uint8_t key;
};
// Applies the table to a click (position not (0, 0)): the first rule whose
// button equals the event and whose rectangle holds the click position gives
// its key code; otherwise the event stays.
uint8_t apply_hot_spots(uint8_t event, const hot_spot* rules, int count);

#endif
