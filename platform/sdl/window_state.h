// SPDX-License-Identifier: MIT
// The window's size, place and fullscreen state, kept between runs in a
// small text file under the user's configuration folder. No SDL here, so it
// is tested without a window.
#ifndef LAPOZO_PLATFORM_SDL_WINDOW_STATE_H
#define LAPOZO_PLATFORM_SDL_WINDOW_STATE_H

#include <string>
#include <vector>

namespace sdl_backend {

struct window_state {
    int width = 0, height = 0;  // outside fullscreen
    int x = 0, y = 0;
    bool fullscreen = false;
};

// $XDG_CONFIG_HOME/lapozo/window, or ~/.config/lapozo/window where that is
// unset or relative; empty when there is no home either.
std::string window_state_path();
// The file `name` of the reader's folder under the XDG base folder that
// variable `xdg` names when it is absolute, else under ~/`home_default`;
// empty when there is no home either.
std::string user_file_path(const char* xdg, const char* home_default, const char* name);

enum class read_status { missing, read, damaged };
// The whole of a plain file of at most `largest` bytes; `damaged` (with the
// reason) for anything else, a folder, a pipe or a larger file among them.
read_status read_small_file(const std::string& path, size_t largest, std::string& text, std::string& why);
// `damaged` (with the reason in `why`) for anything but a complete file
// of sensible values; `s` is then left alone.
read_status read_window_state(const std::string& path, window_state& s, std::string& why);

// The words of each line of such a file that has any, a '#' and what
// follows it left out, with the line's number from 1.
struct line_of_words {
    int number;
    std::vector<std::string> words;
};
std::vector<line_of_words> words_by_line(const std::string& text);

// Makes the folder a file's path names, and those above it, where missing
// (0700); whether it is a folder now. False for a path in no folder of its
// own (a bare name, a file of the root).
bool make_folders_for(const std::string& path);

// Writes the file whole or not at all (a new file renamed over the old
// one), making its folders as needed.
bool write_window_state(const std::string& path, const window_state& s, std::string& why);

}  // namespace sdl_backend

#endif
