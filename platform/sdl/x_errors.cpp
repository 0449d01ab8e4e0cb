// SPDX-License-Identifier: MIT
#include "platform/sdl/x_errors.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace sdl_backend {

namespace {

// Puts a handler in place of Xlib's that prints an error and returns, silent only for BadWindow
// while this flag, set through window_closed, is true as the error arrives.
bool closed_ = false;

int note_error(Display*, XErrorEvent* e) {
    if (!worth_noting(e->error_code)) return 0;
    std::fprintf(stderr, "lapozo: the display refused a request (error %d, request %d); going on\n",
                 static_cast<int>(e->error_code), static_cast<int>(e->request_code));
    return 0;
}

}  // namespace

void note_x_errors_and_go_on() { XSetErrorHandler(note_error); }

void window_closed(bool closed) { closed_ = closed; }

bool worth_noting(int error_code) { return !(closed_ && error_code == BadWindow); }

}  // namespace sdl_backend
