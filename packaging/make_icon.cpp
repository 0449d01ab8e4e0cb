// SPDX-License-Identifier: MIT
// lapozo-icon OUTDIR: the desktop icon, cut from the book's own screen frame.
// The morning star that ends the title bar (the book is "Hajnalcsillag")
// sits inside the frame's cyan band and blue rule, in the frame's colours,
// and each size is the same 32x32 picture enlarged by a whole factor, so
// the pixels stay as sharp as in the window; sizes between whole factors
// take the next whole factor and a smooth resize down, as the window does.
// Writes OUTDIR/NxN/lapozo.png and OUTDIR/window_icon.cpp, the window's own
// copy of the 64x64 icon.
#include <sys/stat.h>

#include <png.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "builder/art/art.h"
#include "builder/png_io.h"

namespace {

constexpr int side = 32;
// The left star of the title bar: its centre and how far its points reach,
// a little more than the star and less than the bar beside it.
constexpr double star_x = 19.5, star_y = 17.5, star_reach = 10.75;
constexpr int band_ink = 3, rule_ink = 1;

art::image icon_from(const art::image& frame) {
    art::image icon;
    icon.width = icon.height = side;
    icon.palette = frame.palette;
    icon.pixels.assign(side * side, 0);
    auto at = [&](int x, int y) -> uint8_t& { return icon.pixels[size_t(y) * side + size_t(x)]; };
    for (int i = 0; i < side; ++i)
        for (int t = 0; t < 2; ++t) {
            at(i, t) = at(i, side - 1 - t) = at(t, i) = at(side - 1 - t, i) = band_ink;
        }
    for (int i = 3; i < side - 3; ++i) at(i, 3) = at(i, side - 4) = at(3, i) = at(side - 4, i) = rule_ink;
    const int dx = static_cast<int>(star_x - side / 2.0 + 0.5), dy = static_cast<int>(star_y - side / 2.0 + 0.5);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int fx = x + dx, fy = y + dy;
            if (fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height) continue;
            if (std::hypot(fx + 0.5 - star_x, fy + 0.5 - star_y) > star_reach) continue;
            uint8_t v = frame.pixels[size_t(fy) * size_t(frame.width) + size_t(fx)];
            if (v) at(x, y) = v;
        }
    return icon;
}

art::image enlarged(const art::image& in, int k) {
    art::image out;
    out.width = in.width * k;
    out.height = in.height * k;
    out.palette = in.palette;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[size_t(y) * size_t(out.width) + size_t(x)] =
                in.pixels[size_t(y / k) * size_t(in.width) + size_t(x / k)];
    return out;
}

// Red, green, blue, alpha of every pixel, opaque.
std::vector<uint8_t> rgba_of(const art::image& in) {
    std::vector<uint8_t> out(size_t(in.width) * size_t(in.height) * 4);
    for (size_t i = 0; i < in.pixels.size(); ++i) {
        const uint8_t v = in.pixels[i];
        for (int c = 0; c < 3; ++c) out[4 * i + size_t(c)] = in.palette[3 * size_t(v) + size_t(c)];
        out[4 * i + 3] = 255;
    }
    return out;
}

// A linear resize of a square RGBA picture of side `from` down to `to`.
std::vector<uint8_t> resized(const std::vector<uint8_t>& in, int from, int to) {
    std::vector<uint8_t> out(size_t(to) * size_t(to) * 4);
    const double step = double(from) / to;
    auto axis = [&](int o, int& i0, double& t) {
        double p = (o + 0.5) * step - 0.5;
        if (p < 0) p = 0;
        i0 = static_cast<int>(p);
        if (i0 > from - 2) i0 = from - 2;
        t = p - i0;
        if (t > 1) t = 1;
    };
    for (int y = 0; y < to; ++y) {
        int y0;
        double ty;
        axis(y, y0, ty);
        for (int x = 0; x < to; ++x) {
            int x0;
            double tx;
            axis(x, x0, tx);
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int xx, int yy) {
                    return double(in[(size_t(yy) * size_t(from) + size_t(xx)) * 4 + size_t(c)]);
                };
                double top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
                double bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
                out[(size_t(y) * size_t(to) + size_t(x)) * 4 + size_t(c)] =
                    static_cast<uint8_t>(top * (1 - ty) + bottom * ty + 0.5);
            }
        }
    }
    return out;
}

void write_rgba_png(const std::string& path, const std::vector<uint8_t>& pixels, int side_px) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(side_px);
    image.height = static_cast<png_uint_32>(side_px);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr))
        throw std::runtime_error(path + ": " + image.message);
}

void write_window_icon(const std::string& path, const art::image& icon) {
    const art::image big = enlarged(icon, 2);
    const std::vector<uint8_t> px = rgba_of(big);
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) throw std::runtime_error(path + ": cannot write");
    std::fprintf(f, "// Drawn by lapozo-icon; not to be edited.\n#include \"platform/sdl/window_icon.h\"\n\n");
    std::fprintf(f, "namespace sdl_backend {\nconst int window_icon_side = %d;\nconst uint8_t window_icon_rgba[] = {",
                 big.width);
    for (size_t i = 0; i < px.size(); ++i) std::fprintf(f, "%s%u,", i % 16 ? "" : "\n", unsigned(px[i]));
    std::fprintf(f, "\n};\n}  // namespace sdl_backend\n");
    if (std::fclose(f) != 0) throw std::runtime_error(path + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lapozo-icon OUTDIR\n");
        return 2;
    }
    art::image frame;
    std::string err;
    if (!art::generate("frame", {}, "", frame, err)) {
        std::fprintf(stderr, "lapozo-icon: the frame: %s\n", err.c_str());
        return 1;
    }
    art::image icon = icon_from(frame);
    try {
        std::string out = argv[1];
        ::mkdir(out.c_str(), 0777);
        for (int n : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
            std::string size = std::to_string(n);
            std::string dir = out + "/" + size + "x" + size;
            ::mkdir(dir.c_str(), 0777);
            int k = (n + side - 1) / side;
            if (n == side * k) {
                builder::write_png(dir + "/lapozo.png", enlarged(icon, k));
            } else {
                write_rgba_png(dir + "/lapozo.png", resized(rgba_of(enlarged(icon, k)), side * k, n), n);
            }
        }
        write_window_icon(out + "/window_icon.cpp", icon);
    } catch (const std::exception& x) {
        std::fprintf(stderr, "lapozo-icon: %s\n", x.what());
        return 1;
    }
    return 0;
}
