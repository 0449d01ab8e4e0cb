// SPDX-License-Identifier: MIT
// The reader's backend: text mode on the terminal, graphics in an SDL2 window.
#ifndef LAPOZO_PLATFORM_SDL_WINDOW_H
#define LAPOZO_PLATFORM_SDL_WINDOW_H

#include <cstdint>
#include <string>

namespace platform {
class backend;
}

namespace sdl_backend {

// The one window backend of the process. Each file the book saves, or fails
// to save, is named on standard error, and so is a content file found wrong.
platform::backend& window_backend();
// Work for the book's own pause after the adapter's name (the only one it
// makes): step() is called until it returns false or the pause is over, and
// the pause lasts no longer for it.
void use_the_pause(bool (*step)());
// Closes what the backend holds once the program has ended (run_program has
// returned): the page read remembered, the terminal put back, the window
// remembered and closed.
void close_window();

// The book opens on that page, a contents line and a page from 1, instead
// of at its start (start_place in platform/kit.h).
void open_at(int16_t line, int16_t page);

// Reading aloud (--speak) through speech-dispatcher: F11 reads the page and
// on through the text; new screens and moved highlights are said briefly.
// False, with the reason, where there is no voice: the book then opens
// without speech.
bool speak_aloud(std::string& why);
// The key that starts and stops reading aloud: none of the book's keys,
// and neither of the window's own (Alt+Enter, F12).
inline constexpr char read_aloud_key_name[] = "F11";

// The screen shown in high contrast (--high-contrast): the UI's colours
// only, as platform/contrast.h gives them; the book's DAC, screenshots and
// layout stay as they are.
void show_in_high_contrast();

}  // namespace sdl_backend

#endif
