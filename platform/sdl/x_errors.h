// What the reader does with an error the X server reports.
#ifndef LAPOZO_PLATFORM_SDL_X_ERRORS_H
#define LAPOZO_PLATFORM_SDL_X_ERRORS_H

namespace sdl_backend {

// Xlib's default ends the process with status 1 on any error the server
// reports, and a request that names a window the server has just destroyed
// (late in closing, while the window manager still talks to it) is such an
// error: the book would end with 1 instead of its own status. Installed after
// the video subsystem starts, this notes the error on stderr and goes on.
void note_x_errors_and_go_on();

}  // namespace sdl_backend

#endif
