// SPDX-License-Identifier: MIT
#include "screen/input.h"

#include "platform/kit.h"

uint16_t mouse_present = 0;
int16_t click_x = 0, click_y = 0;

// Bit 15 is column 0.
const uint16_t pointer_shapes[4][10] = {
    // arrow
    {0x0000, 0x2000, 0x3000, 0x3800, 0x3C00, 0x3E00, 0x3F00, 0x3F80, 0x3FC0, 0x3FE0},
    // click mark (a question mark)
    {0x0000, 0x0000, 0x0FE0, 0x0C20, 0x0820, 0x0020, 0x03E0, 0x0300, 0x0000, 0x0300},
    // right arrow
    {0x0300, 0x00C0, 0x0030, 0x000C, 0x7FFE, 0x7FFE, 0x000C, 0x0030, 0x00C0, 0x0300},
    // left arrow
    {0x00C0, 0x0300, 0x0C00, 0x3000, 0x7FFE, 0x7FFE, 0x3000, 0x0C00, 0x0300, 0x00C0},
};

namespace {

// The click position is the tip of the shape the pointer's x range stands
// for: the pointer position moved by (dx, dy), for x up to last_x.
struct shape_tip {
    int16_t last_x, dx, dy;
};
constexpr shape_tip tips[] = {{18, 1, 4}, {621, 2, 1}, {32767, 14, 4}};

constexpr int box_w = 16, box_h = 10;
constexpr int16_t pointer_colour = colour_highlight;

uint16_t saved_background[box_h][box_w];

void save_background(int16_t x, int16_t y) {
    for (int r = 0; r < box_h; ++r)
        for (int c = 0; c < box_w; ++c)
            saved_background[r][c] = static_cast<uint16_t>(
                get_pixel(static_cast<int16_t>(x + c), static_cast<int16_t>(y + r)));
}

void restore_background(int16_t x, int16_t y) {
    for (int r = 0; r < box_h; ++r)
        for (int c = 0; c < box_w && x + c < screen_width; ++c)
            put_pixel(1, static_cast<int16_t>(saved_background[r][c]), static_cast<int16_t>(x + c),
                      static_cast<int16_t>(y + r));
}

void draw_shape(int shape, int16_t x, int16_t y) {
    for (int r = 0; r < box_h; ++r)
        for (int c = 0; c < box_w && x + c < screen_width; ++c)
            if (pointer_shapes[shape][r] & (0x8000 >> c))
                put_pixel(1, pointer_colour, static_cast<int16_t>(x + c), static_cast<int16_t>(y + r));
}

// Waits until the user has let go of the buttons of a press with mask b.
void wait_for_release(uint16_t b) {
    if (b == 1) {
        while (mouse_release_count(0) == 0) input_rest();
    } else if (b == 2) {
        while (mouse_release_count(1) == 0) input_rest();
    } else {
        // The middle button or several at once: wait until none is held, then
        // drop the releases this press produced so no later wait counts them.
        int16_t x, y;
        uint16_t held;
        mouse_get_state(&x, &y, &held);
        while (held != 0) {
            input_rest();
            mouse_get_state(&x, &y, &held);
        }
        for (uint16_t button = 0; button < 3; ++button)
            if (b & (1u << button)) mouse_release_count(button);
    }
}

}  // namespace

int pointer_shape_at(int16_t x, int16_t y) {
    bool band = right_strip.y1 <= y && y <= right_strip.y2;
    if (x >= right_strip.x1 && band) return shape_right;
    if (x <= left_strip.x2 && band) return shape_left;
    // Everything else shows the arrow, the side strips at y = 30 included, so
    // the pointer never vanishes on its way into a strip.
    return shape_arrow;
}

uint16_t wait_input() {
    bool drawn = false;
    int16_t drawn_x = 0, drawn_y = 0;
    int16_t x = 0, y = 0;
    uint16_t buttons = 0;

    for (;;) {
        if (key_waiting()) break;
        if (mouse_present == 0) {
            while (!key_waiting()) input_rest();
            break;
        }
        mouse_get_state(&x, &y, &buttons);
        if (buttons != 0) {
            if (drawn) restore_background(drawn_x, drawn_y);
            drawn = false;
            bool mark = 3 < x && x < 624;
            if (mark) {
                save_background(x, y);
                draw_shape(shape_click, x, y);
            }
            wait_for_release(buttons);
            if (mark) restore_background(x, y);
            break;
        }
        if (key_waiting()) continue;
        if (!drawn || x != drawn_x || y != drawn_y) {
            if (drawn) restore_background(drawn_x, drawn_y);
            save_background(x, y);
            draw_shape(pointer_shape_at(x, y), x, y);
            drawn = true;
            drawn_x = x;
            drawn_y = y;
        } else {
            input_rest();  // the pointer is drawn where it is: nothing to do
        }
    }
    if (drawn) restore_background(drawn_x, drawn_y);

    if (key_waiting()) {
        uint8_t c = read_key();
        if (c == 0) c = read_key();
        click_x = 0;
        click_y = 0;
        return c;
    }
    for (const shape_tip& t : tips)
        if (x <= t.last_x) {
            click_x = static_cast<int16_t>(x + t.dx);
            click_y = static_cast<int16_t>(y + t.dy);
            break;
        }
    return buttons;
}

region pointer_area(const region& clicks) {
    region best{0, 0, -1, -1};
    int first_x = -32768;
    for (const shape_tip& t : tips) {
        int x1 = clicks.x1 - t.dx, x2 = clicks.x2 - t.dx;
        if (x1 < first_x) x1 = first_x;
        if (x2 > t.last_x) x2 = t.last_x;
        if (x1 <= x2 && clicks.y1 <= clicks.y2 && x2 - x1 > best.x2 - best.x1)
            best = {static_cast<int16_t>(x1), static_cast<int16_t>(clicks.y1 - t.dy), static_cast<int16_t>(x2),
                    static_cast<int16_t>(clicks.y2 - t.dy)};
        first_x = t.last_x + 1;
    }
    return best;
}

uint8_t apply_hot_spots(uint8_t event, const hot_spot* rules, int count) {
    for (int i = 0; i < count; ++i) {
        const hot_spot& r = rules[i];
        if (event == r.button && r.area.x1 <= click_x && click_x <= r.area.x2 && r.area.y1 <= click_y &&
            click_y <= r.area.y2)
            return r.key;
    }
    return event;
}
