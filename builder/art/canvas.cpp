// SPDX-License-Identifier: MIT
#include "builder/art/canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/encoding.h"
#include "screen/text.h"
#include "screen/ui.h"

namespace art {

namespace {

constexpr double pi = 3.14159265358979323846;

const uint8_t bayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

// Unsigned arithmetic wraps by definition, so the same cell and seed give the same value on every
// run. The textures built on it change if any constant or step here does.
uint32_t hash3(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Next code point of a UTF-8 string; malformed bytes come out one by one as
// U+FFFD so that lettering never stops half-way.
uint32_t next_code_point(const std::string& s, size_t& i) {
    // Reads s[i] unchecked, so i must be below s.size(). At least one byte is consumed on each
    // call, which is what ends the caller's loop.
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // The lead byte gives the number of bytes to follow; 0x80..0xBF cannot lead and gives -1. The
    // mask then keeps the lead's payload bits: 0xC3 0xA9 starts as 3 and becomes 3 << 6 | 0x29 =
    // 0xE9.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed: it is read again as the start of the
        // next code point.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// Clamped before rounding, so the result fits a byte and ramp's casts lose nothing.
int clamp_index(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

// The added half keeps thresholds strictly between 0 and 1, from 0.5/64 to 63.5/64, so in dither t
// = 0 gives a everywhere and t = 1 gives b everywhere. The & 7 repeats the table every 8 pixels,
// for negative coordinates too.
double bayer(int x, int y) { return (bayer8[y & 7][x & 7] + 0.5) / 64.0; }

int dither(int x, int y, double t, int a, int b) { return t > bayer(x, y) ? b : a; }

// Mixes the two ramp entries nearest to t. With 20..23 and t = 0.5, pos is 1.5, so half the pixels
// of each 8 x 8 tile get 21 and half 22. A ramp of one index gives that index.
int shade(int x, int y, double t, int first, int last) {
    t = std::clamp(t, 0.0, 1.0);
    const double pos = t * (last - first);
    const int low = static_cast<int>(std::floor(pos));
    if (low >= last - first) return last;
    return dither(x, y, pos - low, first + low, first + low + 1);
}

paint dithered(int a, int b, double t) {
    return paint([=](int x, int y) { return dither(x, y, t, a, b); });
}

// The lambda holds its own copy of t, so the paint can outlive this call, but anything t captured
// by reference must live as long as the paint.
paint shaded(int first, int last, std::function<double(int, int)> t) {
    return paint([=](int x, int y) { return shade(x, y, t(x, y), first, last); });
}

// The nearest entry with no dithering: 20..23 at t = 0.5 gives 22 on every pixel, where shade
// would mix 21 and 22. The two end entries each cover half as much of t as an inner one.
int grade(double t, int first, int last) {
    t = std::clamp(t, 0.0, 1.0);
    return first + static_cast<int>(std::lround(t * (last - first)));
}

paint graded(int first, int last, std::function<double(int, int)> t) {
    return paint([=](int x, int y) { return grade(t(x, y), first, last); });
}

// The angle is in degrees and y grows downwards: 0 gives level lines, 90 upright ones, 45 lines
// falling to the right.
bool on_hatch(int x, int y, double angle, double spacing, double width) {
    const double a = angle * pi / 180.0;
    // Distance along the lines' normal; the lines sit where it is a multiple of spacing.
    const double d = (x + 0.5) * std::sin(a) - (y + 0.5) * std::cos(a);
    // fmod keeps the sign of d. With spacing 6, d = -2 leaves -2, which becomes 4; unshifted,
    // every negative remainder would count as below width and fill that side solid.
    double m = std::fmod(d, spacing);
    if (m < 0) m += spacing;
    return m < width;
}

// Between the lines the paint answers -1, which canvas::set skips, so whatever was drawn there
// before shows through.
paint hatched(int v, double angle, double spacing, double width) {
    return paint([=](int x, int y) { return on_hatch(x, y, angle, spacing, width) ? v : -1; });
}

// The top 24 bits over 2^24, which a double holds exactly: at least 0 and always below 1.
double noise(int x, int y, uint32_t seed) { return (hash3(x, y, seed) >> 8) / 16777216.0; }

// Blends the random values at the four corners of the unit cell around (x, y). floor, unlike a
// plain cast, also picks the right cell for negative coordinates.
double value_noise(double x, double y, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    // The weights have zero slope at 0 and 1, so no creases show along cell borders: fx = 0.25
    // becomes 0.0625 * 2.5 = 0.15625.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = noise(x0, y0, seed), b = noise(x0 + 1, y0, seed);
    const double c = noise(x0, y0 + 1, seed), d = noise(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Each octave doubles the frequency and halves the weight. Dividing by the weights' sum, 0.875 for
// three octaves, keeps the result in the range of a single one. octaves must be at least 1, or
// this divides zero by zero.
double fractal_noise(double x, double y, uint32_t seed, int octaves) {
    double sum = 0, amp = 0.5, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // A seed of its own for each octave; with a shared one, all octaves would have the same
        // value at the origin and reinforce each other there.
        sum += amp * value_noise(x, y, seed + 101u * static_cast<uint32_t>(o));
        total += amp;
        x *= 2;
        y *= 2;
        amp *= 0.5;
    }
    return sum / total;
}

// A xorshift generator: the sequence depends on the state alone, so equal seeds repeat it. A state
// of 0 would stay 0 forever, so s_ must never be 0.
uint32_t rng::next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
}

double rng::uniform() { return (next() >> 8) / 16777216.0; }

// Both ends are included: range(1, 6) adds a remainder of 0..5 to 1. hi must not be below lo; at
// lo - 1 the divisor would be 0.
int rng::range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }

double rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

// Each code point yields exactly one byte, '?' where the book's character set has none. The text
// methods rely on it to count cells by the size of the result.
std::string to_book_bytes(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const int b = unicode_to_byte(next_code_point(utf8, i));
        out.push_back(static_cast<char>(b < 0 ? '?' : b));
    }
    return out;
}

canvas::canvas(int width, int height, int background)
    : width_(width), height_(height), palette_(768, 0) {
    // Checked before the buffer is sized, since a negative product would turn into a huge size_t.
    if (width <= 0 || height <= 0) throw std::invalid_argument("canvas size must be positive");
    pixels_.assign(static_cast<size_t>(width) * height, static_cast<uint8_t>(background));
}

// Takes any index of the palette, while ramp refuses those below first_picture_pixel. Entries
// never set stay black.
void canvas::set_color(int index, rgb c) {
    if (index < 0 || index > 255) throw std::out_of_range("palette index out of range");
    palette_[3 * index] = c.r;
    palette_[3 * index + 1] = c.g;
    palette_[3 * index + 2] = c.b;
}

rgb canvas::color(int index) const {
    if (index < 0 || index > 255) throw std::out_of_range("palette index out of range");
    return {palette_[3 * index], palette_[3 * index + 1], palette_[3 * index + 2]};
}

void canvas::ramp(int first, int last, rgb from, rgb to) { ramp(first, last, std::vector<rgb>{from, to}); }

// Spreads the stops evenly over first..last, both included. Three stops over five entries: the
// second entry has pos 0.25 * 2 = 0.5, halfway between stops 0 and 1; the third is stop 1 exactly.
void canvas::ramp(int first, int last, const std::vector<rgb>& stops) {
    if (first < first_picture_pixel || last > 255 || first > last)
        throw std::out_of_range("ramps lie within " + std::to_string(first_picture_pixel) + "..255");
    if (stops.size() < 2) throw std::invalid_argument("a ramp needs two colours");
    const int n = last - first;
    for (int k = 0; k <= n; ++k) {
        const double pos = n == 0 ? 0 : static_cast<double>(k) / n * (stops.size() - 1);
        // For the last entry pos is stops.size() - 1, which has no stop after it. The cap makes it
        // the end of the last pair, with f = 1. The check for two stops above keeps the
        // subtraction from wrapping.
        const size_t s = std::min(static_cast<size_t>(pos), stops.size() - 2);
        const double f = pos - s;
        const rgb a = stops[s], b = stops[s + 1];
        set_color(first + k, {static_cast<uint8_t>(clamp_index(a.r + (b.r - a.r) * f)),
                              static_cast<uint8_t>(clamp_index(a.g + (b.g - a.g) * f)),
                              static_cast<uint8_t>(clamp_index(a.b + (b.b - a.b) * f))});
    }
}

// Outside the canvas the answer is -1, which no pixel can hold, so callers may probe past the
// edges.
int canvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

// The drawing methods all write through here, so clipping and skipped values are settled in one
// place. The paint is asked by canvas position, not by position in the shape, so dither and hatch
// patterns run on unbroken from one shape to the next.
void canvas::set(int x, int y, const paint& p) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const int v = p.at(x, y);
    if (v >= 0 && v <= 255) pixels_[static_cast<size_t>(y) * width_ + x] = static_cast<uint8_t>(v);
}

void canvas::fill(const paint& p) { fill_rect(0, 0, width_ - 1, height_ - 1, p); }

void canvas::line(double x0, double y0, double x1, double y1, const paint& p, double thickness) {
    if (thickness <= 1.0) {
        // A hair line: one pixel per step along its longer axis.
        const double dx = x1 - x0, dy = y1 - y0;
        // At least one step, so that the divisions below are defined when both ends coincide. Both
        // ends are drawn: (0,0) to (10,4) takes 10 steps and sets 11 pixels.
        const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
        for (int i = 0; i <= steps; ++i)
            set(static_cast<int>(std::floor(x0 + dx * i / steps)), static_cast<int>(std::floor(y0 + dy * i / steps)),
                p);
        return;
    }
    // Every pixel whose centre lies within half the thickness of the segment:
    // round ends, so that polylines join without gaps.
    const double r = thickness / 2.0;
    // Only the segment's bounding box, widened by the radius and a pixel to spare, is tested, and
    // the loops cut it to the canvas.
    const int xa = static_cast<int>(std::floor(std::min(x0, x1) - r - 1));
    const int xb = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
    const int ya = static_cast<int>(std::floor(std::min(y0, y1) - r - 1));
    const int yb = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = std::max(ya, 0); y <= std::min(yb, height_ - 1); ++y)
        for (int x = std::max(xa, 0); x <= std::min(xb, width_ - 1); ++x) {
            const double px = x + 0.5 - x0, py = y + 0.5 - y0;
            // How far along the segment the point nearest to this pixel centre lies, 0 at one end
            // and 1 at the other. The clamp makes the round ends; a segment of no length becomes a
            // dot.
            const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
            const double ex = px - t * dx, ey = py - t * dy;
            if (ex * ex + ey * ey <= r * r) set(x, y, p);
        }
}

void canvas::polyline(const std::vector<point>& pts, const paint& p, double thickness, bool closed) {
    // Written as i + 1 < size because size() - 1 would wrap on an empty list.
    for (size_t i = 0; i + 1 < pts.size(); ++i) line(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, p, thickness);
    // Two points are not closed, since the way back would only repeat the same segment.
    if (closed && pts.size() > 2) line(pts.back().x, pts.back().y, pts[0].x, pts[0].y, p, thickness);
}

// Corners may come in any order and both are included: equal corners paint one pixel. Clipping
// comes before the loops, so a huge rectangle costs no more than the canvas.
void canvas::fill_rect(int x0, int y0, int x1, int y1, const paint& p) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) set(x, y, p);
}

