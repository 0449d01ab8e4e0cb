// SPDX-License-Identifier: MIT
// Writes the screen buffer through the backends' view of the platform.
#include <cstdint>

#include "platform/surface.h"

void fixture_scribble() { const_cast<uint8_t*>(platform::screen())[0] = 1; }
