// SPDX-License-Identifier: MIT
// Illustrations of writing tools and instruments.
#include <algorithm>
#include <cmath>

#include "builder/art/illus_kit.h"

namespace art::illus {

using namespace kit;

namespace {

// Lettering that looks cut into a surface: a dark lower-right edge under the light stroke.
void incised(canvas& c, int x, int y, const std::string& s, int light, int dark, int scale = 1) {
    // The dark copy goes down first, so the light one covers it except for a one-pixel edge. That
    // offset stays at one pixel at the larger scales too.
    if (scale == 1) {
        c.text(x + 1, y + 1, s, dark);
        c.text(x, y, s, light);
    } else {
        c.text_smooth(x + 1, y + 1, s, dark, scale);
        c.text_smooth(x, y, s, light, scale);
    }
}

// A flat rod from a to b, shaded across its width.
void rod(canvas& c, point a, point b, double w, const ramp& r) {
    // The points a and b must differ, because the unit normal (nx, ny) is found by dividing by
    // their distance.
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    // The corners lie half the width to either side of a and b along the normal, listed in ring
    // order so the outline doesn't cross itself.
    c.fill_polygon({{a.x + nx * w / 2, a.y + ny * w / 2}, {b.x + nx * w / 2, b.y + ny * w / 2},
                    {b.x - nx * w / 2, b.y - ny * w / 2}, {a.x - nx * w / 2, a.y - ny * w / 2}},
                   r.graded([=](int x, int y) {
                       // The pixel centre's signed distance from the axis, divided by half the
                       // width, so u runs from -1 at one edge to 1 at the other. With w = 6, a
                       // centre 1.5 pixels off the axis gives 0.5.
                       const double u = ((x + 0.5 - a.x) * nx + (y + 0.5 - a.y) * ny) / (w / 2);
                       return cylinder_light(-u);
                   }));
}

}  // namespace

// ---- a Roman wax tablet ----------------------------------------------------------

image wax_tablet(const std::string& cap) {
    sheet s(576, 376, {hex(0xE4D6C2), hex(0x4A2E1C)}, cap);
    canvas& c = s.c;
    const ramp wood = s.pal.make(14, {hex(0x4A2810), hex(0x9A6432), hex(0xD8A468)});
    const ramp wax = s.pal.make(8, {hex(0x1E140C), hex(0x3E2A18), hex(0x5A3E24)});
    const int scratch = s.pal.one(hex(0xC8A878)), scratch_dark = s.pal.one(hex(0x120A06));
    const ramp bronze = s.pal.make(10, {hex(0x3A2410), hex(0xA87A3A), hex(0xF0D090)});
    const int cord = s.pal.one(hex(0x7A5230));
    const int shadow = s.paper_shadow(0.5);

    // The leaves sit evenly about x = 288, the middle of the 576-wide sheet: the left one starts
    // at 70 and the right one at 292, leaving 8 free columns between them.
    const int lw = 214, lh = 272, top = 34, gap = 8, x_left = 288 - gap / 2 - lw, x_right = 288 + gap / 2;
    for (int leaf = 0; leaf < 2; ++leaf) {
        const int x = leaf ? x_right : x_left;
        // Drawn before its leaf, which then hides all but a 7-pixel strip at the right and bottom.
        c.fill_rect(x + 8, top + 8, x + lw + 6, top + lh + 6, shadow);
        // The noise changes 16 times faster down the leaf than across it, which stretches the
        // grain sideways.
        c.fill_rect(x, top, x + lw - 1, top + lh - 1, wood.graded([=](int px, int py) {
            return 0.55 + 0.25 * fractal_noise(px * 0.01, py * 0.16, 7 + leaf, 2) - 0.1;
        }));
        c.fill_rect(x, top, x + lw - 1, top + 1, wood.at(0.95));
        c.fill_rect(x, top, x + 1, top + lh - 1, wood.at(0.85));
        // Width of the raised wooden border that is left around the wax.
        const int b = 18;
        // The shade climbs with height on the leaf, from about 0.38 at the top of the wax to about
        // 0.82 at the bottom.
        c.fill_rect(x + b, top + b, x + lw - 1 - b, top + lh - 1 - b,
                    wax.graded([=](int, int py) { return 0.35 + 0.5 * (py - top) / double(lh); }));
        // Dark strips at the top and left with light ones at the bottom and right make the wax
        // look sunk below the wood.
        c.fill_rect(x + b, top + b, x + lw - 1 - b, top + b + 2, wax.at(0.0));
        c.fill_rect(x + b, top + b, x + b + 2, top + lh - 1 - b, wax.at(0.05));
        c.fill_rect(x + b, top + lh - 1 - b, x + lw - 1 - b, top + lh - 1 - b, wood.at(1.0));
        c.fill_rect(x + lw - 1 - b, top + b, x + lw - 1 - b, top + lh - 1 - b, wood.at(0.9));
    }
    // The leather cords of the hinge.
    for (int hy : {top + 70, top + lh - 70}) {
        // Each cord spans the gap and overlaps both leaves, so this has to wait until both are
        // painted, or the right leaf would cover half of it.
        c.fill_ellipse(288, hy, 12, 5, cord);
        c.fill_ellipse(288, hy, 7, 2, wood.at(0.2));
        c.fill_ellipse(288 - 10, hy, 2.5, 2.5, wood.at(0.05));
        c.fill_ellipse(288 + 10, hy, 2.5, 2.5, wood.at(0.05));
    }
    // The lesson scratched into the wax: the alphabet on the left, numbers on the right.
    const char* left[] = {"ABCDEFGHI", "KLMNOPQRS", "TVXYZ", "SALVE", "MAGISTER", "", "DISCE PVER"};
    const char* right[] = {"I II III", "IIII V", "VI VII", "VIII IX", "X", "II ET III", "SVNT V"};
    // Rows of both leaves pair up by index, 32 pixels apart, so the two arrays must each keep
    // seven entries.
    for (int k = 0; k < 7; ++k) {
        incised(c, x_left + 26, top + 26 + k * 32, left[k], scratch, scratch_dark, 2);
        incised(c, x_right + 26, top + 26 + k * 32, right[k], scratch, scratch_dark, 2);
    }
    // The stylus lies across the right leaf: a point to write, a blade to smooth the wax.
    const point a{326, 318}, b{520, 116};
    // The stylus shadow uses a wax shade rather than the paper shadow, and goes down before the
    // rod that partly covers it.
    c.line(a.x + 6, a.y + 6, b.x + 6, b.y + 6, wax.at(0.2), 5);
    rod(c, a, b, 6, bronze);
    c.fill_polygon({{a.x - 3, a.y - 2}, {a.x + 3, a.y + 3}, {a.x - 12, a.y + 18}}, bronze.at(0.5));
    // The shade follows x across the blade, from 0.2 at its left corner (b.x - 8) to 0.9 at its
    // right one (b.x + 20).
    c.fill_polygon({{b.x - 8, b.y - 4}, {b.x + 4, b.y + 8}, {b.x + 20, b.y - 6}, {b.x + 8, b.y - 18}},
                   bronze.graded([=](int x, int) { return 0.4 + (x - b.x) / 40.0; }));
    // Bands at 12, 16 and 84 percent of the way from a to b. Their diagonal runs almost square to
    // the rod, which climbs to the right at close to 45 degrees; moving a or b far would spoil
    // that.
    for (double t : {0.12, 0.16, 0.84})
        c.line(a.x + (b.x - a.x) * t - 4, a.y + (b.y - a.y) * t - 4, a.x + (b.x - a.x) * t + 4,
               a.y + (b.y - a.y) * t + 4, bronze.at(0.1), 1.5);
    return c.to_image();
}

// ---- the slate with its pencil and sponge -------------------------------------------

image slate(const std::string& cap) {
    sheet s(576, 376, {hex(0xD8DED6), hex(0x283028)}, cap);
    canvas& c = s.c;
    const ramp pine = s.pal.make(12, {hex(0x7A5226), hex(0xC8964E), hex(0xF0D29A)});
    const ramp stone = s.pal.make(10, {hex(0x262C30), hex(0x3C464C), hex(0x56626A)});
    const ramp chalk = s.pal.make(4, {hex(0x8A969C), hex(0xE8ECEC)});
    const ramp sponge = s.pal.make(8, {hex(0x8A6A20), hex(0xE8C860), hex(0xFFF0B0)});
    const ramp pencil = s.pal.make(6, {hex(0x4A5056), hex(0xA8B0B4)});
    const int string_ink = s.pal.one(hex(0x6A5A40));
    const int paper_band = s.pal.one(hex(0xB83A2A));
    const int shadow = s.paper_shadow(0.5);

    // Outer edges of the frame; b is its width, so the slate itself fills what is left 18 pixels
    // in from each side.
    const int x0 = 70, y0 = 30, x1 = 400, y1 = 330, b = 18;
    c.fill_rect(x0 + 8, y0 + 8, x1 + 8, y1 + 8, shadow);
    c.fill_rect(x0, y0, x1, y1,
                pine.graded([](int x, int y) { return 0.5 + 0.3 * fractal_noise(x * 0.02, y * 0.02, 5, 2); }));
    // A dark outline with a light one just inside it gives the frame a raised edge.
    c.rect(x0, y0, x1, y1, pine.at(0.2), 1);
    c.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, pine.at(0.95), 1);
    // Corner joints of the frame.
    for (int x : {x0 + b / 2, x1 - b / 2})
        for (int y : {y0 + b / 2, y1 - b / 2}) c.fill_ellipse(x, y, 2.5, 2.5, pine.at(0.15));
    // Light falls off with the squared distance from (160, 120), in the upper left. At the far
    // corner (382, 312) the squares add up to 86148, which takes about 0.29 off the base of 0.5
    // before noise.
    c.fill_rect(x0 + b, y0 + b, x1 - b, y1 - b, stone.graded([](int x, int y) {
        return 0.5 + 0.16 * fractal_noise(x * 0.01, y * 0.01, 3, 2) -
               0.2 * ((x - 160) * (x - 160) + (y - 120) * (y - 120)) / 60000.0;
    }));
    // Dark lines along the top and left edges set the slate below its frame.
    c.fill_rect(x0 + b, y0 + b, x1 - b, y0 + b + 1, stone.at(0.0));
    c.fill_rect(x0 + b, y0 + b, x0 + b + 1, y1 - b, stone.at(0.0));
    // Ruled lines scratched on the slate, and a half-wiped smear.
    for (int y = y0 + b + 34; y < y1 - b - 8; y += 34) c.fill_rect(x0 + b + 6, y, x1 - b - 6, y, stone.at(0.85));
    // The lesson in chalk.
    const int ink = chalk.at(1.0);
    // Text rows step by 34 pixels like the ruled lines and start 2 pixels below a line, or below
    // the top for the first. The row at 138 is left blank. If the ruling changes, these offsets
    // must follow.
    c.text_smooth(x0 + b + 16, y0 + b + 2, "Aa Bb Cc", ink, 2);
    c.text_smooth(x0 + b + 16, y0 + b + 70, "1 + 2 = 3", ink, 2);
    c.text_smooth(x0 + b + 16, y0 + b + 104, "2 + 2 = 4", ink, 2);
    c.text_smooth(x0 + b + 16, y0 + b + 172, "iskola", ink, 2);
    // The two rows at 0.4 use a greyer chalk, so they look partly wiped.
    c.text_smooth(x0 + b + 16, y0 + b + 36, "Dd Ee Ff", chalk.at(0.4), 2);
    c.text_smooth(x0 + b + 16, y0 + b + 206, "ház, kert", chalk.at(0.4), 2);

