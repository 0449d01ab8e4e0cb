// SPDX-License-Identifier: MIT
// What each screen of the book says, told to the platform once the screen
// is drawn (describe_screen in platform/kit.h): the words come from the
// edition's model, the labels of the frame's buttons as the help page
// names their keys. Nothing here draws or waits, and nothing is put
// together where the platform does not listen (descriptions_wanted).
#ifndef LAPOZO_VIEWS_DESCRIBE_H
#define LAPOZO_VIEWS_DESCRIBE_H

#include <cstdint>

// The credits pages: 1 the picture, 2 the introduction.
void describe_credits(int16_t page);
// A page of the paged list menu (the contents): its lines from
// page_lines, `row` the highlighted one. With change_selection only the
// highlight moved, and the lines told with the page before are told again.
void describe_menu(const char* const* page_lines, int16_t per_page, int16_t page, int16_t pages, int16_t row,
                   uint8_t change);
// A page (from 0) of the article reader: of contents line `line`'s text,
// or of the info text (line -1).
void describe_reader_page(const uint8_t* text, int16_t line, int16_t page, int16_t pages);
// The picture of contents line `line`.
void describe_picture(int16_t line);
void describe_help();
void describe_exit();

#endif
