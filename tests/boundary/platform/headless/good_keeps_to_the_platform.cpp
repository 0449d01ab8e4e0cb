// SPDX-License-Identifier: MIT
// A backend as it should be: the platform's headers, the book through
// platform/book.h.
#include <string>

#include "platform/backend.h"
#include "platform/book.h"
#include "platform/surface.h"

std::string fixture_place(int16_t line) {
    platform::feed_mouse_move(1, 2);
    return platform::address_of(line, 1, false) + platform::book_edition().title;
}
