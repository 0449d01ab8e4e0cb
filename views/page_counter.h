// SPDX-License-Identifier: MIT
// The page counter at the bottom centre: "current/total" in colour 3.
#ifndef LAPOZO_VIEWS_PAGE_COUNTER_H
#define LAPOZO_VIEWS_PAGE_COUNTER_H

#include <cstdint>

// The slash and the total, from x = 324.
void draw_page_total(int32_t total);
// The current number, right-aligned to end at x = 315, over a cleared cell.
void draw_page_number(int32_t number);
// Blanks the whole counter area.
void clear_page_counter();

#endif
