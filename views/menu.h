#ifndef LAPOZO_VIEWS_MENU_H
#define LAPOZO_VIEWS_MENU_H

#include <cstdint>

// The paged list menu: the chosen line's index, or -1 for Esc.
int16_t run_menu(const char* const* lines, int16_t sel, int16_t per_page, int16_t rows, int16_t left,
                 int16_t top, int16_t last_page, int16_t fill, int16_t help);

#endif
