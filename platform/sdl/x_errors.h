// SPDX-License-Identifier: MIT
// What the reader does with an error the X server reports.
#ifndef LAPOZO_PLATFORM_SDL_X_ERRORS_H
#define LAPOZO_PLATFORM_SDL_X_ERRORS_H

namespace sdl_backend {

// Xlib's default ends the process with status 1 on any error the server
// reports, and a request that names a window the server has just destroyed
// (late in closing, while the window manager still talks to it) is such an
// error: the book would end with 1 instead of its own status. This notes the
// error on stderr and goes on. It is installed before the video subsystem
// starts: SDL keeps the handler it finds as the one its own calls on to, and
// puts it back before it closes the display, which is where the last errors
// arrive (installed after, it would give way to Xlib's default there).
// Harmless where the window is not on X.
void note_x_errors_and_go_on();

// Once the reader has destroyed its window, the server's word that a request
// named a window that is no longer there (BadWindow) is expected, not news:
// it is not noted. Other errors still are.
void window_closed(bool closed);
// Whether an error with this code is noted on stderr now.
bool worth_noting(int error_code);

}  // namespace sdl_backend

#endif
