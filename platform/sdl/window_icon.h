// SPDX-License-Identifier: MIT
// The window's icon: the desktop icon's picture, drawn at build time
// (packaging/make_icon.cpp), as red, green, blue, alpha bytes row by row.
#ifndef LAPOZO_PLATFORM_SDL_WINDOW_ICON_H
#define LAPOZO_PLATFORM_SDL_WINDOW_ICON_H

#include <cstdint>

namespace sdl_backend {

extern const int window_icon_side;
extern const uint8_t window_icon_rgba[];

}  // namespace sdl_backend

#endif
