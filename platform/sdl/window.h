// The reader's backend: text mode on the terminal, graphics in an SDL2 window.
#ifndef LAPOZO_PLATFORM_SDL_WINDOW_H
#define LAPOZO_PLATFORM_SDL_WINDOW_H

namespace platform {
class backend;
}

namespace sdl_backend {

// The one window backend of the process.
platform::backend& window_backend();

}  // namespace sdl_backend

#endif
