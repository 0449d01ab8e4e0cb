// SPDX-License-Identifier: MIT
// What the desktop tests share: a scratch folder, whole files, paletted PNGs
// read back with libpng itself, and the scripted runner in a folder.
#ifndef LAPOZO_TESTS_DESKTOP_FIXTURE_H
#define LAPOZO_TESTS_DESKTOP_FIXTURE_H

#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"

namespace desktop {

class scratch : public scratch_folder {
  public:
    scratch() : scratch_folder("desktop") {}
};

inline std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A PNG as its header says it is: for a paletted one the indexes row by row
// and the palette's colours; `fault` tells why it could not be read.
struct png_file {
    int width = 0, height = 0, colour_type = -1, bit_depth = 0;
    std::vector<uint8_t> pixels;
    std::vector<std::array<uint8_t, 3>> palette;
    std::string fault;
};

inline png_file read_png_file(const std::string& path) {
    png_file out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        out.fault = "cannot open " + path;
        return out;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        png_file bad;
        bad.fault = "libpng cannot read " + path;
        return bad;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.colour_type = png_get_color_type(png, info);
    out.bit_depth = png_get_bit_depth(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count))
        for (int i = 0; i < count; ++i) out.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    size_t row = png_get_rowbytes(png, info);
    out.pixels.resize(row * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y) png_read_row(png, &out.pixels[row * static_cast<size_t>(y)], nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return out;
}

// Runs lapozo-headless on `script` in `dir`, beside a link to the built
// book; returns its exit status.
inline int run_headless(const std::string& dir, const std::string& script) {
    std::string book = std::string(LAPOZO_BOOK_DIR) + "/lumen#3.exe";
    ::symlink(book.c_str(), (dir + "/lumen#3.exe").c_str());
    write(dir + "/script.txt", script);
    std::string cmd = "cd '" + dir + "' && '" LAPOZO_HEADLESS_EXE "' script.txt > console.out 2> runner.err";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace desktop

#endif
