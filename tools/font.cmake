# SPDX-License-Identifier: MIT
# The font table is made at build time from console-setup-linux's VGA16
# fonts (public domain). The checksum pins the result: a different package
# version that changes a glyph stops the build instead of changing the book.
find_package(ZLIB REQUIRED)
add_executable(lapozo-mkfont ${CMAKE_SOURCE_DIR}/tools/mkfont.cpp)
target_link_libraries(lapozo-mkfont PRIVATE ZLIB::ZLIB)
set(LAPOZO_FONT_DIR /usr/share/consolefonts CACHE PATH "Where console-setup-linux puts its fonts")
set(LAPOZO_FONT_CHECKSUM 889cec76b2fb269a CACHE STRING "Expected checksum of the font table")
add_custom_command(
  OUTPUT ${GEN}/font_table.cpp
  COMMAND lapozo-mkfont ${GEN}/font_table.cpp ${LAPOZO_FONT_CHECKSUM}
          ${LAPOZO_FONT_DIR}/FullGreek-VGA16.psf.gz ${LAPOZO_FONT_DIR}/Uni2-VGA16.psf.gz
  DEPENDS lapozo-mkfont
  COMMENT "Making the font table"
  VERBATIM)