    // The sponge hangs by a string from a hole in the frame.
    c.fill_ellipse(x1 - 10, y0 + 9, 3, 3, pine.at(0.0));
    std::vector<point> str;
    // The string runs from the hole at (390, 39) to (470, 229). The sine term lifts the middle by
    // 18 pixels, and the squared term adds up to 40 pixels of drop towards the end, so it falls
    // more steeply near the sponge.
    for (int k = 0; k <= 20; ++k) {
        const double t = k / 20.0;
        str.push_back({x1 - 10 + t * 80, y0 + 9 + t * 150 - 60 * std::sin(t * pi) * 0.3 + 40 * t * t});
    }
    c.polyline(str, string_ink, 1.4);
    // The centre is (470, 236), 7 pixels below the end of the string, so the sponge painted next
    // hides that end.
    const double sx = x1 + 70, sy = y0 + 206;
    // Stretching y by 1.3 turns the 40 by 28 ellipse into something near a circle (28 becomes
    // 36.4), so lighting for a single radius of 40 fits it.
    c.fill_ellipse(sx, sy, 40, 28,
                   sponge.graded([=](int x, int y) { return sphere_light(x, y * 1.3, sx, sy * 1.3, 40) * 0.9; }));
    // The fixed seed makes the pores repeat from run to run.
    rng r(42);
    for (int k = 0; k < 60; ++k) {
        // The square root spreads the pores evenly over the area. Without it they would crowd the
        // centre: half of them would fall within half the radius, which holds just a quarter of
        // the area.
        const double a = r.uniform() * 2 * pi, d = std::sqrt(r.uniform());
        // Pore centres reach at most 34 by 22 from the middle, so even the largest pores (2.6 by
        // 2) stay inside the sponge.
        const double px = sx + std::cos(a) * d * 34, py = sy + std::sin(a) * d * 22;
        c.fill_ellipse(px, py, r.range(1.0, 2.6), r.range(1.0, 2.0), sponge.at(0.15 + 0.3 * r.uniform()));
    }
    // The slate pencil in its paper wrapper.
    const point pa{430, 334}, pb{548, 262};
    c.line(pa.x + 4, pa.y + 5, pb.x + 4, pb.y + 5, shadow, 6);
    rod(c, pa, pb, 7, pencil);
    // Slanted stripes at 0.35, 0.44, 0.53 and so on along the pencil, which leave both ends bare.
    for (double t = 0.35; t < 0.8; t += 0.09) {
        const point q{pa.x + (pb.x - pa.x) * t, pa.y + (pb.y - pa.y) * t};
        c.line(q.x - 3, q.y - 5, q.x + 4, q.y + 6, paper_band, 2.2);
    }
    c.fill_polygon({{pa.x - 3, pa.y - 3}, {pa.x + 2, pa.y + 3}, {pa.x - 8, pa.y + 5}}, pencil.at(0.3));
    return c.to_image();
}

