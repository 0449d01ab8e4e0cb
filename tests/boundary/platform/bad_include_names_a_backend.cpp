// SPDX-License-Identifier: MIT
// The platform every backend shares reaching into one of them.
#include "platform/sdl/window.h"

void fixture_open() { sdl_backend::open_at(0, 1); }