void canvas::rect(int x0, int y0, int x1, int y1, const paint& p, int thickness) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // The frame grows inwards from the given corners: thickness 3 makes t = 2, so the top strip
    // covers rows y0 to y0 + 2.
    const int t = std::max(thickness, 1) - 1;
    fill_rect(x0, y0, x1, y0 + t, p);
    fill_rect(x0, y1 - t, x1, y1, p);
    fill_rect(x0, y0, x0 + t, y1, p);
    fill_rect(x1 - t, y0, x1, y1, p);
}

// Scans each row through its pixel centres and fills between alternate crossings (the even-odd
// rule), so where an outline overlaps itself there can be holes.
void canvas::fill_polygon(const std::vector<point>& pts, const paint& p) {
    if (pts.size() < 3) return;
    double ymin = pts[0].y, ymax = pts[0].y;
    for (const point& q : pts) ymin = std::min(ymin, q.y), ymax = std::max(ymax, q.y);
    std::vector<double> xs;
    for (int y = std::max(static_cast<int>(std::floor(ymin)), 0); y <= std::min(static_cast<int>(ymax), height_ - 1);
         ++y) {
        const double sy = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            const point a = pts[i], b = pts[(i + 1) % pts.size()];
            // One end of an edge counts and the other does not, so a vertex exactly on the scan
            // line is not counted twice where the outline passes through it. Level edges never
            // match, which also keeps the division below from dividing by zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // A pixel belongs to the span if its centre is at or after the left crossing and
            // before the right one: 2.0 to 5.0 fills pixels 2, 3 and 4. Polygons that share an
            // edge therefore neither overlap nor leave a gap.
            const int xa = static_cast<int>(std::ceil(xs[k] - 0.5));
            const int xb = static_cast<int>(std::ceil(xs[k + 1] - 0.5)) - 1;
            for (int x = std::max(xa, 0); x <= std::min(xb, width_ - 1); ++x) set(x, y, p);
        }
    }
}