// ---- the hornbook ---------------------------------------------------------------------

image hornbook(const std::string& cap) {
    sheet s(576, 376, {hex(0xEADFC0), hex(0x3A2614)}, cap);
    canvas& c = s.c;
    const ramp wood = s.pal.make(14, {hex(0x3A1C0C), hex(0x8A4A22), hex(0xC8844C)});
    const ramp horn = s.pal.make(8, {hex(0xC8B078), hex(0xF0E2B8), hex(0xFFF8E4)});
    const ramp brass = s.pal.make(8, {hex(0x6A4A14), hex(0xC8A040), hex(0xFFF0A0)});
    const int text = s.pal.one(hex(0x2A1C10)), red = s.pal.one(hex(0xA02418));
    const int shadow = s.paper_shadow(0.5);

    // The paddle is centred on x = 288, the same as hx, so the handle lines up under it. Moving
    // one means moving the other.
    const int x0 = 168, x1 = 408, y0 = 22, y1 = 286;
    const double hx = 288, hw = 30, hy1 = 346;
    // The shadow, the paddle and its handle.
    c.fill_rect(x0 + 10, y0 + 10, x1 + 10, y1 + 10, shadow);
    c.fill_rect(static_cast<int>(hx - hw + 10), y1, static_cast<int>(hx + hw + 10), static_cast<int>(hy1 - 10), shadow);
    // The noise changes about eight times faster across than down, so the grain runs upright. It
    // depends on pixel position alone, so the paddle, handle and rounded end can share it without
    // a visible join.
    auto grain = wood.graded([](int x, int y) { return 0.45 + 0.35 * fractal_noise(x * 0.05, y * 0.006, 19, 3); });
    c.fill_rect(x0, y0, x1, y1, grain);
    // The handle starts 2 pixels inside the paddle to avoid a seam and narrows from 60 to 48
    // pixels, the width of the ellipse that rounds off its end.
    c.fill_polygon({{hx - hw, y1 - 2.0}, {hx + hw, y1 - 2.0}, {hx + hw - 6, hy1 - 16}, {hx - hw + 6, hy1 - 16}}, grain);
    c.fill_ellipse(hx, hy1 - 16, hw - 6, 14, grain);
    // The hanging hole is a disc in the paper colour, not a real gap, so it must come after the
    // wood, and it suits a plain paper background.
    c.fill_ellipse(hx, hy1 - 20, 5, 5, s.pl.paper);
    c.ellipse(hx, hy1 - 20, 5, 5, wood.at(0.05), 1.5);
    c.fill_rect(x0, y0, x1, y0 + 1, wood.at(0.95));
    c.fill_rect(x0, y0, x0 + 1, y1, wood.at(0.9));

    // The printed leaf under its sheet of horn, held by brass strips and nails.
    const int sx0 = x0 + 22, sx1 = x1 - 22, sy0 = y0 + 22, sy1 = y1 - 22;
    c.fill_rect(sx0, sy0, sx1, sy1, horn.graded([=](int x, int y) {
        // Here d is zero on a slanting line through x = sx0 + 120 at the top and sx0 - 12 at the
        // bottom. Pixels within 14 of it get 0.35 more light, a glare across the horn. The sum
        // peaks at 1.0, at the bottom edge.
        const double d = (x - sx0) + (y - sy0) * 0.6 - 120;
        return 0.55 + (std::fabs(d) < 14 ? 0.35 : 0.0) + 0.1 * (y - sy0) / (sy1 - sy0);
    }));
    const char* lines[] = {"+Aabcdefghijklmn", "opqrstuvwxyz&", "ABCDEFGHIJKLMN", "OPQRSTUVWXYZ",
                           "a e i o u", "ab eb ib ob ub", "ba be bi bo bu", "In nomine Patris,",
                           "et Filii, et", "Spiritus Sancti.", "Amen."};
    // The eleven rows must match the array. The last begins at sy0 + 200, 20 pixels above the
    // lower edge of the leaf.
    for (int k = 0; k < 11; ++k) {
        const int y = sy0 + 10 + k * 19;
        // The first row is split to colour its leading cross red; the rest resumes 8 pixels
        // further right with that character dropped. Row 4, the vowels, is red as a whole.
        if (k == 0) {
            c.text(sx0 + 14, y, "+", red);
            c.text(sx0 + 22, y, std::string(lines[0]).substr(1), text);
        } else {
            c.text(sx0 + 14, y, lines[k], k == 4 ? red : text);
        }
    }
    // The sine repeats about every 9 rows. Over the 8 rows of a level strip it gives one bright
    // and one dark band; down an upright strip it gives a row of ripples.
    auto strip = [&](int xa, int ya, int xb, int yb) {
        c.fill_rect(xa, ya, xb, yb, brass.graded([=](int, int y) { return 0.5 + 0.4 * std::sin((y - ya) * 0.7); }));
        c.rect(xa, ya, xb, yb, brass.at(0.1), 1);
    };
    // The strips lie just outside the leaf. The upright ones come last and overlap the ends of the
    // level ones, which makes the corners.
    strip(sx0 - 8, sy0 - 8, sx1 + 8, sy0 - 1);
    strip(sx0 - 8, sy1 + 1, sx1 + 8, sy1 + 8);
    strip(sx0 - 8, sy0 - 8, sx0 - 1, sy1 + 8);
    strip(sx1 + 1, sy0 - 8, sx1 + 8, sy1 + 8);
    // Each nail is a bright head with a single dark pixel set on it afterwards.
    for (int x = sx0 - 4; x <= sx1 + 4; x += 30)
        for (int y : {sy0 - 4, sy1 + 4})
            c.fill_ellipse(x + 0.5, y + 0.5, 2.6, 2.6, brass.at(0.95)), c.set(x + 1, y + 1, brass.at(0.0));
    // Starting at sy0 + 26 puts the first side nail 30 pixels below the top row, so the spacing
    // carries on from the corner without doubling the corner nail.
    for (int y = sy0 + 26; y <= sy1 - 20; y += 30)
        for (int x : {sx0 - 4, sx1 + 4})
            c.fill_ellipse(x + 0.5, y + 0.5, 2.6, 2.6, brass.at(0.95)), c.set(x + 1, y + 1, brass.at(0.0));
    return c.to_image();
}

