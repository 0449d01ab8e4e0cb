#include "platform/headless/dump.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/surface.h"

namespace headless {
namespace {

std::string write_raw(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot write " + path + ": " + std::strerror(errno);
    bool ok = std::fwrite(data, 1, size, f) == size;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) return "cannot write " + path + ": " + std::strerror(errno);
    return "";
}

std::string write_png(const std::string& path, const uint8_t* screen, const uint8_t* dac) {
    using platform::screen_height;
    using platform::screen_width;
    std::vector<uint8_t> rgb(size_t(screen_width) * screen_height * 3);
    for (size_t i = 0; i < size_t(screen_width) * screen_height; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = platform::dac_to_8bit(dac[screen[i] * 3 + c]);

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot write " + path + ": " + std::strerror(errno);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return "cannot write " + path + ": out of memory";
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return "cannot write " + path;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, screen_width, screen_height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < screen_height; ++y) png_write_row(png, &rgb[size_t(y) * screen_width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) return "cannot write " + path + ": " + std::strerror(errno);
    return "";
}

}  // namespace

std::string write_dump(const std::string& name, const uint8_t* screen, const uint8_t* dac) {
    std::string err = write_raw(name + ".idx", screen, platform::screen_bytes);
    if (err.empty()) err = write_raw(name + ".pal", dac, platform::dac_bytes);
    if (err.empty()) err = write_png(name + ".png", screen, dac);
    return err;
}

}  // namespace headless
