// lapozo-icon OUTDIR: the desktop icon, cut from the book's own screen frame.
// The morning star that ends the title bar (the book is "Hajnalcsillag")
// sits inside the frame's cyan band and blue rule, in the frame's colours,
// and each size is the same 32x32 picture enlarged by a whole factor, so
// the pixels stay as sharp as in the window. Writes OUTDIR/NxN/lapozo.png.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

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
            out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = in.pixels[size_t(y / k) * size_t(in.width) + size_t(x / k)];
    return out;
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
        for (int k : {1, 2, 4, 8}) {
            std::string size = std::to_string(side * k);
            std::string dir = out + "/" + size + "x" + size;
            ::mkdir(dir.c_str(), 0777);
            builder::write_png(dir + "/lapozo.png", enlarged(icon, k));
        }
    } catch (const std::exception& x) {
        std::fprintf(stderr, "lapozo-icon: %s\n", x.what());
        return 1;
    }
    return 0;
}
