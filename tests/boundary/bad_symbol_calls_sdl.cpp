// SPDX-License-Identifier: MIT
// A backend's library called without its header.
extern "C" int SDL_Init(unsigned flags);

int fixture_start() { return SDL_Init(0); }
