// SPDX-License-Identifier: MIT
// Screenshots of the window: the screen's palette indexes exactly as they
// are, with the palette as the window shows it, in a paletted PNG. No SDL
// here, so it is tested without a window.
#ifndef LAPOZO_PLATFORM_SDL_SCREENSHOT_H
#define LAPOZO_PLATFORM_SDL_SCREENSHOT_H

#include <cstdint>
#include <string>

namespace sdl_backend {

// Writes the 640x480 indexes and the 6-bit DAC (each value v as v*255/63
// rounded) to DIR/lapozo-NNNN.png, numbered one above the highest such name
// in DIR. An existing file is never replaced and a failed write leaves no
// file behind. Returns the path written, or an empty string with `err` set.
std::string save_screenshot(const std::string& dir, const uint8_t* screen, const uint8_t* dac, std::string& err);

}  // namespace sdl_backend

#endif