// ---- quill and inkwell --------------------------------------------------------------------

image quill(const std::string& cap) {
    sheet s(576, 376, {hex(0xEEE6D2), hex(0x2C2418)}, cap);
    canvas& c = s.c;
    const ramp paper = s.pal.make(6, {hex(0xC8BC9C), hex(0xFAF4E4)});
    const int hand = s.pal.one(hex(0x3A3050));
    const ramp glass = s.pal.make(12, {hex(0x0C1410), hex(0x1E3A30), hex(0x5A8A76), hex(0xD0E8DC)});
    const ramp feather = s.pal.make(10, {hex(0x6A6258), hex(0xCCC4B2), hex(0xFFFFFA)});
    const int shaft = s.pal.one(hex(0xB8A478)), vane_line = s.pal.one(hex(0xA89C88));
    const int shadow = s.paper_shadow(0.5), shadow_light = s.paper_shadow(0.62);

    // A letter on the table, turned a little.
    const double ang = -0.08;
    // Rotates about (120, 300) by ang radians. With y growing downwards, a negative angle lifts
    // the right side: (330, 300) becomes about (329.3, 283.2). The page corners, handwriting and
    // signature all go through here, so they keep the same slant.
    auto turn = [&](double x, double y) {
        return point{120 + (x - 120) * std::cos(ang) - (y - 300) * std::sin(ang),
                     300 + (x - 120) * std::sin(ang) + (y - 300) * std::cos(ang)};
    };
    std::vector<point> sheet_pts = {turn(40, 110), turn(330, 110), turn(330, 332), turn(40, 332)};
    std::vector<point> sheet_shadow;
    // The offset is added after turning, so the shadow falls straight down and right whatever the
    // letter's angle.
    for (point q : sheet_pts) sheet_shadow.push_back({q.x + 6, q.y + 6});
    c.fill_polygon(sheet_shadow, shadow_light);
    c.fill_polygon(sheet_pts, paper.graded([](int x, int y) { return 0.7 + 0.3 * std::sin((x + y) * 0.004); }));
    // A fixed seed keeps the word breaks in the same places on each run.
    rng r(1777);
    // Handwriting: loops running along each line, with gaps between words.
    for (int l = 0; l < 8; ++l) {
        const double y = 140 + l * 20;
        // The first line starts further in and the last one stops early, like the opening and end
        // of a letter.
        double x = l == 0 ? 110 : 62;
        const double end = l == 7 ? 200 : 306;
        std::vector<point> pts;
        double phase = 0;
        while (x < end) {
            // Each step adds 0.55 radians and 1.1 pixels, so a full loop takes about 11 steps and
            // 12.6 pixels. The sideways swing of 2.2 slightly outruns the advance of 2 pixels per
            // radian, so the pen moves backwards near the top of each loop.
            phase += 0.55;
            // Once every 9 radians a stroke rises higher. The window of 0.6 is wider than the 0.55
            // step, so no round can miss it. The first point, at phase 0.55, gains 7 * sin(0.55),
            // about 3.7 pixels.
            const double tall = std::fmod(phase, 9.0) < 0.6 ? 7 : 0;
            pts.push_back(
                turn(x + 2.2 * std::cos(phase), y - 2.6 * std::sin(phase) - 2.6 - tall * std::fabs(std::sin(phase))));
            x += 1.1;
            // A break comes about once in 56 steps, or some 61 pixels of writing. The word is
            // drawn and its points cleared before x jumps, otherwise a stroke would bridge the
            // gap.
            if (r.uniform() < 0.018) {
                c.polyline(pts, hand, 1.2);
                pts.clear();
                x += 8;
            }
        }
        // The loop draws a word just when it breaks, so whatever was collected at the end of the
        // line is drawn here.
        c.polyline(pts, hand, 1.2);
    }
    // A flourish of a signature.
    std::vector<point> sig;
    for (int k = 0; k <= 60; ++k) {
        const double t = k / 60.0;
        // About two waves that shrink to nothing as t reaches 1, while the baseline climbs 8
        // pixels.
        sig.push_back(turn(210 + t * 96, 310 - 9 * std::sin(t * 12) * (1 - t) - 8 * t));
    }
    c.polyline(sig, hand, 1.4);

    // The inkwell: a squat bottle of dark green glass.
    const double ix = 408, base = 330;
    c.fill_ellipse(ix + 12, base, 78, 12, shadow);
    std::vector<point> body;
    // The outline goes up the left side, over the shoulder from left to right and down the right
    // side. Both sides end 58 from the centre at base - 66, where the shoulder arc begins and
    // ends; change one and the other must follow.
    for (int k = 0; k <= 40; ++k) {
        const double t = k / 40.0;  // from the bottom to the shoulder
        const double y = base - t * 66;
        // The cube keeps the side nearly straight and bends it in late: the half width is 70 at
        // the bottom, 68.5 halfway and 58 at the shoulder.
        const double w = 70 - 12 * t * t * t;
        body.push_back({ix - w, y});
    }
    for (int k = 0; k <= 20; ++k) {
        const double a = pi * k / 20;
        // The extra factor pinches the arc inwards as it rises, so the shoulder sweeps up to the
        // neck instead of forming a plain dome.
        body.push_back({ix - 58 * std::cos(a) * (1 - 0.55 * std::sin(a)), base - 66 - 26 * std::sin(a)});
    }
    for (int k = 40; k >= 0; --k) {
        const double t = k / 40.0;
        body.push_back({ix + 70 - 12 * t * t * t, base - t * 66});
    }
    c.fill_polygon(body, glass.graded([=](int x, int y) {
        const double u = (x - ix) / 70.0;
        return cylinder_light(u) * 0.7 + (y < base - 70 ? 0.1 : 0.0);
    }));
    // The neck reaches down to base - 88, 4 pixels below the top of the shoulder at base - 92, so
    // no gap shows between them.
    c.fill_rect(static_cast<int>(ix) - 22, static_cast<int>(base) - 104, static_cast<int>(ix) + 22,
                static_cast<int>(base) - 88,
                glass.graded([=](int x, int) { return cylinder_light((x - ix) / 22.0) * 0.75; }));
    // The rim is painted first and the dark opening over it, leaving a ring of glass.
    c.fill_ellipse(ix, base - 104, 24, 6, glass.at(0.55));
    c.fill_ellipse(ix, base - 104, 17, 4, glass.at(0.0));
    for (int y = static_cast<int>(base) - 60; y < base - 10; ++y)
        c.fill_rect(static_cast<int>(ix) - 52, y, static_cast<int>(ix) - 48, y, glass.at(1.0));
    c.fill_ellipse(ix + 40, base - 74, 6, 3, glass.at(0.9));

    // The quill stands in the ink, its vane curving up to the left.
    const point q0{ix + 4, base - 106}, q1{176, 26};
    // Maps t from 0 at the ink to 1 at the tip. The sine pushes the line sideways by up to 26
    // pixels and leaves both ends fixed: the midpoint moves from (294, 125) to about (311, 105),
    // up and to the right. Shaft, vanes and barbs all follow this curve.
    auto along = [&](double t) {
        const double bend = 26 * std::sin(t * pi);
        const double dx = q1.x - q0.x, dy = q1.y - q0.y, len = std::hypot(dx, dy);
        return point{q0.x + dx * t + (-dy / len) * bend, q0.y + dy * t + (dx / len) * bend};
    };
    // The unit normal comes from two nearby points on the curve. Clamping keeps both within 0 to
    // 1, and even at the ends they stay 0.01 apart, so the length is not zero. The result points
    // to the side the curve bends towards.
    auto normal = [&](double t) {
        const point a = along(std::max(0.0, t - 0.01)), b = along(std::min(1.0, t + 0.01));
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        return point{-dy / len, dx / len};
    };
    std::vector<point> left_vane, right_vane;
    for (int k = 0; k <= 60; ++k) {
        // The vane begins at 0.22, leaving the lower shaft bare; f restarts the count from 0 to 1
        // over the feathered part.
        const double t = 0.22 + 0.78 * k / 60.0;
        const double f = (t - 0.22) / 0.78;
        // The width is zero at f = 0, widest near f = 0.46 and zero again from about 0.93. The
        // clamp to 1.0 matters: beyond it the sine would turn negative and its square root would
        // be NaN, spoiling the polygon. This side is about twice as wide as the other.
        const double wl = 46 * std::sqrt(std::sin(std::min(f * 1.08, 1.0) * pi)) * (1 - 0.2 * f);
        const double wr = 22 * std::sqrt(std::sin(std::min(f * 1.08, 1.0) * pi));
        const point p = along(t), n = normal(t);
        left_vane.push_back({p.x + n.x * wl + (q1.x - q0.x) * 0.012 * f, p.y + n.y * wl});
        right_vane.push_back({p.x - n.x * wr, p.y - n.y * wr});
    }
    std::vector<point> vane = left_vane;
    // The second side is appended backwards, so the outline goes up one edge and returns down the
    // other. In the original order it would cross itself.
    vane.insert(vane.end(), right_vane.rbegin(), right_vane.rend());
    c.fill_polygon(vane, feather.graded([&](int x, int y) {
        const double d = (x - q0.x) * 0.3 + (y - q0.y) * 0.2;
        return 0.82 + 0.16 * std::sin(d * 0.05);
    }));
    // Barbs: fine lines slanting from the shaft towards the tip.
    for (int k = 0; k < 70; ++k) {
        // Barbs start at 0.24, just past the point where the vane has no width, and stop short of
        // the tip.
        const double t = 0.24 + 0.74 * k / 70.0;
        const double f = (t - 0.22) / 0.78;
        // The point e lies a little further along the curve; adding 0.8 of the step towards it
        // tilts the barb to the tip.
        const point p = along(t), n = normal(t), e = along(std::min(1.0, t + 0.05));
        // The same width curve as the outline, with a peak of 44 instead of 46. The two formulas
        // must change together, or the barbs will no longer fit the vane.
        const double wl = 44 * std::sqrt(std::sin(std::min(f * 1.08, 1.0) * pi)) * (1 - 0.2 * f);
        const double ex = e.x - p.x, ey = e.y - p.y;
        c.line(p.x, p.y, p.x + n.x * wl + ex * 0.8, p.y + n.y * wl + ey * 0.8,
               k % 9 == 4 ? feather.at(0.35) : vane_line);
    }
    // The narrower side gets fewer barbs and a gentler slant, and its peak of 21 follows the
    // outline's 22 in the same way.
    for (int k = 0; k < 40; ++k) {
        const double t = 0.24 + 0.74 * k / 40.0;
        const double f = (t - 0.22) / 0.78;
        const point p = along(t), n = normal(t), e = along(std::min(1.0, t + 0.04));
        const double wr = 21 * std::sqrt(std::sin(std::min(f * 1.08, 1.0) * pi));
        c.line(p.x, p.y, p.x - n.x * wr + (e.x - p.x) * 0.7, p.y - n.y * wr + (e.y - p.y) * 0.7, vane_line);
    }
    c.polyline(vane, feather.at(0.2), 1.0, true);
    std::vector<point> sh;
    for (int k = 0; k <= 40; ++k) sh.push_back(along(k / 40.0));
    // The shaft goes over the vanes and barbs, first broad and then with a thin light line on top,
    // which makes it look round.
    c.polyline(sh, shaft, 2.4);
    c.polyline(sh, feather.at(1.0), 1.0);
    return c.to_image();
}

