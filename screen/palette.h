// Screen regions and the palette routines.
#ifndef LAPOZO_SCREEN_PALETTE_H
#define LAPOZO_SCREEN_PALETTE_H

#include <cstdint>

constexpr int16_t work_x1 = 15, work_y1 = 40, work_x2 = 623, work_y2 = 438;
constexpr int16_t title_x1 = 148, title_y1 = 10, title_x2 = 490, title_y2 = 24;
constexpr int16_t counter_x1 = 300, counter_y1 = 453, counter_x2 = 340, counter_y2 = 467;

// The UI colours 0..5 as 6-bit DAC values.
extern const uint8_t ui_colours[6][3];

void clear_work_area();
void black_palette();
void black_picture_palette();
void set_ui_palette();

#endif
