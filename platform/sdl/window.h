// The reader's backend: text mode on the terminal, graphics in an SDL2 window.
#ifndef LAPOZO_PLATFORM_SDL_WINDOW_H
#define LAPOZO_PLATFORM_SDL_WINDOW_H

struct book_place;

namespace platform {
class backend;
class file_source;
}

namespace sdl_backend {

// The one window backend of the process.
platform::backend& window_backend();
// The local disk, with each file the book saves named on standard error.
platform::file_source& window_files();
// One sentence on standard error when the content file `name` is not in the
// folder the reader runs in (false then); the book then stops with its own
// file error.
bool note_missing_book(const char* name);

// The book opens on that page instead of at its start (start_place in
// platform/kit.h).
void open_at(const book_place& place);

}  // namespace sdl_backend

#endif
