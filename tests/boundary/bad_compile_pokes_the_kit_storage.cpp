// SPDX-License-Identifier: MIT
// Writes the screen behind the pixel operations' back.
#include "platform/kit.h"

void fixture_scribble() { kit_detail::screen[0] = 1; }
