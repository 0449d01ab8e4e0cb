// SPDX-License-Identifier: MIT
// The last page read, per edition, kept between runs for `lapozo
// --continue`: a small text file of "HASH ADDRESS" lines under the user's
// state folder, the newest first. No SDL here, so it is tested without a
// window.
#ifndef LAPOZO_PLATFORM_SDL_READING_PLACES_H
#define LAPOZO_PLATFORM_SDL_READING_PLACES_H

#include <string>
#include <vector>

#include "platform/sdl/window_state.h"

namespace sdl_backend {

struct reading_place_entry {
    std::string hash;     // the edition: 12 hex digits
    std::string address;  // its last page read, unqualified ("42/3")
};

// $XDG_STATE_HOME/lapozo/places, or ~/.local/state/lapozo/places where that
// is unset or relative; empty when there is no home either.
std::string reading_places_path();

// `damaged` (why) for anything but a file of such lines; entries untouched then.
read_status read_reading_places(const std::string& path, std::vector<reading_place_entry>& entries,
                                std::string& why);

// The edition's place becomes the first line; other editions' stay behind
// it (a few of them). The file is written whole through a new file put in
// its place, never through a link; false with the reason when it cannot be.
bool remember_reading_place(const std::string& path, const std::string& hash, const std::string& address,
                            std::string& why);

// The edition of the content file `name` in the current folder: the first 12
// hex digits of its SHA-256; empty (why) when it cannot be read.
std::string edition_of_file(const char* name, std::string& why);

// What `lapozo --continue` opens: the address remembered for the content
// file in this folder, or empty with the one sentence that says why there
// is none.
std::string place_to_continue(const std::string& path, const char* content_file, const std::string& built_edition,
                              std::string& why);

}  // namespace sdl_backend

#endif
