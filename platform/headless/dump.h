// SPDX-License-Identifier: MIT
// Screen dumps of the scripted runner.
#ifndef LAPOZO_PLATFORM_HEADLESS_DUMP_H
#define LAPOZO_PLATFORM_HEADLESS_DUMP_H

#include <cstdint>
#include <string>

namespace headless {

// Writes NAME.idx (the palette indexes, row by row), NAME.pal (the 6-bit DAC)
// and NAME.png (the colours, each 6-bit value v as v*255/63 rounded).
// Returns an empty string, or what could not be written.
std::string write_dump(const std::string& name, const uint8_t* screen, const uint8_t* dac);

// Writes NAME.txt, the screen's description (UTF-8), the same way.
std::string write_description(const std::string& name, const std::string& text);

}  // namespace headless

#endif
