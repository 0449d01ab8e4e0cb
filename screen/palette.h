// SPDX-License-Identifier: MIT
// Screen regions and the palette routines.
#ifndef LAPOZO_SCREEN_PALETTE_H
#define LAPOZO_SCREEN_PALETTE_H

#include <cstdint>

#include "screen/ui.h"

// Fills the region with the background colour.
void clear_region(const region& r);
void clear_work_area();

void black_palette();
void black_picture_palette();
// Entries first..last black.
void black_colours(int16_t first, int16_t last);
// UI entries first..last (within 0..5) to their colours.
void set_ui_colours(int16_t first, int16_t last);
void set_ui_palette();

#endif
