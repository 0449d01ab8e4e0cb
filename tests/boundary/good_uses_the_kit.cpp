// SPDX-License-Identifier: MIT
// Program code as it should be: files and pixels through platform/kit.h.
#include <cstring>
#include <string>

#include "platform/encoding.h"
#include "platform/key_codes.h"
#include "platform/kit.h"

uint32_t fixture_read(const char* name, uint8_t* out) {
    int16_t f = file_open(name);
    uint32_t got = file_seek(f, 10) ? file_read(f, out, 16) : 0;
    file_close(f);
    std::string s(name);
    put_pixel(1, static_cast<int16_t>(s.size()), 0, 0);
    std::memset(out + got, 0, 16 - got);
    return got + key_esc;
}
