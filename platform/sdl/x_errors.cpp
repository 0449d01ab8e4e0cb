// SPDX-License-Identifier: MIT
#include "platform/sdl/x_errors.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace sdl_backend {

namespace {

int note_error(Display*, XErrorEvent* e) {
    std::fprintf(stderr, "lapozo: the display refused a request (error %d, request %d); going on\n",
                 static_cast<int>(e->error_code), static_cast<int>(e->request_code));
    return 0;
}

}  // namespace

void note_x_errors_and_go_on() { XSetErrorHandler(note_error); }

}  // namespace sdl_backend