void canvas::polygon(const std::vector<point>& pts, const paint& p, double thickness) {
    polyline(pts, p, thickness, true);
}

void canvas::fill_ellipse(double cx, double cy, double rx, double ry, const paint& p) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = std::max(static_cast<int>(std::floor(cy - ry)), 0);
         y <= std::min(static_cast<int>(std::ceil(cy + ry)), height_ - 1); ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        // The row range is rounded outwards, so a first or last row may have its centre outside
        // the ellipse, where the square root would be of a negative number.
        if (dy * dy > 1) continue;
        const double half = rx * std::sqrt(1 - dy * dy);
        // Both ends are pixels whose centres lie inside: cx = 10 with half = 3 gives 7 to 12, six
        // pixels.
        const int xa = static_cast<int>(std::ceil(cx - half - 0.5));
        const int xb = static_cast<int>(std::floor(cx + half - 0.5));
        for (int x = std::max(xa, 0); x <= std::min(xb, width_ - 1); ++x) set(x, y, p);
    }
}

void canvas::ellipse(double cx, double cy, double rx, double ry, const paint& p, double thickness) {
    // A ring between two ellipses, thickness apart; hair lines fall back to
    // segments so they never break up on the steep parts.
    if (thickness <= 1.0) {
        // The number of segments follows the size, with 24 as the least: radii of 40 give 120.
        polyline(arc_points(cx, cy, rx, ry, 0, 360, std::max(24, static_cast<int>((rx + ry) * 1.5))), p, 1.0);
        return;
    }
    // The ring straddles the given outline, half its thickness outside and half inside.
    const double h = thickness / 2.0;
    const double ox = rx + h, oy = ry + h, ix = rx - h, iy = ry - h;
    for (int y = std::max(static_cast<int>(std::floor(cy - oy)), 0);
         y <= std::min(static_cast<int>(std::ceil(cy + oy)), height_ - 1); ++y)
        for (int x = std::max(static_cast<int>(std::floor(cx - ox)), 0);
             x <= std::min(static_cast<int>(std::ceil(cx + ox)), width_ - 1); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const bool in_outer = (dx * dx) / (ox * ox) + (dy * dy) / (oy * oy) <= 1;
            // When the thickness uses up a radius there is no inner ellipse; the sign test avoids
            // dividing by zero and the shape is filled solid.
            const bool in_inner = ix > 0 && iy > 0 && (dx * dx) / (ix * ix) + (dy * dy) / (iy * iy) < 1;
            if (in_outer && !in_inner) set(x, y, p);
        }
}

