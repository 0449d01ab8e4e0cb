// SPDX-License-Identifier: MIT
// Drawing primitives shared by the picture generators: an indexed canvas with
// its palette, shapes filled with a paint (one index, a dithered shade, a
// hatching), seeded noise and lettering in the book's own font.
//
// Coordinates are pixels, x to the right, y downwards; shapes take doubles so
// that curves come out smooth, and a pixel is inside when its centre
// (x + 0.5, y + 0.5) is. Everything outside the canvas is clipped.
#ifndef LAPOZO_BUILDER_ART_CANVAS_H
#define LAPOZO_BUILDER_ART_CANVAS_H

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "builder/art/art.h"

namespace art {

struct rgb {
    uint8_t r = 0, g = 0, b = 0;
};

struct point {
    double x = 0, y = 0;
};

// What a fill puts at (x, y): a palette index, or -1 to keep the pixel.
// An int converts to a single colour, so `fill_rect(..., 40)` works.
class paint {
public:
    paint(int index) : index_(index) {}  // NOLINT: a colour is a paint
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<int, F, int, int>>>
    paint(F f) : fn_(std::move(f)) {}  // NOLINT
    int at(int x, int y) const { return fn_ ? fn_(x, y) : index_; }

private:
    int index_ = -1;
    std::function<int(int, int)> fn_;
};

// Ordered-dither threshold of the 8x8 Bayer matrix at (x, y), in (0, 1).
double bayer(int x, int y);
// Index a, or b where t (0..1) beats the Bayer threshold: t 0 is all a, 1 all b.
int dither(int x, int y, double t, int a, int b);
// A shade t (0..1) over the ramp first..last, dithered between neighbours.
int shade(int x, int y, double t, int first, int last);

// Paints built from the above.
paint dithered(int a, int b, double t);
paint shaded(int first, int last, std::function<double(int, int)> t);
// The same without dithering: bands of flat colour, which cost far fewer
// runs than a dithered shade when the ramp is long enough to look smooth.
paint graded(int first, int last, std::function<double(int, int)> t);
int grade(double t, int first, int last);
// Engraving lines of index v at angle degrees (0 horizontal, 90 vertical),
// spacing pixels apart and width pixels wide; between them the pixel is kept.
paint hatched(int v, double angle, double spacing, double width = 1.0);
// Whether (x, y) lies on such a line.
bool on_hatch(int x, int y, double angle, double spacing, double width = 1.0);

// Deterministic noise: white noise in [0, 1) per lattice point, smooth value
// noise and its fractal sum (roughly [0, 1)) for textures.
double noise(int x, int y, uint32_t seed);
double value_noise(double x, double y, uint32_t seed);
double fractal_noise(double x, double y, uint32_t seed, int octaves = 4);

// A small seeded generator (xorshift) for scattering things.
class rng {
public:
    explicit rng(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    uint32_t next();
    double uniform();              // [0, 1)
    int range(int lo, int hi);     // lo..hi inclusive
    double range(double lo, double hi);

private:
    uint32_t s_;
};

// UTF-8 to the book's one-byte encoding; a character it lacks becomes '?'.
std::string to_book_bytes(const std::string& utf8);

class canvas {
public:
    canvas(int width, int height, int background = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Palette. Pictures keep what must be seen at 7 and above (the reader
    // draws 0..6 as their left neighbour and owns 0..5), so ramps refuse
    // a range that starts below 7; set_color is free for the frame's UI entries.
    void set_color(int index, rgb c);
    rgb color(int index) const;
    void ramp(int first, int last, rgb from, rgb to);
    // Evenly spaced stops from first to last (at least two).
    void ramp(int first, int last, const std::vector<rgb>& stops);

    // Pixels; get answers -1 outside.
    int get(int x, int y) const;
    void set(int x, int y, const paint& p);
    void fill(const paint& p);

    // Shapes. Rectangles take their inclusive corners.
    void line(double x0, double y0, double x1, double y1, const paint& p, double thickness = 1.0);
    void polyline(const std::vector<point>& pts, const paint& p, double thickness = 1.0, bool closed = false);
    void fill_rect(int x0, int y0, int x1, int y1, const paint& p);
    void rect(int x0, int y0, int x1, int y1, const paint& p, int thickness = 1);
    void fill_polygon(const std::vector<point>& pts, const paint& p);
    void polygon(const std::vector<point>& pts, const paint& p, double thickness = 1.0);
    void fill_ellipse(double cx, double cy, double rx, double ry, const paint& p);
    void ellipse(double cx, double cy, double rx, double ry, const paint& p, double thickness = 1.0);
    // An arc from angle a0 to a1 in degrees (0 to the right, 90 downwards).
    void arc(double cx, double cy, double rx, double ry, double a0, double a1, const paint& p,
             double thickness = 1.0);
    // Points of that arc, to build outlines from.
    static std::vector<point> arc_points(double cx, double cy, double rx, double ry, double a0, double a1,
                                         int steps = 48);

    // Lettering in the book's 8x16 font, each font pixel scale x scale. Text
    // is UTF-8. Returns the width drawn.
    static int text_width(const std::string& utf8, int scale = 1);
    int text(int x, int y, const std::string& utf8, const paint& ink, int scale = 1);
    int text_centered(int cx, int y, const std::string& utf8, const paint& ink, int scale = 1);
    // Large lettering with the steps of the enlarged glyphs smoothed into
    // diagonals (scale 2, 3, 4, 6 or 8; others fall back to plain blocks).
    int text_smooth(int x, int y, const std::string& utf8, const paint& ink, int scale);
    int text_smooth_centered(int cx, int y, const std::string& utf8, const paint& ink, int scale);
    // The same set close, each letter as wide as it is: for titles, where
    // the fixed cells would leave holes around narrow letters.
    static int text_set_width(const std::string& utf8, int scale);
    int text_set_centered(int cx, int y, const std::string& utf8, const paint& ink, int scale);

    // The finished picture; the width must be even.
    image to_image() const;

private:
    int smooth_line(int x, int y, const std::string& utf8, const paint& ink, int scale, bool close);
    int width_, height_;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> palette_;
};

// Bytes of the picture's tightest run-length coding, header and palette
// included: the smallest item it can be stored in.
size_t natural_size(const image& img);
// The largest: every pixel a run of its own.
size_t largest_size(const image& img);

}  // namespace art

#endif
