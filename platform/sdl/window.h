// The reader's backend: text mode on the terminal, graphics in an SDL2 window.
#ifndef LAPOZO_PLATFORM_SDL_WINDOW_H
#define LAPOZO_PLATFORM_SDL_WINDOW_H

struct book_place;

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

// The book opens on that page instead of at its start (start_place in
// platform/kit.h).
void open_at(const book_place& place);

}  // namespace sdl_backend

#endif