// ---- a globe on its stand -------------------------------------------------------------------

namespace {

// Degrees, with east and north positive.
struct lonlat {
    double lon, lat;
};

// Counts the edges that lie to the east at the point's latitude; an odd count means inside. The
// strict comparison on one side counts a shared corner once and skips level edges, so the division
// cannot be by zero. In a square from 0 to 10, the point (5, 5) meets just the edge at 10. An
// empty outline gives false. Longitudes are not wrapped at 180.
bool inside(const std::vector<lonlat>& poly, double lon, double lat) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        if ((poly[i].lat > lat) != (poly[j].lat > lat) &&
            lon < (poly[j].lon - poly[i].lon) * (lat - poly[i].lat) / (poly[j].lat - poly[i].lat) + poly[i].lon)
            in = !in;
    }
    return in;
}

// Rough outlines of the lands that face a viewer over Europe and Africa.
const std::vector<std::vector<lonlat>>& lands() {
    // Built once, on the first call, because the globe asks for it for every pixel on land or sea.
    // The first point isn't repeated at the end, since inside() joins the last point to it.
    static const std::vector<std::vector<lonlat>> l = {
        // Africa
        {{-17, 15}, {-16, 24}, {-10, 30}, {-6, 35.5}, {10, 37},  {11, 33},  {20, 31},  {30, 31},  {32.5, 30}, {35, 28},
         {43, 12},  {51, 12},  {42, -1},  {40, -10},  {40, -16}, {35, -24}, {32, -29}, {27, -34}, {20, -35},  {18, -30},
         {12, -17}, {13, -8},  {9, -1},   {9, 4},     {5, 6},    {-4, 5},   {-8, 4},   {-13, 8}},
        // Eurasia with Arabia
        {{-9, 37},  {-9, 43},     {-2, 43.5}, {-1.5, 46.5}, {-4.5, 48}, {-1, 49.5}, {2, 51},   {4, 52},   {8, 54},
         {8, 57},   {10.5, 57.5}, {12, 56},   {13, 55},     {18, 55},   {21, 57},   {24, 59},  {28, 60},  {22, 60},
         {21, 63},  {25, 65},     {22, 66},   {17, 62},     {19, 60},   {16, 56},   {12, 56},  {11, 59},  {8, 58},
         {5, 59},   {5, 62},      {12, 66},   {16, 69},     {20, 70},   {28, 71},   {33, 70},  {40, 67},  {44, 68},
         {52, 68},  {60, 69},     {70, 73},   {80, 73},     {100, 77},  {140, 72},  {180, 68}, {180, 60}, {160, 58},
         {140, 52}, {130, 42},    {122, 30},  {120, 22},    {108, 18},  {108, 10},  {100, 14}, {98, 8},   {92, 20},
         {80, 15},  {77, 8},      {72, 20},   {66, 25},     {57, 24},   {56, 18},   {52, 16},  {43, 12},  {40, 20},
         {35, 28},  {35, 32},     {36, 36},   {30, 36},     {27, 37},   {26, 40},   {23, 38},  {22, 37},  {21, 39},
         {19, 42},  {14, 45},     {12, 44},   {16, 41},     {18, 40},   {16, 38},   {15, 40},  {10, 44},  {7, 43},
         {3, 43},   {0, 39},      {-5, 36}},
        // Britain, Ireland, Madagascar, Greenland, South and North America
        {{-5, 50},
         {1, 51},
         {2, 52.5},
         {0, 54},
         {-2, 56},
         {-2, 58.5},
         {-5, 58.5},
         {-6, 56},
         {-5, 54},
         {-3, 53.5},
         {-4.5, 52}},
        {{-10, 51.5}, {-6, 52}, {-6, 54.5}, {-8, 55}, {-10, 54}},
        {{44, -25}, {47, -25}, {50, -15}, {49, -12}, {44, -17}},
        {{-55, 60}, {-42, 60}, {-20, 70}, {-20, 80}, {-60, 82}, {-70, 76}},
        {{-80, 8},
         {-60, 10},
         {-50, 0},
         {-35, -5},
         {-40, -22},
         {-48, -26},
         {-58, -38},
         {-65, -55},
         {-74, -50},
         {-70, -18},
         {-81, -5}},
        {{-100, 20},
         {-80, 25},
         {-76, 35},
         {-66, 44},
         {-60, 47},
         {-56, 52},
         {-62, 58},
         {-78, 62},
         {-95, 70},
         {-130, 70}},
    };
    return l;
}

