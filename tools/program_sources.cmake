# SPDX-License-Identifier: MIT
# The program's sources, one list for every build of it: the native targets
# (CMakeLists.txt) and the web page (web/CMakeLists.txt). Set LAPOZO_ROOT to
# the repository's folder before including this.
#   LAPOZO_PROGRAM_SOURCES   app/, screen/, views/, content/ (LAPOZO_PROGRAM_LAYERS)
#   LAPOZO_PLATFORM_SOURCES  the platform layer every backend shares
#   LAPOZO_LEAF_SOURCES      leaves of the platform that the builder uses too
#   LAPOZO_PNG_SOURCES       the PNG writer (libpng), for the native backends and the builder
# Each backend adds its own folder: platform/sdl, platform/headless, platform/web.
# The folders of program code are the ones the layers table names, so that
# what is guarded and what is checked as program code are one list.
include(${LAPOZO_ROOT}/tools/layers.cmake)
set(program_globs "")
foreach(folder ${LAPOZO_PROGRAM_LAYERS})
  list(APPEND program_globs ${LAPOZO_ROOT}/${folder}/*.cpp)
endforeach()
file(GLOB LAPOZO_PROGRAM_SOURCES CONFIGURE_DEPENDS ${program_globs})
set(LAPOZO_LEAF_SOURCES ${LAPOZO_ROOT}/platform/atomic_file.cpp ${LAPOZO_ROOT}/platform/encoding.cpp
  ${LAPOZO_ROOT}/platform/json_text.cpp ${LAPOZO_ROOT}/platform/sha256.cpp)
set(LAPOZO_PNG_SOURCES ${LAPOZO_ROOT}/platform/png_encode.cpp)
file(GLOB LAPOZO_PLATFORM_SOURCES CONFIGURE_DEPENDS ${LAPOZO_ROOT}/platform/*.cpp)
list(REMOVE_ITEM LAPOZO_PLATFORM_SOURCES ${LAPOZO_LEAF_SOURCES} ${LAPOZO_PNG_SOURCES})
