# SPDX-License-Identifier: MIT
# The layers of the tree: which folders the files of each folder may
# include, besides their own. A folder not named here counts as the nearest
# one above it that is; a file in none has no place, and the check says so.
# The includes of every C++ file and the symbols of every library's objects
# are held against it (tests/backend_free.cmake).
#
# Beside the folders:
#   program     the platform as program code sees it: platform/kit.h and
#               the leaf tables key_codes.h and encoding.h; the C++ library
#               without files, the console, the process, the environment
#               and the clock (platform/program_guard.h)
#   SDL         the window's libraries: SDL2's headers and symbols
#   emscripten  the browser's: emscripten's headers and symbols
#   *           everything
#
# The program runs one way, app -> views -> screen and content -> the
# platform; the backends reach only the platform, and the mains wire
# everything together (what they define is what the platform declares for
# them to give, platform/book.h: any layer may link to that).
set(LAPOZO_LAYERS
  "app: views screen content program"
  "views: screen content program"
  "screen: program"
  "content: program"
  "platform:"
  "platform/headless: platform"
  "platform/sdl: platform SDL"
  "platform/web: platform emscripten"
  "mains: *"
  "builder: builder/art content screen platform"
  "builder/art: screen platform"
  "packaging: builder builder/art"
  "tools:"
  "bench: *"
  "tests: *")

# The four folders of program code, under platform/program_guard.h.
set(LAPOZO_PROGRAM_LAYERS app views screen content)

# Sources the build makes, by name, and the folder each counts in.
set(LAPOZO_GENERATED_LAYERS
  "font_table.cpp: screen"
  "book_data.cpp: content" "book_model.cpp: content" "book_text.cpp: content" "book_no_text.cpp: content"
  "window_icon.cpp: platform/sdl")