const std::vector<std::vector<lonlat>>& seas() {
    // Inland waters that lie within the Eurasian outline and are cut back out of it.
    static const std::vector<std::vector<lonlat>> s = {
        {{28, 41}, {28, 46}, {33, 46}, {37, 47}, {41, 42}, {36, 41.5}},
        {{47, 44}, {50, 46}, {53, 45}, {54, 40}, {53, 37}, {49, 38}},
    };
    return s;
}

}  // namespace

image globe(const std::string& cap) {
    sheet s(576, 376, {hex(0xD8DEE4), hex(0x1C2A38)}, cap);
    canvas& c = s.c;
    const ramp sea = s.pal.make(14, {hex(0x0E2A4A), hex(0x3A7AB0), hex(0xB8DCF0)});
    const ramp green = s.pal.make(10, {hex(0x1E3A16), hex(0x6A9A48), hex(0xD0E6A8)});
    const ramp desert = s.pal.make(10, {hex(0x4A3414), hex(0xC8A060), hex(0xF6E2B0)});
    const ramp brass = s.pal.make(12, {hex(0x4A3208), hex(0xB8902E), hex(0xFFF0A0)});
    const ramp wood = s.pal.make(12, {hex(0x2A140A), hex(0x7A4020), hex(0xC88050)});
    const int grid = s.pal.one(hex(0x5A86AA)), coast = s.pal.one(hex(0x4A6A3A));
    const int shadow = s.paper_shadow(0.5);

    // Angles for the projection are in radians, but lon0 is in degrees, as it is added after the
    // conversion. The ring, pins and post are all placed from cx, cy and r.
    const double cx = 288, cy = 160, r = 116, tilt = 23.5 * pi / 180, view_lat = 18 * pi / 180, lon0 = 18;
    ground_shadow(c, cx + 16, 340, 120, 9, shadow);
    // Stand: a turned foot and stem under the meridian ring.
    c.fill_ellipse(cx, 334, 92, 12, wood.at(0.25));
    c.fill_rect(static_cast<int>(cx - 92), 322, static_cast<int>(cx + 92), 334,
                wood.graded([=](int x, int) { return cylinder_light((x - cx) / 92) * 0.8; }));
    c.fill_ellipse(cx, 322, 92, 12, wood.at(0.75));
    c.fill_ellipse(cx, 318, 50, 8, wood.at(0.5));
    for (int y = 292; y < 318; ++y) {
        // The stem's half width swells from 9 at the top to 15 midway and returns to 9.
        const double w = 9 + 6 * std::pow(std::sin((y - 292) / 26.0 * pi), 2);
        c.fill_rect(static_cast<int>(cx - w), y, static_cast<int>(cx + w), y,
                    wood.graded([=](int x, int) { return cylinder_light((x - cx) / w) * 0.85; }));
    }

    // The globe, read back from each pixel to longitude and latitude.
    c.fill_ellipse(cx, cy, r, r, paint([&](int x, int y) {
        // Position on a unit sphere, measured at the pixel centre, with y still growing downwards.
        const double nx = (x + 0.5 - cx) / r, ny = (y + 0.5 - cy) / r;
        const double q = 1 - nx * nx - ny * ny;
        // A pixel whose centre is outside the disc has no point on the sphere, so it leaves before
        // the square root of a negative number.
        if (q < 0) return -1;
        const double nz = std::sqrt(q);
        // Undo the axial tilt (turning in the picture plane), then the view from above.
        const double u = nx * std::cos(tilt) + ny * std::sin(tilt), v = -nx * std::sin(tilt) + ny * std::cos(tilt);
        // Turns the point about the level axis by view_lat. At the centre of the disc nz is 1 and
        // v is 0, so vy is -sin(18°), which gives latitude 18 north and longitude lon0, 18 east.
        const double vy = v * std::cos(view_lat) - nz * std::sin(view_lat);
        const double vz = v * std::sin(view_lat) + nz * std::cos(view_lat);
        // Rounding can push vy just past 1, where asin returns NaN, hence the clamp. The sign
        // flips because north is up and y grows downwards.
        const double lat = std::asin(std::clamp(-vy, -1.0, 1.0)) * 180 / pi;
        const double lon = std::atan2(u, vz) * 180 / pi + lon0;
        const double lit = sphere_light(x, y, cx, cy, r);
        // The grid of meridians and parallels every 30 degrees.
        const double gl = std::fabs(std::remainder(lon, 30.0)) * std::cos(lat * pi / 180),
                     gp = std::fabs(std::remainder(lat, 30.0));
        bool land = false;
        // Land is collected first and the seas are taken away after it; in the other order the
        // land would fill them again.
        for (const auto& poly : lands()) land = land || inside(poly, lon, lat);
        for (const auto& poly : seas()) land = land && !inside(poly, lon, lat);
        // A line is about 0.64 degrees across, or some 1.3 pixels at the centre for this radius.
        // It takes a darker green over land, so it shows there as well.
        if (gl < 0.32 || gp < 0.32) return land ? coast : grid;
        if (!land) return sea.at(lit * 0.95);
        // Two latitude and longitude boxes mark the dry regions. Sea pixels have already returned,
        // so the boxes may reach across coasts.
        const bool dry = (lat > 14 && lat < 32 && lon > -16 && lon < 60) ||
                         (lat > 36 && lat < 48 && lon > 52 && lon < 80);
        return (dry ? desert : green).at(lit * 0.95);
    }));
    // The full meridian ring with its degree marks, and the axis pins.
    c.ellipse(cx, cy, r + 9, r + 9,
              brass.graded([=](int x, int y) { return sphere_light(x, y, cx, cy, r + 16) * 0.8 + 0.15; }), 9);
    for (int d = 0; d < 360; d += 10) {
        const double a = d * pi / 180;
        c.line(cx + (r + 5) * std::cos(a), cy + (r + 5) * std::sin(a), cx + (r + 9) * std::cos(a),
               cy + (r + 9) * std::sin(a), brass.at(0.1));
    }
    // Points up and to the right, matching the tilt undone for each pixel, so the pins line up
    // with the drawn poles. Change the sign in one place and the other must change too.
    const double ax = std::sin(tilt), ay = -std::cos(tilt);
    for (int k : {-1, 1})
        c.fill_ellipse(cx + k * ax * (r + 16), cy + k * ay * (r + 16), 5, 5, brass.at(k < 0 ? 0.4 : 0.9));
    // The post runs from y = 288 to 296, touching the ring above and overlapping the stem, which
    // starts at 292.
    c.fill_rect(static_cast<int>(cx) - 6, static_cast<int>(cy + r + 12), static_cast<int>(cx) + 6, 296,
                brass.graded([=](int x, int) { return cylinder_light((x - cx) / 6); }));
    return c.to_image();
}

