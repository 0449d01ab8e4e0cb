// SPDX-License-Identifier: MIT
// A backend's header.
#include <SDL2/SDL.h>

int fixture_ticks() { return static_cast<int>(SDL_GetTicks()); }
