// SPDX-License-Identifier: MIT
// The content's routines reaching into the screen's.
#include "screen/palette.h"

void fixture_hide() { black_picture_palette(); }
