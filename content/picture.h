#ifndef LAPOZO_CONTENT_PICTURE_H
#define LAPOZO_CONTENT_PICTURE_H

#include <cstdint>

// Draws one PCX picture item of the content file.
void show_picture(const char* file_name, uint32_t offset, int16_t x, int16_t y, int16_t set_palette,
                  int16_t threshold, int16_t neighbour, uint16_t entry_index, int16_t centre);

#endif
