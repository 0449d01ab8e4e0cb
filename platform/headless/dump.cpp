// SPDX-License-Identifier: MIT
#include "platform/headless/dump.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/headless/script.h"
#include "platform/png_encode.h"
#include "platform/surface.h"

namespace headless {
namespace {

// Made whole under a temporary name beside it, then renamed over the name:
// a file, link, pipe or device there is replaced, never opened, and an
// earlier dump stays whole until the new one is complete.
std::string write_whole(const std::string& path, const uint8_t* data, size_t size) {
    if (atomic_file::write_new(path.c_str(), data, size, true) == atomic_file::placed::done) return "";
    std::string why = std::strerror(errno);
    return "cannot write " + quoted(path) + ": " + why;
}

std::string write_png(const std::string& path, const uint8_t* screen, const uint8_t* dac) {
    uint8_t palette[platform::dac_bytes];
    for (size_t i = 0; i < platform::dac_bytes; ++i) palette[i] = platform::dac_to_8bit(dac[i]);
    std::vector<uint8_t> png = png_encode::indexed(platform::screen_width, platform::screen_height, screen, palette);
    if (png.empty()) return "cannot write " + quoted(path) + ": out of memory";
    return write_whole(path, png.data(), png.size());
}

}  // namespace

std::string write_description(const std::string& name, const std::string& text) {
    return write_whole(name + ".txt", reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string write_dump(const std::string& name, const uint8_t* screen, const uint8_t* dac) {
    std::string err = write_whole(name + ".idx", screen, platform::screen_bytes);
    if (err.empty()) err = write_whole(name + ".pal", dac, platform::dac_bytes);
    if (err.empty()) err = write_png(name + ".png", screen, dac);
    return err;
}

}  // namespace headless
