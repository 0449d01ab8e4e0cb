/*
 * Saves the current picture as three files that share one base name: raw palette indexes, raw DAC
 * values and a PNG built from both. The writers return an error text, empty on success, and the
 * first failure stops the rest, so files already written stay behind.
 */
#include "platform/headless/dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/png_encode.h"
#include "platform/surface.h"

namespace headless {
namespace {

std::string write_raw(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot write " + path + ": " + std::strerror(errno);
    bool ok = std::fwrite(data, 1, size, f) == size;
    // The file is closed even after a short write, and the close counts too: buffered bytes may
    // fail to reach the disk only here.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) return "cannot write " + path + ": " + std::strerror(errno);
    return "";
}

std::string write_png(const std::string& path, const uint8_t* screen, const uint8_t* dac) {
    uint8_t palette[platform::dac_bytes];
    for (size_t i = 0; i < platform::dac_bytes; ++i) palette[i] = platform::dac_to_8bit(dac[i]);
    std::vector<uint8_t> png = png_encode::indexed(platform::screen_width, platform::screen_height, screen, palette);
    if (png.empty()) return "cannot write " + path + ": out of memory";
    return write_raw(path, png.data(), png.size());
}

}  // namespace

std::string write_dump(const std::string& name, const uint8_t* screen, const uint8_t* dac) {
    std::string err = write_raw(name + ".idx", screen, platform::screen_bytes);
    if (err.empty()) err = write_raw(name + ".pal", dac, platform::dac_bytes);
    if (err.empty()) err = write_png(name + ".png", screen, dac);
    return err;
}

}  // namespace headless
