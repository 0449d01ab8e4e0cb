// SPDX-License-Identifier: MIT
// The backends' screen declared by hand instead of included.
#include <cstdint>

namespace platform {
const uint8_t* screen();
}

void fixture_scribble() { const_cast<uint8_t*>(platform::screen())[0] = 1; }
