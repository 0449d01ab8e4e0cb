// The screen's fixed places and colours: the regions of the frame, the
// buttons drawn on it, and the six UI colours. The book builder draws the
// frame with the same values.
#ifndef LAPOZO_SCREEN_UI_H
#define LAPOZO_SCREEN_UI_H

#include <cstdint>

// An inclusive rectangle of screen pixels.
struct region {
    int16_t x1, y1, x2, y2;
};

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

// The frame's buttons that every screen places alike.
constexpr region back_button{151, 446, 171, 467};
constexpr region save_button{224, 447, 244, 467};
constexpr region help_button{392, 445, 412, 466};
constexpr region info_button{499, 445, 519, 466};
constexpr region exit_button{606, 445, 626, 466};
// The page buttons, which the menu and the reader place a pixel apart.
constexpr region menu_next_page_button{12, 448, 31, 466};
constexpr region menu_previous_page_button{80, 447, 99, 467};
constexpr region reader_next_page_button{12, 447, 31, 466};
constexpr region reader_previous_page_button{80, 448, 99, 467};

// The UI's palette entries 0..5.
enum ui_colour : int16_t {
    colour_background = 0,
    colour_text = 1,         // menu lines, help text
    colour_highlight = 2,    // the chosen menu line, marked help text, the pointer
    colour_counter = 3,      // the page counter
    colour_article = 4,      // article text; dark while a page is drawn
    colour_article_mark = 5, // marked article text; likewise
};
constexpr int ui_colour_count = 6;

// Their values, written down as 8-bit values; the DAC takes the upper six bits.
inline constexpr uint8_t ui_colours_8bit[ui_colour_count][3] = {
    {0, 0, 0}, {125, 155, 170}, {250, 235, 25}, {16, 128, 128}, {125, 155, 170}, {250, 235, 25},
};

#endif