// Angles are in degrees from the right, and with y downwards they grow clockwise: 90 is the
// bottom. The list has steps + 1 points, so a full turn ends where it began and ellipse need not
// close its polyline.
std::vector<point> canvas::arc_points(double cx, double cy, double rx, double ry, double a0, double a1, int steps) {
    std::vector<point> pts;
    steps = std::max(steps, 2);
    for (int i = 0; i <= steps; ++i) {
        const double a = (a0 + (a1 - a0) * i / steps) * pi / 180.0;
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return pts;
}

void canvas::arc(double cx, double cy, double rx, double ry, double a0, double a1, const paint& p,
                 double thickness) {
    // Segments in proportion to the sweep: radii of 40 over 90 degrees give 40. fabs lets an arc
    // run backwards.
    const int steps = std::max(8, static_cast<int>((rx + ry) * std::fabs(a1 - a0) / 180.0));
    polyline(arc_points(cx, cy, rx, ry, a0, a1, steps), p, thickness);
}

// Counts the converted bytes, not the UTF-8 ones, so an accented letter takes one cell of 8
// columns like any other.
int canvas::text_width(const std::string& utf8, int scale) {
    return static_cast<int>(to_book_bytes(utf8).size()) * 8 * scale;
}

int canvas::text(int x, int y, const std::string& utf8, const paint& ink, int scale) {
    const std::string bytes = to_book_bytes(utf8);
    scale = std::max(scale, 1);
    int cx = x;
    for (const char ch : bytes) {
        // Sixteen bytes per glyph, one for each row, with the leftmost pixel in the high bit. The
        // cast matters where char is signed: codes above 127 would otherwise index before the
        // table.
        const uint8_t* glyph = font_table + 16 * static_cast<unsigned char>(ch);
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyph[row] & (0x80 >> col))
                    fill_rect(cx + col * scale, y + row * scale, cx + col * scale + scale - 1,
                              y + row * scale + scale - 1, ink);
        cx += 8 * scale;
    }
    return cx - x;
}

