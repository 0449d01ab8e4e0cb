// SPDX-License-Identifier: MIT
#ifndef LAPOZO_VIEWS_MENU_H
#define LAPOZO_VIEWS_MENU_H

#include <cstdint>

// How a paged list menu stands: lines per page, the rows a click may choose,
// the first line's place, the number of the last page (from 0), whether the
// cells of spaces are painted (1) and whether F1 opens the help page (1).
struct menu_layout {
    int16_t per_page, rows, left, top, last_page, fill, help;
};

// The paged list menu: the chosen line's index, or -1 for Esc.
int16_t run_menu(const char* const* lines, int16_t sel, const menu_layout& layout);

#endif
