// SPDX-License-Identifier: MIT
// The scripted runner reaching for the window's library.
#include <SDL2/SDL.h>

unsigned fixture_ticks() { return SDL_GetTicks(); }
