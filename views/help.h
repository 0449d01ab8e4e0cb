// SPDX-License-Identifier: MIT
#ifndef LAPOZO_VIEWS_HELP_H
#define LAPOZO_VIEWS_HELP_H

#include <cstdint>

// Draws the help page and returns the input event that closes it.
uint16_t show_help();

#endif