int canvas::text_centered(int cx, int y, const std::string& utf8, const paint& ink, int scale) {
    return text(cx - text_width(utf8, scale) / 2, y, utf8, ink, scale);
}

namespace {

// One step of the pixel-art enlargers: each pixel of the mask becomes an
// n x n block (n 2 or 3) whose corners follow a diagonal edge of its neighbours.
std::vector<uint8_t> enlarge(const std::vector<uint8_t>& m, int w, int h, int n) {
    // Beyond the mask everything reads as blank, so the border pixels need no case of their own.
    auto at = [&](int x, int y) -> uint8_t { return x < 0 || y < 0 || x >= w || y >= h ? 0 : m[y * w + x]; };
    const int W = w * n;
    std::vector<uint8_t> out(static_cast<size_t>(W) * h * n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The neighbours by rows: a b c, d e f, g hh i, with e the pixel itself.
            const uint8_t a = at(x - 1, y - 1), b = at(x, y - 1), c = at(x + 1, y - 1), d = at(x - 1, y), e = at(x, y),
                          f = at(x + 1, y), g = at(x - 1, y + 1), hh = at(x, y + 1), i = at(x + 1, y + 1);
            uint8_t o[9];
            for (uint8_t& v : o) v = e;
            if (n == 2) {
                // Corners change only where both opposite pairs differ, so straight strokes and
                // flat areas keep their shape. A blank e with ink above and to the left, and
                // blanks right and below, gets o[0] inked: a quarter block that softens the step.
                if (b != hh && d != f) {
                    o[0] = d == b ? d : e;
                    o[1] = b == f ? f : e;
                    o[2] = d == hh ? d : e;
                    o[3] = hh == f ? f : e;
                }
                for (int k = 0; k < 4; ++k) out[(y * 2 + k / 2) * W + x * 2 + k % 2] = o[k];
            } else {
                if (b != hh && d != f) {
                    o[0] = d == b ? d : e;
                    // A middle cell of a side follows an adjoining corner only if the diagonal
                    // neighbour at the side's other end differs from e. o[4], the centre, keeps e.
                    o[1] = (d == b && e != c) || (b == f && e != a) ? b : e;
                    o[2] = b == f ? f : e;
                    o[3] = (d == b && e != g) || (d == hh && e != a) ? d : e;
                    o[5] = (b == f && e != i) || (hh == f && e != c) ? f : e;
                    o[6] = d == hh ? d : e;
                    o[7] = (d == hh && e != i) || (hh == f && e != g) ? hh : e;
                    o[8] = hh == f ? f : e;
                }
                for (int k = 0; k < 9; ++k) out[(y * 3 + k / 3) * W + x * 3 + k % 3] = o[k];
            }
        }
    return out;
}

}  // namespace

