// SPDX-License-Identifier: MIT
// The scripted runner calling the window's library, declared by hand.
extern "C" unsigned SDL_GetTicks();

unsigned fixture_ticks() { return SDL_GetTicks(); }
