#include "screen/palette.h"

#include "platform/kit.h"

namespace {

// Written down as 8-bit values; the DAC takes their upper six bits.
const uint8_t ui_colours_8bit[6][3] = {
    {0, 0, 0}, {125, 155, 170}, {250, 235, 25}, {16, 128, 128}, {125, 155, 170}, {250, 235, 25},
};

}  // namespace

const uint8_t ui_colours[6][3] = {
    {0, 0, 0}, {31, 38, 42}, {62, 58, 6}, {4, 32, 32}, {31, 38, 42}, {62, 58, 6},
};

void clear_work_area() { fill_box(1, 0, work_x1, work_y1, work_x2, work_y2); }

void black_palette() {
    uint8_t table[768] = {};
    load_palette(table, 0, 255);
}

void black_picture_palette() {
    uint8_t table[768] = {};
    load_palette(table, 6, 255);
}

void set_ui_palette() {
    uint8_t table[768] = {};
    for (int k = 0; k < 6; ++k)
        for (int c = 0; c < 3; ++c) table[3 * k + c] = static_cast<uint8_t>(ui_colours_8bit[k][c] / 4);
    load_palette(table, 0, 5);
}