namespace {

// The line as one mask of font pixels. Set close, each glyph moves left
// until it comes within one column of the letters before it in the rows
// it inks (and the rows next to them), a space takes a half cell: the fixed
// cell leaves holes around narrow letters that show in large titles.
std::vector<uint8_t> line_mask(const std::string& bytes, bool close, int& w) {
    // Each glyph's starting column. Close setting places the glyphs in a first pass; the mask is
    // drawn in a second, once the width is known.
    std::vector<int> at(bytes.size(), 0);
    w = static_cast<int>(bytes.size()) * 8;
    if (close) {
        int right[16];  // the line's rightmost inked column in each row, so far
        std::fill(right, right + 16, -1000);
        int end = 0, after_space = 0, last = -1000;
        for (size_t k = 0; k < bytes.size(); ++k) {
            const uint8_t* glyph = font_table + 16 * static_cast<unsigned char>(bytes[k]);
            // Blank rows keep left at 1000, and a glyph with no ink at all keeps first at 8, one
            // past the last column.
            int left[16], first = 8;
            for (int row = 0; row < 16; ++row) {
                left[row] = 1000;
                for (int col = 7; col >= 0; --col)
                    if (glyph[row] & (0x80 >> col)) left[row] = col;
                first = std::min(first, left[row]);
            }
            if (first == 8) {  // a space, or a glyph with no ink
                // Four blank columns after the ink so far. end does not move, so several spaces in
                // a row count as one, and spaces at the end of a line add no width.
                after_space = end + 4;
                continue;
            }
            // as far left as the rows allow, never before a space's end or
            // the letter before's start
            int x = after_space - first;
            for (int row = 0; row < 16; ++row) {
                if (left[row] == 1000) continue;
                // a descender may reach under the letter before, as in "aj"
                const bool below = row > 11;
                // The 2 leaves one blank column: ink ending at column 6 and a glyph whose row
                // starts at 1 give x = 7, so its ink begins at 8. Rows 0..11 and 12..15 are
                // compared only among themselves.
                for (int r = std::max(below ? 12 : 0, row - 1); r <= std::min(below ? 15 : 11, row + 1); ++r)
                    x = std::max(x, right[r] + 2 - left[row]);
            }
            // Every inked letter starts at least two columns after the one before, even if their
            // rows never meet, so letters cannot pile up or change order.
            x = std::max(x, last + 2);
            at[k] = last = x;
            for (int row = 0; row < 16; ++row)
                for (int col = 0; col < 8; ++col)
                    if (glyph[row] & (0x80 >> col)) {
                        right[row] = std::max(right[row], x + col);
                        end = std::max(end, x + col + 1);
                    }
        }
        w = end;
    } else {
        for (size_t k = 0; k < bytes.size(); ++k) at[k] = static_cast<int>(k) * 8;
    }
    std::vector<uint8_t> mask(static_cast<size_t>(std::max(w, 0)) * 16);
    for (size_t k = 0; k < bytes.size(); ++k) {
        const uint8_t* glyph = font_table + 16 * static_cast<unsigned char>(bytes[k]);
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 8; ++col) {
                // A first glyph with blank columns on its left may start at a negative column; its
                // ink still begins at 0 or later.
                const int x = at[k] + col;
                if ((glyph[row] & (0x80 >> col)) && x >= 0 && x < w) mask[row * w + x] = 1;
            }
    }
    return mask;
}

}  // namespace