// ---- the school bell -------------------------------------------------------------------------

image school_bell(const std::string& cap) {
    sheet s(480, 376, {hex(0xE8DED0), hex(0x3A2A1A)}, cap);
    canvas& c = s.c;
    const ramp brass = s.pal.make(18, {hex(0x3A2404), hex(0x9A7018), hex(0xE8C048), hex(0xFFF6C0)});
    const ramp wood = s.pal.make(12, {hex(0x1E0E06), hex(0x6A3416), hex(0xB06A3A)});
    const int inner = s.pal.one(hex(0x1A1004));
    const int shadow = s.paper_shadow(0.5);

    const double cx = 240, crown = 128, lip = 300;
    auto half = [=](double y) {
        // Rounded crown, a waist, then the flare of the lip.
        const double t = (y - crown) / (lip - crown);
        // Half width at height y: about 28.5 at the crown, 56.6 halfway and 124 at the lip. The
        // fourth power holds the flare back until near the lip. The crown correction falls to zero
        // at t = 0.08, so there is no step where it ends.
        return 40 + 26 * t + 58 * std::pow(t, 4) + (t < 0.08 ? -60 * (0.08 - t) * (0.08 - t) * 30 : 0);
    };
    ground_shadow(c, cx + 18, lip + 16, 120, 10, shadow);
    // The mouth, seen a little from above, with the clapper.
    const double mw = half(lip);
    // Mouth, dark inside and clapper come before the body, whose lower edge sags by just 3.6
    // pixels at the middle and so leaves the front of the mouth in view.
    c.fill_ellipse(cx, lip, mw, 18, brass.at(0.45));
    c.fill_ellipse(cx, lip + 1, mw - 8, 12, inner);
    c.fill_ellipse(cx + 6, lip + 6, 12, 8, brass.at(0.25));
    // The body.
    std::vector<point> body;
    // The outline goes down the left side, along the lip, up the right side and back over the
    // crown. The height of 172 is a multiple of the step of 2, so both sides reach the lip and
    // crown exactly.
    for (double y = crown; y <= lip; y += 2) body.push_back({cx - half(y), y});
    for (int k = 0; k <= 24; ++k)
        body.push_back({cx - mw + 2 * mw * k / 24.0, lip + 12 * std::sin(pi * k / 24.0) * 0.3});
    for (double y = lip; y >= crown; y -= 2) body.push_back({cx + half(y), y});
    for (int k = 0; k <= 20; ++k) {
        const double a = pi * k / 20;
        body.push_back({cx + half(crown) * std::cos(a), crown - 16 * std::sin(a)});
    }
    c.fill_polygon(body, brass.graded([=](int x, int y) {
        // Dividing by the local half width makes the shading and the bright streak at u = -0.45
        // follow the flare. Above the crown the height is held at the crown, because half() isn't
        // meant for the dome, where its correction would keep growing.
        const double u = (x + 0.5 - cx) / half(std::max(double(y), crown));
        return cylinder_light(u) * 0.88 + (std::fabs(u + 0.45) < 0.06 ? 0.12 : 0.0);
    }));
    // Cast rings round the waist and above the lip.
    for (double y : {crown + 20.0, crown + 26.0, lip - 34.0, lip - 14.0}) {
        const double w = half(y);
        c.arc(cx, y, w, 5, 0, 180, brass.at(0.2), 1.6);
    }
    // The turned wooden handle.
    const double hb = crown - 14;
    for (double y = 26; y <= hb; y += 1) {
        const double t = (y - 26) / (hb - 26);
        // A wavy grip that widens by up to 10 pixels over its last 15 percent, where it meets the
        // bell.
        double w = 12 + 5 * std::sin(t * pi * 2.2) + (t > 0.85 ? 10 * (t - 0.85) / 0.15 : 0);
        // The top end replaces that width with a rounded one, from 0 at the very top to 18 at t =
        // 0.16.
        if (t < 0.16) w = 18 * std::sqrt(std::max(0.0, 1 - std::pow((0.16 - t) / 0.16, 2)));
        // The width is 0 on the first row, so the shading divides by at least 1.
        c.fill_rect(static_cast<int>(cx - w), static_cast<int>(y), static_cast<int>(cx + w), static_cast<int>(y),
                    wood.graded([=](int x, int) { return cylinder_light((x + 0.5 - cx) / std::max(w, 1.0)) * 0.9; }));
    }
    // The collar covers the join between the bottom of the handle and the top of the dome.
    c.fill_ellipse(cx, hb + 2, 22, 6, brass.at(0.7));
    // Its ringing, in curved strokes on each side.
    for (int side : {-1, 1})
        for (int k = 0; k < 3; ++k) {
            const double rr = 150 + k * 16;
            // Each stroke spans 18 degrees either side of straight left (180) or straight right
            // (0). The left pair is listed high to low, so the call sorts the two ends.
            const double a0 = side < 0 ? 198 : -18, a1 = side < 0 ? 162 : 18;
            c.arc(cx, lip - 70, rr, rr * 0.9, std::min(a0, a1), std::max(a0, a1), s.pl.ink, 2.2);
        }
    return c.to_image();
}

