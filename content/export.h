// SPDX-License-Identifier: MIT
#ifndef LAPOZO_CONTENT_EXPORT_H
#define LAPOZO_CONTENT_EXPORT_H

#include <cstdint>

extern int16_t picture_counter;
extern int16_t text_counter;
// The text buffer whose item could not all be read from the content file,
// or nullptr: saving it is refused, never written with blanks for the bytes
// that were not there. The main loop sets it as it loads an item.
extern const uint8_t* unreadable_text;

// The number that follows the highest export file matching the pattern.
int16_t scan_export_number(const char* pattern, const char* default_name);
void save_picture(int16_t k, uint32_t offset);
void save_article(const uint8_t* text, uint16_t length);

#endif