int canvas::text_smooth(int x, int y, const std::string& utf8, const paint& ink, int scale) {
    // The fixed cells are kept, so text_width holds for this line too, as text_smooth_centered
    // relies on.
    return smooth_line(x, y, utf8, ink, scale, false);
}

int canvas::text_set_width(const std::string& utf8, int scale) {
    int w = 0;
    // Lays the line out just to learn its width; the mask itself is dropped.
    line_mask(to_book_bytes(utf8), true, w);
    return w * scale;
}

int canvas::text_set_centered(int cx, int y, const std::string& utf8, const paint& ink, int scale) {
    return smooth_line(cx - text_set_width(utf8, scale) / 2, y, utf8, ink, scale, true);
}

int canvas::smooth_line(int x, int y, const std::string& utf8, const paint& ink, int scale, bool close) {
    std::vector<int> steps;
    // Splits the scale into enlargements by 2 and 3: 6 gives 2 then 3. A scale of 10 gives 2 and
    // is left with 5, so a close-set line drops the steps gathered and is drawn in plain blocks,
    // while a fixed one goes to text.
    for (int s = scale; s > 1;) {
        if (s % 2 == 0) steps.push_back(2), s /= 2;
        else if (s % 3 == 0) steps.push_back(3), s /= 3;
        else if (!close) return text(x, y, utf8, ink, scale);
        else steps.clear(), s = 1;
    }
    const std::string bytes = to_book_bytes(utf8);
    int w = 0, h = 16;
    // The whole line at once, so that neighbouring letters join the same way.
    std::vector<uint8_t> mask = line_mask(bytes, close, w);
    if (w == 0) return 0;
    for (int n : steps) {
        mask = enlarge(mask, w, h, n);
        w *= n;
        h *= n;
    }
    const int k = close && steps.empty() ? scale : 1;  // a scale the smoothing cannot take: plain blocks
    for (int j = 0; j < h * k; ++j)
        for (int i = 0; i < w * k; ++i)
            if (mask[(j / k) * w + i / k]) set(x + i, y + j, ink);
    // Either way this is the mask's first width times scale, the same as text_set_width gives, so
    // close-set lines are centred correctly.
    return w * k;
}

int canvas::text_smooth_centered(int cx, int y, const std::string& utf8, const paint& ink, int scale) {
    return text_smooth(cx - text_width(utf8, scale) / 2, y, utf8, ink, scale);
}

image canvas::to_image() const {
    // Refused here, at the hand-over, so a canvas of odd width can be drawn on but never becomes
    // an image.
    if (width_ % 2) throw std::logic_error("picture widths are even");
    image img;
    img.width = width_;
    img.height = height_;
    img.pixels = pixels_;
    std::copy(palette_.begin(), palette_.end(), img.palette.begin());
    return img;
}

// Counts the bytes of the picture as PCX without writing it: a 128-byte header, the packed rows,
// then a marker byte and 768 palette bytes.
size_t natural_size(const image& img) {
    size_t n = 128 + 769;
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* row = img.pixels.data() + static_cast<size_t>(y) * img.width;
        for (int x = 0; x < img.width;) {
            int run = 1;
            while (x + run < img.width && run < 63 && row[x + run] == row[x]) ++run;
            // Values from 0xC0 up would read as run marks, so even a single one needs a count
            // byte. Runs stop at 63 and at the row's end: 100 equal pixels split into 63 and 37
            // and take 4 bytes.
            n += (run == 1 && row[x] < 0xC0) ? 1 : 2;
            x += run;
        }
    }
    return n;
}

// The upper bound of natural_size: two bytes for every pixel, plus the same 128 + 769.
size_t largest_size(const image& img) { return 2 * static_cast<size_t>(img.width) * img.height + 897; }

}  // namespace art