// ---- the armillary sphere -------------------------------------------------------------------

image armillary(const std::string& cap) {
    sheet s(576, 376, {hex(0xE0DCE8), hex(0x281E34)}, cap);
    canvas& c = s.c;
    const ramp brass = s.pal.make(16, {hex(0x3A2606), hex(0xA07A24), hex(0xE8C860), hex(0xFFF6C8)});
    const ramp earth = s.pal.make(10, {hex(0x10304A), hex(0x3C7EA8), hex(0xBEE0F0)});
    const ramp wood = s.pal.make(10, {hex(0x22100A), hex(0x6A3A1E), hex(0xB07A48)});
    const int shadow = s.paper_shadow(0.5);

    const double cx = 288, cy = 160, R = 118;
    // The axis leans 23.5 degrees to the right; the rings across it are seen
    // from a little above, so they open into flat ellipses.
    const double tilt = 23.5, elev = 0.3;
    const double ta = tilt * pi / 180;
    const point axis{std::sin(ta), -std::cos(ta)};  // towards the north pole, in the picture
    // The distance along the axis is signed, positive to the north; ry_factor is height over
    // width, and angle is in degrees.
    struct ring {
        double along, radius, ry_factor, angle, width;
    };
    // Equator, tropics, polar circles along the axis, and the broad ecliptic.
    const double e = 23.5 * pi / 180;
    // Every ring lies on the sphere of radius R, so distance and radius are its sine and cosine
    // parts: a tropic sits 47 from the centre with radius 108, and the polar circles swap the two.
    // The ecliptic is centred, and its 23.5 degree offset cancels the tilt, leaving it level in
    // the picture.
    std::vector<ring> rings = {
        {0, R, elev, tilt, 4},
        {R * std::sin(e), R * std::cos(e), elev, tilt, 3},
        {-R * std::sin(e), R * std::cos(e), elev, tilt, 3},
        {R * std::cos(e), R * std::sin(e), elev, tilt, 2.5},
        {-R * std::cos(e), R * std::sin(e), elev, tilt, 2.5},
        {0, R, elev * 1.8, tilt - 23.5, 9},
    };
    // Draws one half of every ring, dim for the far side and bright for the near one. It is called
    // twice, with the earth and axis painted in between.
    auto draw_rings = [&](bool front) {
        for (const ring& g : rings) {
            const double rx = g.radius, ry = g.radius * g.ry_factor;
            // The centre moves along the axis, shortened by cos(0.3) for the raised view, so a
            // tropic's 47 becomes about 45 pixels.
            const double ox = cx + axis.x * g.along * std::cos(elev), oy = cy + axis.y * g.along * std::cos(elev);
            auto pts = turned_ellipse(ox, oy, rx, ry, g.angle, front ? 0 : 180, front ? 180 : 360, 90);
            c.polyline(pts, brass.at(front ? 0.72 : 0.32), g.width);
            // Just the ecliptic, 9 wide, passes this test; the other rings are at most 4. A new
            // ring wider than 6 would get the marks as well.
            if (g.width > 6) {
                c.polyline(pts, brass.at(front ? 0.95 : 0.45), 1.2);
                // The zodiac marks across the ecliptic band.
                for (size_t k = 0; k < pts.size(); k += 7) {
                    const point p = pts[k];
                    c.line(p.x, p.y - 4, p.x, p.y + 4, brass.at(front ? 0.2 : 0.15), 1.0);
                }
            }
        }
    };
    ground_shadow(c, cx + 14, 338, 110, 8, shadow);
    // Pedestal: a round foot and a turned column up to the meridian ring.
    c.fill_ellipse(cx, 332, 84, 12, wood.at(0.2));
    c.fill_rect(static_cast<int>(cx - 84), 320, static_cast<int>(cx + 84), 332,
                wood.graded([=](int x, int) { return cylinder_light((x - cx) / 84) * 0.8; }));
    c.fill_ellipse(cx, 320, 84, 12, wood.at(0.7));
    // The half width grows from 7 to 17 while the sine adds one and a half waves of turning. It
    // stays above zero, which the shading needs because it divides by it.
    for (int y = static_cast<int>(cy + R + 8); y < 318; ++y) {
        const double t = (y - cy - R - 8) / (318 - cy - R - 8);
        const double w = 7 + 10 * t * t + 4 * std::sin(t * pi * 3);
        c.fill_rect(static_cast<int>(cx - w), y, static_cast<int>(cx + w), y,
                    wood.graded([=](int x, int) { return cylinder_light((x - cx) / w) * 0.85; }));
    }
    // The horizon ring, held by the pedestal's arms.
    auto horizon_back = turned_ellipse(cx, cy + 10, R + 22, 30, 0, 180, 360, 90);
    auto horizon_front = turned_ellipse(cx, cy + 10, R + 22, 30, 0, 0, 180, 90);
    // Depth comes from painting order alone: far horizon, far ring halves, axis, earth, near
    // halves, meridian, near horizon. Moving a step puts its part in front of or behind the wrong
    // neighbours.
    c.polyline(horizon_back, wood.at(0.35), 8);
    draw_rings(false);
    // The earth at the centre, the axis through the poles.
    c.line(cx - axis.x * (R + 22), cy - axis.y * (R + 22), cx + axis.x * (R + 22), cy + axis.y * (R + 22),
           brass.at(0.5), 3);
    // The earth covers the middle of the axis and whatever passes behind it.
    c.fill_ellipse(cx, cy, 24, 24, earth.graded([=](int x, int y) { return sphere_light(x, y, cx, cy, 24); }));
    draw_rings(true);
    // The meridian ring in the picture plane, with its degree marks.
    c.ellipse(cx, cy, R + 6, R + 6,
              brass.graded([=](int x, int y) { return sphere_light(x, y, cx, cy, R + 12) * 0.75 + 0.2; }), 8);
    for (int d = 0; d < 360; d += 15) {
        const double a = d * pi / 180;
        c.line(cx + (R + 3) * std::cos(a), cy + (R + 3) * std::sin(a), cx + (R + 8) * std::cos(a),
               cy + (R + 8) * std::sin(a), brass.at(0.1));
    }
    // The near half of the horizon crosses over the meridian ring, with a thin light line along it
    // as an edge.
    c.polyline(horizon_front, wood.at(0.75), 8);
    c.polyline(horizon_front, wood.at(0.95), 1.5);
    // The end caps sit 2 pixels in from the ends of the axis line and come last, so they cover
    // those ends.
    for (int k : {-1, 1}) c.fill_ellipse(cx + k * axis.x * (R + 20), cy + k * axis.y * (R + 20), 5, 5, brass.at(0.85));
    return c.to_image();
}

}  // namespace art::illus
