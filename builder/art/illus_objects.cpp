// SPDX-License-Identifier: MIT
// Illustrations of things: the toys, tools and furniture of the schoolroom.
#include <algorithm>
#include <cmath>

#include "builder/art/illus_kit.h"

namespace art::illus {

using namespace kit;


// ---- Fröbel's gifts ----------------------------------------------------------

image froebel_gifts(const std::string& cap) {
    // The sheet sets up canvas, palette plan and plate in that order, so the ramps made below take
    // palette entries after those of the plate.
    sheet s(576, 376, {hex(0xE6DFCF), hex(0x3C2C1E)}, cap);
    canvas& c = s.c;
    // Entries are handed out upwards, so the order of these calls matters: wood comes first
    // because the grained table top needs low entries, which code more cheaply.
    const ramp wood = s.pal.make(22, {hex(0x4A2A12), hex(0xA8703A), hex(0xDDB47C), hex(0xF6E2BC)});
    const ramp beech = s.pal.make(14, {hex(0x6E4A26), hex(0xC99C64), hex(0xF3DDB0)});
    const rgb wool[6] = {hex(0xC8282C), hex(0xE8801E), hex(0xF0CC2A), hex(0x3E9A46), hex(0x2E5EB8), hex(0x7A3C98)};
    ramp balls[6];
    // Each ball gets its own nine entries, from 35 percent of the wool colour through the pure
    // colour to a tint with white, 54 entries for the six.
    for (int k = 0; k < 6; ++k)
        balls[k] = s.pal.make(9, {scale(wool[k], 0.35), wool[k], mix(wool[k], {255, 255, 255}, 0.6)});
    const int dark = s.pal.one(hex(0x2A1C12));

    // The table top runs from its back edge at 232 to its front edge at 322, and the strip from
    // there to the bottom of the plate is the edge of the board. Things standing on the table need
    // their base between these two rows.
    const int ty = 232, fy = 322;
    table_top(c, s.pl.x0, s.pl.x1, ty, fy, s.pl.y1 - fy, wood, 11);

    // Gift 1: six woollen balls hanging from a little gallows.
    const int sx0 = 34, sx1 = 236;
    // Rectangles include both end coordinates, so a post is 8 pixels wide with its axis at x +
    // 3.5; the light argument then runs from -0.875 to 0.875. The foot is painted second and
    // covers the post's lower end.
    for (int x : {sx0, sx1}) {
        c.fill_rect(x, 66, x + 7, 276, wood.graded([=](int px, int) { return cylinder_light((px - x - 3.5) / 4.0); }));
        c.fill_rect(x - 8, 272, x + 15, 280, wood.at(0.4));
        c.fill_rect(x - 8, 272, x + 15, 273, wood.at(0.85));
    }
    // The beam darkens downwards from 0.95 at row 58 to 0.31 at row 66.
    c.fill_rect(sx0 - 6, 58, sx1 + 13, 66, wood.graded([](int, int y) { return 0.95 - (y - 58) * 0.08; }));
    ball(c, sx0 - 7, 62, 6, wood);
    ball(c, sx1 + 14, 62, 6, wood);
    ground_shadow(c, (sx0 + sx1) / 2.0 + 8, 281, 112, 4, wood.at(0.42));
    for (int k = 0; k < 6; ++k) {
        // The balls are 31.5 apart and 28 wide, so 3.5 pixels stay free between neighbours. The
        // heights for k = 0 to 5 are 168, 186, 176, 194, 168 and 186, which keeps the row from
        // looking mechanical.
        const double x = 62 + k * 31.5, y = 168 + (k % 2) * 18 + (k == 2 || k == 3 ? 8 : 0);
        // The string ends at the top of the ball, whose radius is 14; a change of the radius has
        // to be made here too.
        c.line(x, 66, x, y - 14, dark);
        ball(c, x, y, 14, balls[k]);
        // Wound yarn: a faint darker arc across the ball.
        c.arc(x + 1, y + 1, 12, 7, 20, 160, balls[k].at(0.45));
    }

    // Fröbel's call to the parents, framed on the wall.
    c.fill_rect(330, 44, 540, 104, wood.at(0.35));
    // Each rectangle lies 4 pixels inside the one before, so the frame is what remains visible of
    // the larger ones and the order cannot be changed.
    c.fill_rect(334, 48, 536, 100, wood.at(0.6));
    c.fill_rect(338, 52, 532, 96, s.pl.paper_ramp.at(1.0));
    c.text_centered(435, 57, "Jöjjetek, éljünk", dark);
    c.text_centered(435, 75, "gyermekeinkért!", dark);

    // Gift 2 at the back: sphere, cylinder and cube of beech.
    const double back = 274;
    ground_shadow(c, 318, back + 2, 40, 6, wood.at(0.42));
    // The centre is one radius above the common ground line, so the sphere touches the table at
    // 274, where the cylinder and the cube also stand.
    ball(c, 306, back - 35, 35, beech);
    ground_shadow(c, 402, back + 2, 36, 7, wood.at(0.42));
    cylinder(c, 392, back, 30, 9, 68, beech);
    ground_shadow(c, 488, back + 1, 44, 5, wood.at(0.42));
    box(c, 450, back - 60, 60, 60, 18, 14, beech, 0.72, 0.98, 0.42);

    // Gift 3 in front: the cube of eight, and one little cube taken out.
    const double u = 27, gx = 300, gy = 318 - 2 * u;
    ground_shadow(c, gx + u + 10, 319, 40, 4, wood.at(0.4));
    box(c, gx, gy, 2 * u, 2 * u, 14, 10, beech, 0.7, 0.98, 0.42);
    const int seam = beech.at(0.3);
    // The seams halve the three visible faces. On the receding faces half the depth is (7, 5),
    // taken from the (14, 10) given to the box, so these offsets have to change together with the
    // box.
    c.line(gx, gy + u, gx + 2 * u, gy + u, seam);
    c.line(gx + u, gy, gx + u, gy + 2 * u, seam);
    c.line(gx + u, gy, gx + u + 14, gy - 10, seam);
    c.line(gx + 7, gy - 5, gx + 2 * u + 7, gy - 5, seam);
    c.line(gx + 2 * u, gy + u, gx + 2 * u + 14, gy + u - 10, seam);
    c.line(gx + 2 * u + 7, gy - 5, gx + 2 * u + 7, gy + 2 * u - 5, seam);
    ground_shadow(c, 412, 319, 22, 3, wood.at(0.4));
    box(c, 396, 318 - u, u, u, 14, 10, beech, 0.7, 0.98, 0.42);
    return c.to_image();
}

// ---- Montessori's pink tower and the brown stair -------------------------------

image pink_tower(const std::string& cap) {
    sheet s(576, 376, {hex(0xE9E4DA), hex(0x4A2E34)}, cap);
    canvas& c = s.c;
    const ramp pink = s.pal.make(20, {hex(0x8C3A56), hex(0xE58FAE), hex(0xFFD8E4)});
    const ramp brown = s.pal.make(16, {hex(0x3A2010), hex(0x8A5630), hex(0xC89868)});
    const ramp floor = s.pal.make(10, {hex(0x9C8464), hex(0xD8C4A0)});
    const ramp mat = s.pal.make(8, {hex(0x56684A), hex(0x98AA82)});

    // Floor boards and the work mat.
    const int fy = 250;
    c.fill_rect(s.pl.x0, fy, s.pl.x1, s.pl.y1, floor.graded([=](int, int y) { return 0.4 + 0.5 * (y - fy) / 95.0; }));
    for (int k = 0; k < 6; ++k) {
        // The gaps between the board lines widen towards the viewer: the lines fall at 256, 264,
        // 278, 298, 324 and 356. The test below drops a line that would reach the plate's lower
        // edge, where the caption's space begins.
        const int y = fy + 6 + k * (5 + 3 * k);
        if (y < s.pl.y1) c.fill_rect(s.pl.x0, y, s.pl.x1, y, floor.at(0.2));
    }
    // The mat is wider in front (522 pixels) than at the back (450), which makes it lie flat on
    // the floor. The outline drawn next repeats the same four corners.
    c.fill_polygon({{70, 262}, {520, 262}, {556, 338}, {34, 338}},
                   mat.graded([](int, int y) { return (y - 262) / 76.0; }));
    c.polygon({{70, 262}, {520, 262}, {556, 338}, {34, 338}}, mat.at(0.0));

    c.fill_rect(s.pl.x0, fy - 4, s.pl.x1, fy - 1, floor.at(0.1));
    // A low shelf against the wall with a block of knobbed cylinders on it.
    box(c, 330, 186, 210, 60, 14, 10, floor, 0.45, 0.8, 0.3);
    // The shelf's opening is a dark rectangle painted on the front of the box, and the board
    // inside it is a lighter strip over that.
    c.fill_rect(336, 192, 534, 240, floor.at(0.2));
    c.fill_rect(336, 214, 534, 216, floor.at(0.5));
    // The block is 20 high from row 166, so it stands on the front edge of the shelf's top at 186.
    box(c, 346, 166, 180, 20, 10, 8, brown, 0.72, 0.95, 0.4);
    for (int k = 0; k < 10; ++k) {
        // The radius shrinks from 8.5 to 3.1 while the spacing stays 17.5, so the ten cylinders
        // fill the block from 362 to 519.5. The knobs above them keep one size.
        const double r = 8.5 - k * 0.6, x = 358 + k * 17.5 + 4;
        c.fill_ellipse(x, 162, r, r * 0.35, brown.at(0.15));
        c.fill_rect(static_cast<int>(x - r * 0.6), 151, static_cast<int>(x + r * 0.6), 161, brown.at(0.75));
        ball(c, x, 150, 3.2, brown);
    }

    // The tower: ten cubes, 10 to 1 units, each centred on the top of the one below.
    const double u = 5.2, depth_x = 0.3, depth_y = 0.22;
    double tx = 196, ty = 320;  // centre of the footprint of the next cube
    ground_shadow(c, tx + 12, ty - 2, 46, 6, mat.at(0.05));
    // The largest cube comes first, since each smaller one has to be painted over the top face of
    // the cube below it.
    for (int k = 10; k >= 1; --k) {
        const double w = k * u;
        // This goes from the centre of the footprint to the lower left corner of the front face:
        // half the width and half the depth to the left, half the depth down. The cube with w = 52
        // gets x = 162.2 and base = 325.72.
        const double x = tx - w / 2 - depth_x * w / 2, base = ty + depth_y * w / 2;
        box(c, x, base - w, w, w, depth_x * w, depth_y * w, pink, 0.7, 0.97, 0.45);
        c.line(x, base - w, x + w, base - w, pink.at(1.0));
        c.line(x + w, base - w, x + w, base - 1, pink.at(0.3));
        // The centre of the top face becomes the next footprint. Horizontally this gives back 196
        // each time, and ty rises by w, from 320 to 268 after the first cube and to 34 after the
        // last.
        tx = x + w / 2 + depth_x * w / 2;
        ty = base - w - depth_y * w / 2;
    }
    // The brown stair: ten prisms of one length, their square ends growing.
    double x = 296;
    // The prisms go from left to right because each taller front hides part of the receding side
    // of the one before. Their edges grow from 3.7 to 37, while the depth of (36, 24) is the same
    // for all ten.
    for (int k = 1; k <= 10; ++k) {
        const double e = k * 3.7;
        box(c, x, 326 - e, e, e, 36, 24, brown, 0.6, 0.92, 0.36);
        c.line(x, 326 - e, x + e, 326 - e, brown.at(1.0));
        c.line(x, 326 - e, x, 325, brown.at(0.15));
        // One pixel is left between neighbouring fronts, and the bottom stays at 326, so only the
        // upper edges climb.
        x += e + 1;
    }
    return c.to_image();
}

// ---- the abacus -------------------------------------------------------------

image abacus(const std::string& cap) {
    sheet s(576, 376, {hex(0xDDE3E6), hex(0x22303A)}, cap);
    canvas& c = s.c;
    const ramp wood = s.pal.make(16, {hex(0x3E200E), hex(0x9A5A2A), hex(0xE0A86A)});
    const ramp red = s.pal.make(9, {hex(0x5A0E10), hex(0xD0302C), hex(0xFFB0A0)});
    const ramp cream = s.pal.make(9, {hex(0x7A6E5A), hex(0xEDE2C8), hex(0xFFFFF6)});
    const int rod = s.pal.one(hex(0x8A9096));
    const int shadow = s.paper_shadow(0.55);

    const int x0 = 92, x1 = 484, y0 = 30, y1 = 300, t = 16;
    // Feet first, the frame over them.
    for (int fx : {x0 + 20, x1 - 20}) {
        // The upper end of the foot reaches 4 pixels into the lower bar of the frame, which is
        // painted afterwards and hides the joint.
        c.fill_polygon({{fx - 44.0, 338}, {fx - 10.0, y1 - 4.0}, {fx + 10.0, y1 - 4.0}, {fx + 44.0, 338}},
                       wood.graded([=](int, int y) { return 0.3 + 0.4 * (338 - y) / 40.0; }));
        c.fill_rect(fx - 44, 334, fx + 44, 338, wood.at(0.25));
    }
    ground_shadow(c, (x0 + x1) / 2.0, 339, 230, 4, shadow);
    // The frame starts as one solid slab. With light from the upper left, its top and left edges
    // get bright strips and its right edge a dark one.
    c.fill_rect(x0, y0, x1, y1, wood.at(0.55));
    c.fill_rect(x0, y0, x1, y0 + 2, wood.at(0.95));
    c.fill_rect(x0, y0, x0 + 2, y1, wood.at(0.85));
    c.fill_rect(x1 - 2, y0, x1, y1, wood.at(0.25));
    // The opening is paper painted over the slab, so rods and beads have to follow it. On the
    // inner edges the light is reversed: the lower bar's edge faces up and is bright, the upper
    // and left ones are dark.
    c.fill_rect(x0 + t, y0 + t, x1 - t, y1 - t, s.pl.paper);
    c.fill_rect(x0 + t, y1 - t - 1, x1 - t, y1 - t, wood.at(0.9));
    c.fill_rect(x0 + t - 2, y0 + t, x0 + t - 1, y1 - t, wood.at(0.3));
    c.fill_rect(x0 + t, y0 + t, x1 - t, y0 + t + 1, wood.at(0.25));

    // Ten rods of ten beads, five red and five cream; some slid to the right
    // so that the frame shows a sum being counted.
    const int moved[10] = {3, 0, 7, 10, 2, 5, 0, 8, 1, 4};
    const double bw = 10.5, bh = 9.0, gap = 0.6;
    for (int r = 0; r < 10; ++r) {
        // The rods lie from 60 to about 270.6, inside the opening, which spans rows 46 to 284.
        const double y = y0 + t + 14 + r * 23.4;
        c.fill_rect(x0 + t, static_cast<int>(y) - 1, x1 - t, static_cast<int>(y), rod);
        for (int b = 0; b < 10; ++b) {
            // Beads leave from the right end of the row, so the order on the rod is kept. With
            // three moved, beads 7, 8 and 9 are on the right; red beads take part only when more
            // than five are moved.
            const bool right = b >= 10 - moved[r];
            // Left beads are counted from the left bar and right beads from the right bar, 21.6
            // apart. On the first rod bead 6 sits at 249.1 and bead 7 at 413.3, with the bare rod
            // between them.
            const double bx = right ? x1 - t - bw - (9 - b) * (2 * bw + gap) - 1 : x0 + t + bw + b * (2 * bw + gap) + 1;
            const ramp& rp = b < 5 ? red : cream;
            // The bead is flatter than a sphere, 10.5 by 9. Stretching y by 1.15 makes the height
            // 10.35, nearly the width, so the sphere's shading fits the ellipse.
            c.fill_ellipse(bx, y - 0.5, bw, bh, rp.graded([=](int px, int py) {
                return sphere_light(px, py * 1.15, bx, (y - 0.5) * 1.15, bw);
            }));
        }
    }
    return c.to_image();
}

// ---- the hourglass ------------------------------------------------------------

image hourglass(const std::string& cap) {
    sheet s(440, 376, {hex(0xE2DCCB), hex(0x3A2A18)}, cap);
    canvas& c = s.c;
    const ramp wood = s.pal.make(18, {hex(0x2E160A), hex(0x7E4620), hex(0xC88A4E), hex(0xF0C890)});
    const ramp glass = s.pal.make(8, {hex(0xB8C4C4), hex(0xE8F0EE), hex(0xFFFFFF)});
    const ramp sand = s.pal.make(12, {hex(0x8A6426), hex(0xD8AC5C), hex(0xF6DCA0)});
    const int shadow = s.paper_shadow(0.55);

    const double cx = 220, top = 30, bottom = 330;
    const double plate_h = 16, rx = 92, ry = 13;
    // The glass runs from 59 to 301, which are the centre of the upper plate's lower rim and the
    // centre of the lower plate's top face. The neck is at 180.
    const double g0 = top + plate_h + ry, g1 = bottom - plate_h - ry;  // the glass between the plates
    const double mid = (g0 + g1) / 2;
    auto half_width = [=](double y) {
        // Two bulbs meeting in a narrow neck.
        const double f = std::fabs(y - mid) / (mid - g0);  // 0 at the neck, 1 at the plates
        // The half width is 5 at the neck, about 71 near f = 0.81 and, with the taper beyond 0.92,
        // about 53 at the plates. Capping f at 1 keeps the sine positive, which the fractional
        // power needs.
        return 5 + 66 * std::pow(std::sin(std::min(f, 1.0) * pi * 0.62), 1.4) * (f > 0.92 ? 1 - (f - 0.92) * 2.5 : 1.0);
    };
    ground_shadow(c, cx + 14, bottom + 4, 110, 8, shadow);

    // The post behind the glass.
    c.fill_rect(static_cast<int>(cx) + 44, static_cast<int>(g0 - 4), static_cast<int>(cx) + 51,
                static_cast<int>(g1 + 4), wood.at(0.3));

    // The glass: a pale body, a bright streak, a darker rim.
    std::vector<point> outline;
    // The points go down the left side and back up the right, so they form one ring. The same ring
    // is used again for the rim.
    for (double y = g0; y <= g1; y += 2) outline.push_back({cx - half_width(y), y});
    for (double y = g1; y >= g0; y -= 2) outline.push_back({cx + half_width(y), y});
    c.fill_polygon(outline, glass.graded([=](int x, int) { return 0.55 + 0.35 * std::cos((x - cx) / 80.0 * pi / 2); }));
    // Sand: most has run down into a heap, the rest sinks in a funnel above.
    std::vector<point> heap;
    const double heap_top = g1 - 72;
    for (double y = g1; y >= heap_top; y -= 2) {
        const double f = (g1 - y) / (g1 - heap_top);
        // The heap is a parabola 83 wide to each side at its foot and 3 at its top, cut off 1.5
        // pixels inside the glass. At row 301 the glass decides (about 51), at 265 the parabola
        // (63).
        const double w = std::min(half_width(y) - 1.5, (1 - f * f) * 80 + 3);
        // Left points go in front and right points at the end, so one loop from the bottom up
        // still yields a ring in order: down the left flank, across the bottom and up the right.
        heap.insert(heap.begin(), {cx - w, y});
        heap.push_back({cx + w, y});
    }
    c.fill_polygon(heap,
                   sand.graded([=](int x, int y) { return 0.45 + 0.3 * (y - heap_top) / 72.0 - (x - cx) / 300.0; }));
    std::vector<point> upper;
    const double level = mid - 48;
    // The sand above follows the inner wall down the left side from row 132 and stops 3 pixels
    // short of the neck; the second loop returns up the right.
    for (double y = level; y <= mid - 3; y += 2) {
        const double w = half_width(y) - 1.5;
        upper.push_back({cx - w, y});
    }
    for (double y = mid - 3; y >= level; y -= 2) upper.push_back({cx + half_width(y) - 1.5, y});
    // The dip of the funnel.
    std::vector<point> funnel = upper;
    c.fill_polygon(funnel,
                   sand.graded([=](int x, int y) { return 0.55 + 0.25 * (y - level) / 48.0 - (x - cx) / 300.0; }));
    // The dip is a wedge in a glass tone laid over the flat surface of the sand, 52 wide and 14.5
    // deep, so it has to come after the fill.
    c.fill_polygon({{cx - 26, level - 0.5}, {cx, level + 14}, {cx + 26, level - 0.5}}, glass.at(0.6));
    // The falling stream is two pixels wide and runs from 176 to 231, overlapping the sand above
    // and the heap below so that no gap shows at either end.
    c.fill_rect(static_cast<int>(cx) - 1, static_cast<int>(mid - 4), static_cast<int>(cx),
                static_cast<int>(heap_top + 2), sand.at(0.5));
    // The rim comes after the sand, which would otherwise cover its inner half where the two meet.
    c.polyline(outline, glass.at(0.0), 1.6, true);
    for (double y = g0 + 14; y < g1 - 14; y += 1) {
        const double w = half_width(y);
        // The streak follows the left wall at 62 percent of the half width and is left out near
        // the neck, where it would crowd the stream. The comma puts both pixels under the one
        // condition.
        if (w > 20) c.set(static_cast<int>(cx - w * 0.62), static_cast<int>(y), glass.at(1.0)),
                    c.set(static_cast<int>(cx - w * 0.62) + 1, static_cast<int>(y), glass.at(1.0));
    }

    // Two turned posts in front.
    for (double px : {cx - 86, cx + 80}) {
        const double pw = 7;
        // The posts run 4 pixels past each end of the glass, and the plates painted later cover
        // these ends.
        for (double y = g0 - 4; y <= g1 + 4; y += 1) {
            const double f = (y - g0) / (g1 - g0);
            // The half width swings by 1.5 around 7 in three full waves, and the first and last
            // tenth stay plain. It never falls below 5.5, so the division by it in the shading
            // holds.
            const double bulge = pw + 3 * std::sin(f * pi * 6) * (f > 0.1 && f < 0.9 ? 1 : 0) * 0.5;
            for (int x = static_cast<int>(px - bulge); x <= static_cast<int>(px + bulge); ++x)
                c.set(x, static_cast<int>(y), wood.at(cylinder_light((x - px) / bulge) * 0.85));
        }
    }

    // The plates, top and bottom, with their turned knobs.
    for (double py : {top, bottom - plate_h - 2 * ry}) {
        c.fill_ellipse(cx, py + ry + plate_h, rx, ry, wood.at(0.3));
        c.fill_rect(static_cast<int>(cx - rx), static_cast<int>(py + ry), static_cast<int>(cx + rx),
                    static_cast<int>(py + ry + plate_h),
                    wood.graded([=](int x, int) { return cylinder_light((x - cx) / rx) * 0.8; }));
        c.fill_ellipse(cx, py + ry, rx, ry, wood.at(0.82));
        c.ellipse(cx, py + ry, rx - 8, ry - 3, wood.at(0.6));
    }
    for (double ky : {top + 2.0, bottom - 1.0})
        c.fill_ellipse(cx, ky, 18, 5, wood.at(ky < mid ? 0.9 : 0.4));
    return c.to_image();
}

// ---- an open book ----------------------------------------------------------------

image open_book(const std::string& cap) {
    sheet s(576, 376, {hex(0xD9D2C0), hex(0x32261A)}, cap);
    canvas& c = s.c;
    const ramp page = s.pal.make(14, {hex(0x9C8E70), hex(0xE8DEC4), hex(0xFCF6E6)});
    const ramp cover = s.pal.make(10, {hex(0x3A0E0C), hex(0x8E2A20), hex(0xC65A40)});
    const int text = s.pal.one(hex(0x4A3C30));
    const int red = s.pal.one(hex(0xA8281E));
    const int shadow = s.paper_shadow(0.5);

    const double cx = 288, spine_top = 76, spine_bottom = 318;
    const double left = 46, right = 530, corner_top = 46, corner_bottom = 300;
    // The page surface: each half rises from the gutter to its outer edge.
    auto top_y = [=](double x) {
        // f is 0 at the gutter and 1 at either outer edge, as both halves are 242 wide. The root
        // makes the page climb steeply beside the gutter: at a quarter of the way the top edge is
        // already at about 66.7, between 76 and 46.
        const double f = std::fabs(x - cx) / (right - cx);
        return spine_top + (corner_top - spine_top) * std::sqrt(f) + 8 * std::sin(f * pi);
    };
    auto bottom_y = [=](double x) {
        const double f = std::fabs(x - cx) / (right - cx);
        return spine_bottom + (corner_bottom - spine_bottom) * std::sqrt(f) + 6 * std::sin(f * pi);
    };
    ground_shadow(c, cx + 10, 330, 262, 12, shadow);
    // The cover showing under the pages, and the stacked page edges.
    std::vector<point> cv;
    // The cover sticks out 10 pixels at each side. Clamping x holds the page curve at its edge
    // value there, since the formula is meant for f up to 1. The upper side of this shape lies 40
    // above the page's edge and is hidden by the pages.
    for (double x = left - 10; x <= right + 10; x += 4) cv.push_back({x, bottom_y(std::clamp(x, left, right)) + 14});
    for (double x = right + 10; x >= left - 10; x -= 4) cv.push_back({x, bottom_y(std::clamp(x, left, right)) - 40});
    c.fill_polygon(cv, cover.at(0.45));
    // The lowest sheet is painted first, 9.6 pixels down, and each later one covers it except for
    // a strip of 1.6. The two alternating tones make the strips readable as separate leaves.
    for (int k = 6; k >= 0; --k) {
        std::vector<point> pg;
        const double off = k * 1.6;
        for (double x = left - off * 0.6; x <= right + off * 0.6; x += 3)
            pg.push_back({x, top_y(std::clamp(x, left, right)) + off});
        for (double x = right + off * 0.6; x >= left - off * 0.6; x -= 3)
            pg.push_back({x, bottom_y(std::clamp(x, left, right)) + off});
        c.fill_polygon(pg, page.at(k % 2 ? 0.45 : 0.62));
    }
    std::vector<point> pg;
    for (double x = left; x <= right; x += 2) pg.push_back({x, top_y(x)});
    for (double x = right; x >= left; x -= 2) pg.push_back({x, bottom_y(x)});
    c.fill_polygon(pg, page.graded([=](int x, int) {
        const double d = std::fabs(x - cx);
        // The page is darkest in the gutter at 0.55, reaches 0.95 at 40 pixels and then fades
        // slowly to about 0.85 at the outer edge. Both branches give 0.95 at 40, so no step shows.
        return d < 40 ? 0.55 + 0.4 * d / 40 : 0.95 - 0.1 * (d - 40) / 200;
    }));
    c.line(cx, spine_top, cx, spine_bottom, page.at(0.3), 1.5);

    // The book is a village school's reader of the 1870s, open at a lesson:
    // a woodcut of the schoolroom on the left, the lesson on the right.
    const double lx0 = left + 26, lx1 = cx - 24, rx0 = cx + 24, rx1 = right - 26;
    // f is the share of the page's height at this x, 0 at the upper edge and 1 at the lower, so
    // points with the same f lie on a curve that follows the page.
    auto on_page = [&](double x, double f) { return point{x, top_y(x) + (bottom_y(x) - top_y(x)) * f}; };
    // A line of type bent column by column to the curve of the page.
    auto words = [&](double x, double f, const std::string& line, int ink) {
        const int width = canvas::text_width(line);
        // The line is first set flat on a scratch canvas in value 1, then copied column by column.
        // The minimum width of 2 keeps the scratch canvas valid for an empty line, for which the
        // copying loop does not run.
        canvas type(std::max(2, width), 16, 0);
        type.text(0, 0, line, 1);
        for (int col = 0; col < width; ++col) {
            // Each column is shifted vertically but not turned. The band of 16 rows starts 13
            // above the curve, so the curve acts roughly as the baseline.
            const int y = static_cast<int>(std::lround(on_page(x + col, f).y)) - 13;
            for (int row = 0; row < 16; ++row)
                if (type.get(col, row) == 1) c.set(static_cast<int>(x) + col, y + row, ink);
        }
    };
    // The woodcut, in the page's ink: the teacher by the board, a bench of
    // pupils in front; everything stands on lines that follow the page.
    {
        std::vector<point> fr;
        for (double x = lx0; x <= lx1; x += 4) fr.push_back(on_page(x, 0.1));
        for (double x = lx1; x >= lx0; x -= 4) fr.push_back(on_page(x, 0.64));
        c.fill_polygon(fr, page.at(0.8));
        const point w0 = on_page(lx0 + 4, 0.46), w1 = on_page(lx1 - 4, 0.46);
        c.line(w0.x, w0.y, w1.x, w1.y, text, 1.2);  // where the wall meets the floor
        for (int k = 1; k < 4; ++k) {
            const point a = on_page(lx0 + 4, 0.46 + k * 0.04), b = on_page(lx1 - 4, 0.46 + k * 0.04);
            c.line(a.x, a.y, b.x, b.y, page.at(0.45), 1.0);
        }
        // The board hangs from this one point and is drawn upright; only its position follows the
        // page, not its edges.
        const point bd = on_page(lx0 + 16, 0.18);
        c.fill_rect(static_cast<int>(bd.x), static_cast<int>(bd.y), static_cast<int>(bd.x) + 66,
                    static_cast<int>(bd.y) + 38, text);
        c.fill_rect(static_cast<int>(bd.x) + 3, static_cast<int>(bd.y) + 3, static_cast<int>(bd.x) + 63,
                    static_cast<int>(bd.y) + 35, page.at(0.3));
        c.text(static_cast<int>(bd.x) + 10, static_cast<int>(bd.y) + 11, "a b c", page.at(1.0));
        const point feet = on_page(lx0 + 104, 0.5);
        robed_figure(c, feet.x, feet.y, 80, page.at(1.0), text, text, text, 0.0, true);
        // The offsets are fixed in pixels from the feet and fit the figure's height of 80 with its
        // arm raised, so they have to change along with it.
        c.line(feet.x + 17, feet.y - 73, feet.x - 6, feet.y - 92, text, 1.4);  // the pointer to the board
        const point dk = on_page(lx0 + 136, 0.49);
        c.fill_rect(static_cast<int>(dk.x), static_cast<int>(dk.y) - 30, static_cast<int>(dk.x) + 40,
                    static_cast<int>(dk.y) - 26, text);
        c.fill_rect(static_cast<int>(dk.x) + 3, static_cast<int>(dk.y) - 26, static_cast<int>(dk.x) + 6,
                    static_cast<int>(dk.y), text);
        c.fill_rect(static_cast<int>(dk.x) + 34, static_cast<int>(dk.y) - 26, static_cast<int>(dk.x) + 37,
                    static_cast<int>(dk.y), text);
        for (int k = 0; k < 3; ++k) {
            // The pupils sit 52 apart and each has a bench piece 49 wide, painted after the figure
            // so that it covers the lower end of the body.
            const point pb = on_page(lx0 + 36 + k * 52, 0.6);
            pupil_back(c, pb.x, pb.y - 4, 1.05, text, page.at(0.3), text);
            c.fill_rect(static_cast<int>(pb.x) - 24, static_cast<int>(pb.y) - 4, static_cast<int>(pb.x) + 24,
                        static_cast<int>(pb.y) - 1, text);
        }
        // The frame is drawn last so that its line stays whole over the floor, figures and
        // benches.
        c.polygon(fr, text, 1.6);
    }
    c.text_centered(static_cast<int>((lx0 + lx1) / 2), static_cast<int>(on_page((lx0 + lx1) / 2, 0.72).y) - 13,
                    "A falusi iskola.", text);
    words(lx0, 0.86, "Az iskola a falu", text);
    words(lx0, 0.93, "legszebb háza.", text);
    // The lesson, its title in red.
    const char* lesson[] = {"Reggel, mikor a harang", "megszólal, a gyermekek", "vidáman sietnek az",
                            "iskolába. A tanító már", "várja őket. Köszöntik:", "Jó reggelt kívánunk!",
                            "Aztán leülnek a padba,", "és előveszik a", "palatáblát meg a",
                            "palavesszőt. Ki", "szorgalmasan tanul,", "abból derék ember lesz."};
    words(rx0 + 40, 0.1, "12. Az iskola.", red);
    // The twelve lines run from 0.2 to 0.926 of the page height, which leaves room for the page
    // number at 0.995. The count has to match the array, and a longer lesson needs a smaller step.
    for (int l = 0; l < 12; ++l) words(rx0, 0.2 + l * 0.066, lesson[l], text);
    words(lx0 + (lx1 - lx0) / 2 - 8, 0.995, "24", text);
    words(rx0 + (rx1 - rx0) / 2 - 8, 0.995, "25", text);

    // A ribbon marker from the gutter over the lower edge.
    c.fill_polygon({{cx + 6, spine_bottom - 30}, {cx + 14, spine_bottom - 30}, {cx + 20, spine_bottom + 34},
                    {cx + 15, spine_bottom + 28}, {cx + 10, spine_bottom + 36}},
                   cover.at(0.8));
    return c.to_image();
}

// ---- a stack of textbooks --------------------------------------------------------

image textbooks(const std::string& cap) {
    sheet s(576, 376, {hex(0xE4E0D4), hex(0x2A2620)}, cap);
    canvas& c = s.c;
    struct book {
        rgb colour;
        int width, thick;
        double shift;
        const char* title;
    };
    // The books are listed from the bottom of the stack to the top. The widths fall from 396 to
    // 262, and the shifts push each book off the centre line so that the pile looks stacked by
    // hand.
    const book books[] = {
        {hex(0x2E4A36), 396, 40, -6, "TERMÉSZETRAJZ"}, {hex(0x7A2424), 372, 34, 10, "TÖRTÉNELEM"},
        {hex(0x263C66), 350, 30, -14, "FÖLDRAJZ"},     {hex(0x9A7A2E), 330, 36, 4, "SZÁMTAN"},
        {hex(0x5A3A26), 312, 28, 16, "NYELVTAN"},      {hex(0x4E5E6C), 296, 32, -8, "OLVASÓKÖNYV"},
        {hex(0x6A2E4E), 262, 26, 6, "ÁBÉCÉ"},
    };
    ramp ramps[7];
    // Each book has its own ramp under the same index, so both arrays and the loops over them have
    // to keep the length 7.
    for (int k = 0; k < 7; ++k)
        ramps[k] = s.pal.make(7, {scale(books[k].colour, 0.45), books[k].colour,
                                  mix(books[k].colour, {255, 255, 255}, 0.35)});
    const ramp pages = s.pal.make(6, {hex(0xB8AC90), hex(0xF4ECD8)});
    const ramp gold = s.pal.make(5, {hex(0x9A7420), hex(0xF0D070)});
    const ramp apple = s.pal.make(10, {hex(0x500A0A), hex(0xC42A1E), hex(0xFF9A70)});
    const ramp leaf = s.pal.make(5, {hex(0x24461A), hex(0x7AAE3A)});
    const int shadow = s.paper_shadow(0.55);

    const double cx = 270, dx = 40, dy = 18;
    double y = 336;
    ground_shadow(c, cx + 40, y + 1, 240, 6, shadow);
    double top_x = 0, top_w = 0, top_y = 0;
    for (int k = 0; k < 7; ++k) {
        const book& b = books[k];
        const double x = cx - b.width / 2.0 + b.shift;
        // y is lowered first, so it is the upper edge of the current book while it is drawn: 336
        // becomes 296 for the first and 110 for the last. Working upwards lets each book cover the
        // top of the one below.
        y -= b.thick;
        // The head of the book: covers and the block of pages between them.
        c.fill_polygon({{x + b.width, y},
                        {x + b.width + dx, y - dy},
                        {x + b.width + dx, y + b.thick - dy},
                        {x + b.width, y + b.thick}},
                       ramps[k].at(0.35));
        // The pages lie 3 pixels or so inside the end face just painted, which leaves the covers
        // as a rim above, below and at the far edge. Every third screen row is darker and suggests
        // the leaves.
        c.fill_polygon({{x + b.width, y + 3},
                        {x + b.width + dx - 3, y - dy + 4},
                        {x + b.width + dx - 3, y + b.thick - dy - 3},
                        {x + b.width, y + b.thick - 3}},
                       pages.graded([](int, int py) { return 0.55 + 0.4 * ((py % 3) == 0 ? 0 : 1); }));
        // The cover's top, seen only where the next book leaves it free.
        c.fill_polygon({{x, y}, {x + dx, y - dy}, {x + b.width + dx, y - dy}, {x + b.width, y}}, ramps[k].at(0.85));
        // The spine with gold bands and the title.
        c.fill_rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + b.width),
                    static_cast<int>(y + b.thick) - 1, ramps[k].graded([=](int, int py) {
                        // The brightness peaks at 0.75 about a third of the way down and falls to
                        // about 0.63 at the top and 0.33 at the bottom, which rounds the spine.
                        return 0.75 - 0.45 * std::pow((py - y) / b.thick - 0.35, 2) * 2.2;
                    }));
        for (double bx : {x + 22, x + b.width - 26}) {
            c.fill_rect(static_cast<int>(bx), static_cast<int>(y) + 3, static_cast<int>(bx) + 2,
                        static_cast<int>(y + b.thick) - 4, gold.at(0.7));
            c.fill_rect(static_cast<int>(bx) + 6, static_cast<int>(y) + 3, static_cast<int>(bx) + 6,
                        static_cast<int>(y + b.thick) - 4, gold.at(0.5));
        }
        // Taking off 8 centres the 16 rows of type on the thickness of the book.
        c.text_centered(static_cast<int>(x + b.width / 2), static_cast<int>(y + b.thick / 2.0 - 8), b.title,
                        gold.at(0.95));
        c.fill_rect(static_cast<int>(x), static_cast<int>(y + b.thick) - 1, static_cast<int>(x + b.width),
                    static_cast<int>(y + b.thick) - 1, ramps[k].at(0.0));
        // After the loop these hold the place of the last book, on which the apple is set.
        top_x = x, top_w = b.width, top_y = y;
    }
    // An apple on the top book.
    const double ax = top_x + top_w * 0.62 + dx / 2, ay = top_y - dy / 2 - 24;
    // The shadow takes its tone from the top book's own ramp because it falls on that cover, and
    // it is painted before the apple, which hides part of it.
    ground_shadow(c, ax + 10, top_y - dy / 2 + 2, 26, 5, ramps[6].at(0.4));
    // A single radius of 27, between the ellipse's 28 and 25, serves for the shading of the
    // slightly flattened fruit.
    c.fill_ellipse(ax, ay, 28, 25, apple.graded([=](int x, int py) { return sphere_light(x, py, ax, ay, 27); }));
    c.fill_ellipse(ax + 1, ay - 21, 7, 3, apple.at(0.2));
    c.line(ax + 1, ay - 21, ax + 6, ay - 36, leaf.at(0.0), 2.4);
    c.fill_polygon({{ax + 5, ay - 32}, {ax + 16, ay - 42}, {ax + 30, ay - 40}, {ax + 18, ay - 31}}, leaf.at(0.7));
    c.line(ax + 6, ay - 33, ax + 26, ay - 39, leaf.at(0.1), 1);
    return c.to_image();
}

}  // namespace art::illus
