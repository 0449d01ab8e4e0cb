// SPDX-License-Identifier: MIT
// The screen's fixed places and colours: the regions of the frame, the
// buttons drawn on it, the six UI colours and the pictures' share of the
// palette. The book builder draws the frame and the pictures with the same
// values.
#ifndef LAPOZO_SCREEN_UI_H
#define LAPOZO_SCREEN_UI_H

#include <cstdint>

#include "platform/kit.h"

// An inclusive rectangle of screen pixels.
struct region {
    int16_t x1, y1, x2, y2;
};

// The rectangle dx pixels wider on the left and the right, dy on the top
// and the bottom.
constexpr region grown(const region& r, int16_t dx, int16_t dy) {
    return {static_cast<int16_t>(r.x1 - dx), static_cast<int16_t>(r.y1 - dy), static_cast<int16_t>(r.x2 + dx),
            static_cast<int16_t>(r.y2 + dy)};
}

constexpr region work_area{15, 40, 623, 438};
constexpr region title_bar{148, 10, 490, 24};
constexpr region page_counter_area{300, 453, 340, 467};

// Where text and pictures in the work area start.
constexpr int16_t work_left = work_area.x1, work_top = work_area.y1;

// Clicks beyond the work area's sides turn pages; the strips reach as far
// as a position can.
constexpr int16_t edge_max = 32767;
constexpr region right_strip{624, 31, edge_max, 439};
constexpr region left_strip{-edge_max, 31, 5, 439};

// The frame's seven button plates as it draws them, left to right.
enum button_plate { next_page_plate, previous_page_plate, back_plate, save_plate, help_plate, info_plate, exit_plate };
constexpr region button_plates[] = {{12, 445, 31, 467},   {80, 445, 99, 467},   {151, 445, 171, 467},
                                    {224, 445, 244, 467}, {392, 445, 412, 467}, {499, 445, 519, 467},
                                    {606, 445, 626, 467}};

// Where a click counts for a button: the plate's columns, over rows of the
// screen's own (a row or two apart from screen to screen, as in the book).
constexpr region over_plate(button_plate p, int16_t y1, int16_t y2) {
    return {button_plates[p].x1, y1, button_plates[p].x2, y2};
}

// The frame's buttons that every screen places alike.
constexpr region back_button = over_plate(back_plate, 446, 467);
constexpr region save_button = over_plate(save_plate, 447, 467);
constexpr region help_button = over_plate(help_plate, 445, 466);
constexpr region info_button = over_plate(info_plate, 445, 466);
constexpr region exit_button = over_plate(exit_plate, 445, 466);
// The page buttons, which the menu and the reader place a pixel apart.
constexpr region menu_next_page_button = over_plate(next_page_plate, 448, 466);
constexpr region menu_previous_page_button = over_plate(previous_page_plate, 447, 467);
constexpr region reader_next_page_button = over_plate(next_page_plate, 447, 466);
constexpr region reader_previous_page_button = over_plate(previous_page_plate, 448, 467);

// The UI's palette entries 0..5; the picture shown last has the rest.
enum ui_colour : int16_t {
    colour_background = 0,
    colour_text = 1,         // menu lines, help text
    colour_highlight = 2,    // the chosen menu line, marked help text, the pointer
    colour_counter = 3,      // the page counter
    colour_article = 4,      // article text; dark while a page is drawn
    colour_article_mark = 5, // marked article text; likewise
};
constexpr int ui_colour_count = first_picture_colour;

// Their values, written down as 8-bit values; the DAC takes the upper six bits.
inline constexpr uint8_t ui_colours_8bit[ui_colour_count][3] = {
    {0, 0, 0}, {125, 155, 170}, {250, 235, 25}, {16, 128, 128}, {125, 155, 170}, {250, 235, 25},
};

// The threshold every picture shown over the work area is drawn with (the
// credits picture, the picture view, a text's inline pictures): its pixels
// up to it are see-through, so its own pixels use the entries above it.
constexpr int16_t picture_threshold = 6;
constexpr int first_picture_pixel = picture_threshold + 1;

#endif
