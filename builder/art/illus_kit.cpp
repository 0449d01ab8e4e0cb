// SPDX-License-Identifier: MIT
#include "builder/art/illus_kit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace art::kit {

// Hands out n neighbouring palette entries from next_ on and returns the first and last index,
// both included. The stops must not be empty.
ramp palette_plan::make(int n, const std::vector<rgb>& stops) {
    // Checked before anything is written, so a refused request leaves the palette as it was. With
    // next_ at 250, six entries still fit, up to 255; seven throw.
    if (n < 1 || next_ + n - 1 > 255) throw std::out_of_range("palette plan overflows 255 entries");
    ramp r{next_, next_ + n - 1};
    if (n == 1)
        c_.set_color(next_, stops.front());
    else
        c_.ramp(r.first, r.last, stops);
    next_ += n;
    return r;
}

int palette_plan::one(rgb c) { return make(1, {c}).first; }

// Moves each channel from a towards b by the share t, rounds and clamps. A channel of 122 mixed
// with 255 at 0.3 gives 161.9, so 162. A t outside 0 to 1 goes past the two colours until the
// clamp stops it.
rgb mix(rgb a, rgb b, double t) {
    auto m = [t](int x, int y) { return static_cast<uint8_t>(std::clamp(std::lround(x + (y - x) * t), 0L, 255L)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// A factor above 1 brightens, and channels that reach 255 stay there, which can shift the hue.
rgb scale(rgb a, double f) {
    auto m = [f](int x) { return static_cast<uint8_t>(std::clamp(std::lround(x * f), 0L, 255L)); };
    return {m(a.r), m(a.g), m(a.b)};
}

// Brightness from 0 to 1 for a surface normal of any length. The axes are those of the screen, y
// down and z towards the viewer, so the light comes from the upper left in front. Surfaces turned
// away keep a base of 0.22.
double light(double nx, double ny, double nz) {
    const double lx = -0.48, ly = -0.62, lz = 0.62;
    const double n = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A normal without length has no direction; a dim middle tone avoids the division by zero.
    if (n == 0) return 0.3;
    const double d = (nx * lx + ny * ly + nz * lz) / n;
    return std::clamp(0.22 + 0.78 * std::max(d, 0.0), 0.0, 1.0);
}

double sphere_light(double x, double y, double cx, double cy, double r) {
    // Half a pixel is added to measure from the pixel's centre; the result is the position on a
    // unit disc, so r must not be 0.
    const double nx = (x + 0.5 - cx) / r, ny = (y + 0.5 - cy) / r;
    const double q = 1 - nx * nx - ny * ny;
    // On or outside the rim there is no surface height to take a root of, so the pixel gets the
    // base shade that light gives to surfaces turned away.
    if (q <= 0) return 0.22;
    const double base = light(nx, ny, std::sqrt(q));
    // A soft highlight where the light meets the eye.
    const double hx = nx + 0.35, hy = ny + 0.42;
    const double shine = std::exp(-(hx * hx + hy * hy) * 9.0);
    return std::clamp(base * 0.9 + shine * 0.25, 0.0, 1.0);
}

// Here u runs across the cylinder from -1 at the left edge to 1 at the right. The left edge gets
// about 0.59, the brightest strip lies near u = -0.61 with about 0.83, and the right edge falls to
// 0.22. Without the clamp the root could be taken of a negative number.
double cylinder_light(double u) {
    u = std::clamp(u, -1.0, 1.0);
    return light(u, 0, std::sqrt(1 - u * u));
}

namespace {

void caption_line(canvas& c, int cx, int y, const std::string& text, int ink) {
    const int w = canvas::text_width(text);
    c.text(cx - w / 2, y, text, ink);
    // Short rules with a diamond at each side, as on an old plate.
    for (int side = -1; side <= 1; side += 2) {
        // With side at -1 and 1 the same sums serve both rules, each starting 10 pixels from the
        // text. On the left, outer is smaller than inner, hence the min and max in the next call.
        const int inner = cx + side * (w / 2 + 10);
        const int outer = inner + side * 36;
        c.fill_rect(std::min(inner, outer), y + 8, std::max(inner, outer), y + 8, ink);
        const double dx = inner + side * 4.0;
        c.fill_polygon({{dx, y + 4.5}, {dx + 3.5, y + 8.5}, {dx, y + 12.5}, {dx - 3.5, y + 8.5}}, ink);
    }
}

}  // namespace

// Sets up a picture: reserves 13 palette entries for paper and ink, fills the canvas, draws the
// border and caption, and returns the area left for the drawing. It paints over the whole canvas,
// so it has to come before any drawing.
plate start_plate(canvas& c, palette_plan& pal, const plate_style& st, const std::string& caption) {
    plate pl{};
    pl.paper_ramp = pal.make(12, {scale(st.paper, 0.52), scale(st.paper, 0.8), st.paper,
                                  mix(st.paper, {255, 255, 255}, 0.35)});
    // The sheet's own tone sits at 0.72 of the ramp, which leaves darker steps below it and
    // lighter ones above.
    pl.paper = pl.paper_ramp.at(0.72);
    pl.ink = pal.one(st.ink);
    c.fill(pl.paper);
    const int w = c.width(), h = c.height();
    pl.x0 = 10;
    pl.y0 = 10;
    pl.x1 = w - 11;
    // A caption costs 19 more rows at the bottom. On a canvas 376 high the drawing ends at row 346
    // and the caption starts at 350; without one it ends at 365.
    pl.y1 = caption.empty() ? h - 11 : h - 30;
    if (st.border) {
        c.rect(3, 3, w - 4, h - 4, pl.ink, 2);
        c.rect(7, 7, w - 8, h - 8, pl.ink, 1);
    }
    if (!caption.empty()) caption_line(c, w / 2, h - 26, caption, pl.ink);
    return pl;
}

void box(canvas& c, double x, double y, double w, double h, double dx, double dy, const ramp& r, double front,
         double top, double side) {
    // The right and lower corner belong to the filled area, hence the -1: x = 10 with w = 20 fills
    // columns 10 to 29.
    c.fill_rect(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                static_cast<int>(std::lround(x + w)) - 1, static_cast<int>(std::lround(y + h)) - 1, r.at(front));
    // The back edge is shifted dx to the right and dy up. A face is left out when its shift is not
    // positive.
    if (dy > 0) c.fill_polygon({{x, y}, {x + dx, y - dy}, {x + w + dx, y - dy}, {x + w, y}}, r.at(top));
    if (dx > 0)
        c.fill_polygon({{x + w, y}, {x + w + dx, y - dy}, {x + w + dx, y + h - dy}, {x + w, y + h}}, r.at(side));
}

void ground_shadow(canvas& c, double cx, double cy, double rx, double ry, int ink) {
    c.fill_ellipse(cx, cy, rx, ry, ink);
}

void arched_window(canvas& c, int x, int y, int w, int h, int glass, int frame, int sill) {
    const double r = w / 2.0;
    // The frame is drawn as a slightly larger window and the glass laid over it, so the frame
    // remains as a thin rim. The round head is a full circle whose lower half vanishes in the
    // rectangle starting at y + r.
    c.fill_ellipse(x + r, y + r, r + 1.5, r + 1.5, frame);
    c.fill_rect(x - 1, static_cast<int>(y + r), x + w, y + h + 1, frame);
    c.fill_ellipse(x + r, y + r, r - 0.5, r - 0.5, glass);
    c.fill_rect(x + 1, static_cast<int>(y + r), x + w - 2, y + h - 1, glass);
    c.fill_rect(x + w / 2, y + 1, x + w / 2, y + h - 1, frame);
    // Only tall windows get a crossbar, halfway down the straight part: at a width of 10 it
    // appears from a height of 21.
    if (h > 2 * w)
        c.fill_rect(x + 1, static_cast<int>(y + r + (h - r) / 2), x + w - 2, static_cast<int>(y + r + (h - r) / 2),
                    frame);
    c.fill_rect(x - 3, y + h + 1, x + w + 2, y + h + 3, sill);
}

void hip_roof(canvas& c, double x0, double x1, double base, double top, double inset, const ramp& r) {
    // The tone rises from 0.35 at the ridge to 0.9 at the eaves. The lower limit of 1 keeps a roof
    // without height from dividing by zero. An inset over half the width would make the sides
    // cross.
    c.fill_polygon({{x0, base}, {x0 + inset, top}, {x1 - inset, top}, {x1, base}},
                   r.graded([=](int, int y) { return 0.35 + 0.55 * (y - top) / std::max(1.0, base - top); }));
}

void pupil_back(canvas& c, double cx, double base, double s, int hair, int cloth, int cloth_dark) {
    // Shoulders and back as a rounded trapezoid, the head above, a collar line.
    c.fill_polygon({{cx - 15 * s, base}, {cx - 13 * s, base - 16 * s}, {cx - 6 * s, base - 21 * s},
                    {cx + 6 * s, base - 21 * s}, {cx + 13 * s, base - 16 * s}, {cx + 15 * s, base}},
                   cloth);
    // Shades the right side, away from the light, and has to follow the plain body it partly
    // covers.
    c.fill_polygon({{cx + 4 * s, base - 20 * s}, {cx + 13 * s, base - 16 * s}, {cx + 15 * s, base}, {cx + 7 * s, base}},
                   cloth_dark);
    c.fill_ellipse(cx, base - 26 * s, 6.5 * s, 7.5 * s, hair);
}

void robed_figure(canvas& c, double cx, double feet, double h, int skin, int robe, int robe_dark, int hair,
                  double lean, bool arm_up) {
    // All measures are shares of h, so the figure scales as a whole. For h = 100 the head has
    // radius 6.5, its top lies exactly 100 above the feet and the shoulders about 83.
    const double head_r = h * 0.065;
    // Leaning moves head and shoulders sideways by a tenth of the height per unit, while the hem
    // stays centred on cx.
    const double hx = cx + lean * h * 0.1, hy = feet - h + head_r;
    const double sh = hy + head_r * 1.6;  // shoulders
    c.fill_polygon({{cx - h * 0.16, feet}, {hx - h * 0.11, sh + h * 0.02}, {hx - h * 0.06, sh - h * 0.01},
                    {hx + h * 0.06, sh - h * 0.01}, {hx + h * 0.11, sh + h * 0.02}, {cx + h * 0.16, feet}},
                   robe);
    // Folds of the robe.
    c.fill_polygon({{hx + h * 0.03, sh}, {hx + h * 0.11, sh + h * 0.02}, {cx + h * 0.16, feet}, {cx + h * 0.05, feet}},
                   robe_dark);
    c.line(cx - h * 0.05, sh + h * 0.25, cx - h * 0.07, feet - 1, robe_dark, std::max(1.0, h * 0.012));
    if (arm_up) {
        c.line(hx + h * 0.09, sh + h * 0.04, hx + h * 0.2, sh - h * 0.08, robe, h * 0.05);
        c.fill_ellipse(hx + h * 0.21, sh - h * 0.1, h * 0.025, h * 0.025, skin);
    } else {
        c.line(hx - h * 0.1, sh + h * 0.04, hx - h * 0.12, sh + h * 0.3, robe_dark, h * 0.045);
    }
    // The neck goes over the robe and under the head, and the hair comes last; another order would
    // leave visible seams.
    c.fill_rect(static_cast<int>(hx - head_r * 0.35), static_cast<int>(hy + head_r * 0.8),
                static_cast<int>(hx + head_r * 0.35), static_cast<int>(sh), skin);
    c.fill_ellipse(hx, hy, head_r * 0.85, head_r, skin);
    c.fill_ellipse(hx - head_r * 0.1, hy - head_r * 0.35, head_r * 0.85, head_r * 0.7, hair);
}

void star(canvas& c, double cx, double cy, double r_out, double r_in, int points, const paint& p, double turn) {
    std::vector<point> pts;
    // Even corners lie on the outer radius, odd ones on the inner. Five points give ten corners,
    // 36 degrees apart. With turn at 0 the first tip points right, at -90 it points up.
    for (int k = 0; k < 2 * points; ++k) {
        const double a = (turn + 180.0 * k / points) * pi / 180.0;
        const double r = k % 2 ? r_in : r_out;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    c.fill_polygon(pts, p);
}


// A ball shaded over a ramp, without dithering so that it stays cheap.
void ball(canvas& c, double cx, double cy, double r, const ramp& rp) {
    c.fill_ellipse(cx, cy, r, r, rp.graded([=](int x, int y) { return sphere_light(x, y, cx, cy, r); }));
}

// A vertical cylinder standing on (cx, base), radius rx, height h.
void cylinder(canvas& c, double cx, double base, double rx, double ry, double h, const ramp& rp) {
    const double top = base - h;
    c.fill_ellipse(cx, base, rx, ry, rp.at(0.3));
    // The wall reaches at most about 0.77 of the ramp, so the lid at 0.97 stands out from it. The
    // lid is drawn last to cover the wall's straight upper edge.
    c.fill_rect(static_cast<int>(std::ceil(cx - rx - 0.5)), static_cast<int>(top), static_cast<int>(cx + rx - 0.5),
                static_cast<int>(base),
                rp.graded([=](int x, int) { return cylinder_light((x + 0.5 - cx) / rx) * 0.92; }));
    c.fill_ellipse(cx, top, rx, ry, rp.at(0.97));
}

// Wooden table top from y0 to y1 with a front edge below it.
void table_top(canvas& c, int x0, int x1, int y0, int y1, int edge, const ramp& wood, uint32_t seed) {
    // The wood brightens from 0.58 at the back to 0.88 in front. The table needs y1 greater than
    // y0, as the height is a divisor here.
    c.fill_rect(x0, y0, x1, y1, wood.graded([=](int, int y) { return 0.58 + 0.3 * (y - y0) / double(y1 - y0); }));
    rng r(seed);
    for (int k = 0; k < 9; ++k) {
        // Keeps the grain lines' base 6 pixels away from both edges, which takes a top more than
        // 12 pixels deep.
        const double y = y0 + 6 + r.uniform() * (y1 - y0 - 12);
        const double a = r.range(-2.0, 2.0), f = r.range(0.006, 0.02);
        std::vector<point> pts;
        // On a narrow table the start can lie beyond x1; the loop below then adds no points.
        const int xs = x0 + r.range(0, 200), xe = std::min(x1, xs + r.range(180, 420));
        for (int x = xs; x <= xe; x += 6) pts.push_back({double(x), y + a * std::sin(x * f)});
        // The same slope as the surface but 0.13 lower, so the grain stands out equally at every
        // depth.
        c.polyline(pts, wood.at(0.45 + 0.3 * (y - y0) / double(y1 - y0)));
    }
    c.fill_rect(x0, y1 + 1, x1, y1 + edge, wood.at(0.28));
    c.fill_rect(x0, y1 + 1, x1, y1 + 1, wood.at(0.95));
}

// Splits 0xRRGGBB; the casts keep the low eight bits, so 0x2A160A becomes 42, 22, 10.
rgb hex(uint32_t v) { return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }


}  // namespace art::kit

namespace art::kit {

// Points along an arc from a0 to a1, all angles in degrees, as an open list of steps + 1 points;
// steps must be at least 1. With y pointing down, a positive angle turns the ellipse clockwise on
// the sheet.
std::vector<point> turned_ellipse(double cx, double cy, double rx, double ry, double angle, double a0, double a1,
                                  int steps) {
    const double t = angle * pi / 180, ct = std::cos(t), st = std::sin(t);
    std::vector<point> pts;
    for (int i = 0; i <= steps; ++i) {
        const double a = (a0 + (a1 - a0) * i / steps) * pi / 180;
        const double x = rx * std::cos(a), y = ry * std::sin(a);
        pts.push_back({cx + x * ct - y * st, cy + x * st + y * ct});
    }
    return pts;
}

}  // namespace art::kit

namespace art::kit {

void face(canvas& c, const view3& v, const std::vector<std::array<double, 3>>& pts, const ramp& r, double bias) {
    if (pts.size() < 3) return;
    // Newell's normal of the polygon, in the world, with z turned towards the viewer.
    double nx = 0, ny = 0, nz = 0;
    // Summing over all edges gives a usable normal even when the corners are not quite in one
    // plane, and no three of them need to be picked.
    for (size_t i = 0; i < pts.size(); ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % pts.size()];
        nx += (a[1] - b[1]) * (a[2] + b[2]);
        ny += (a[2] - b[2]) * (a[0] + b[0]);
        nz += (a[0] - b[0]) * (a[1] + b[1]);
    }
    // Faces may come in either winding: take the side that faces the viewer
    // (towards -z, +x a little, +y a little).
    if (-nz * 1.0 + nx * 0.55 + ny * 0.38 < 0) nx = -nx, ny = -ny, nz = -nz;
    std::vector<point> sp;
    for (const auto& q : pts) sp.push_back(v.p(q[0], q[1], q[2]));
    // World y points up and z away from the viewer, while light expects the opposite, hence the
    // two signs. Front and top of an upright block both get about 0.70 and its right side 0.22, so
    // bias or the ramp has to tell front from top. The factor 0.8 matters only for tilted faces,
    // since light normalises.
    const double lit = light(nx, -ny, -nz * 0.8 + 0.0);
    c.fill_polygon(sp, r.at(std::clamp(lit + bias, 0.0, 1.0)));
}

// Draws just the right, top and front faces, those that can be seen in this view. It relies on x0
// < x1, y0 < y1 and z0 < z1, with z0 nearest the viewer; swapped bounds would paint hidden sides
// instead.
void block(canvas& c, const view3& v, double x0, double y0, double z0, double x1, double y1, double z1, const ramp& r,
           double bias) {
    face(c, v, {{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}, r, bias);
    face(c, v, {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}, r, bias);
    face(c, v, {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}, r, bias);
}

}  // namespace art::kit

namespace art::kit {

void handwriting(canvas& c, double x0, double x1, double y, int ink, uint32_t seed, double size) {
    rng r(seed);
    std::vector<point> pts;
    double x = x0, phase = r.uniform() * 6;
    // The pen circles while it moves right, which makes a row of loops: a turn takes about 11.4
    // steps and advances some 12.6 pixels at size 1. The size must be positive, as x grows only by
    // multiples of it.
    while (x < x1) {
        phase += 0.55;
        // Once in every 9 radians of phase, one or two points are lifted up to 7 * size higher,
        // like the stem of a tall letter. The seed shifts where this happens.
        const double tall = std::fmod(phase + seed, 9.0) < 0.6 ? 7 * size : 0;
        // The loops swing between 0 and 5.2 * size above y, so the writing stands on that line and
        // does not dip below it.
        pts.push_back({x + 2.2 * size * std::cos(phase),
                       y - size * (2.6 * std::sin(phase) + 2.6) - tall * std::fabs(std::sin(phase))});
        x += 1.1 * size;
        // Ends a word by chance, on average after about 56 steps: the stroke so far is drawn and
        // the pen lifted over a gap.
        if (r.uniform() < 0.018) {
            c.polyline(pts, ink, 1.2);
            pts.clear();
            x += 8 * size;
        }
    }
    // Draws the last word, which the loop leaves unfinished when x reaches x1.
    c.polyline(pts, ink, 1.2);
}

}  // namespace art::kit
