// The reader's backend: text mode on the terminal, graphics in an SDL2 window.
#ifndef LAPOZO_PLATFORM_SDL_WINDOW_H
#define LAPOZO_PLATFORM_SDL_WINDOW_H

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
// folder the reader runs in; the book then stops with its own file error.
void note_missing_book(const char* name);

}  // namespace sdl_backend

#endif
