// SPDX-License-Identifier: MIT
// Illustrations of school furniture and of a school certificate.
#include <algorithm>
#include <cmath>

#include "builder/art/illus_kit.h"

namespace art::illus {

using namespace kit;

namespace {

// The cast-iron end of a school bench, its profile in the plane at depth d:
// u runs from the back rest (0) across the seat to the desk (95), h upwards.
void iron_end(canvas& c, const view3& v, double d, int iron, int iron_light) {
    // The stroke width follows the scale of the view, so the iron keeps its proportion to the wood
    // when the bench is drawn larger; the factor k then thickens or thins single bars.
    const double w = 2.6 * v.scale;
    // Takes both ends in bench units and projects them at depth d. The second, thin line is
    // shifted by 0.8 pixels up and to the left on the sheet, whatever way the bar runs, so the
    // highlight falls on the side the kit's light comes from.
    auto bar = [&](double u0, double h0, double u1, double h1, double k = 1.0) {
        const point a = v.p(u0, h0, d), b = v.p(u1, h1, d);
        c.line(a.x, a.y, b.x, b.y, iron, w * k);
        c.line(a.x - 0.8, a.y - 0.8, b.x - 0.8, b.y - 0.8, iron_light, 1);
    };
    bar(-8, 1.5, 102, 1.5, 1.2);  // the runner on the floor
    bar(4, 1.5, 8, 42);           // seat legs
    bar(26, 1.5, 22, 42);
    bar(0, 42, 30, 42, 0.8);      // under the seat
    bar(2, 42, -3, 68, 0.8);      // up to the back rest
    bar(88, 1.5, 88, 79);         // the desk's standard
    bar(42, 70, 88, 78, 0.8);     // under the sloping lid
    bar(48, 57, 88, 57, 0.7);     // under the shelf
    bar(30, 30, 88, 14, 0.6);     // the stay between seat and desk
    // Scrolls in the corners of the frame.
    auto scroll = [&](double cu, double ch, double r0, double turns, int dir) {
        // A spiral in the plane of the frame, sampled at 61 points and projected one by one, so it
        // is foreshortened like the bars around it.
        std::vector<point> sc;
        for (int j = 0; j <= 60; ++j) {
            // The angle runs through the given number of full turns while the radius shrinks
            // evenly to 18 percent of r0. With r0 = 9 and 1.2 turns the line winds through 432
            // degrees and ends at radius 1.62. A dir of -1 winds it the other way.
            const double t = j / 60.0, a = dir * t * turns * 2 * pi, r = r0 * (1 - t * 0.82);
            sc.push_back(v.p(cu + r * std::cos(a), ch + r * std::sin(a), d));
        }
        c.polyline(sc, iron, w * 0.55);
    };
    scroll(15, 22, 9, 1.2, 1);
    scroll(72, 34, 11, 1.2, -1);
    scroll(70, 63, 6, 1.1, 1);
    // Feet under the two seat legs and the desk's standard. The three values repeat the lower ends
    // of those bars and have to move with them.
    for (double u : {4.0, 26.0, 88.0}) {
        const point p = v.p(u, 1.5, d);
        c.fill_ellipse(p.x, p.y, w * 0.9, w * 0.5, iron);
    }
}

}  // namespace

// ---- a school bench of the nineteenth century ------------------------------------------

image school_bench(const std::string& cap) {
    sheet s(576, 376, {hex(0xE2E0D2), hex(0x2C2A20)}, cap);
    canvas& c = s.c;
    const ramp wood = s.pal.make(18, {hex(0x2A160A), hex(0x7A4A24), hex(0xC08A50), hex(0xEAC894)});
    const int iron = s.pal.one(hex(0x1C1C20)), iron_light = s.pal.one(hex(0x5A5C64));
    const ramp ink = s.pal.make(4, {hex(0x0A0A14), hex(0x3A3A5A)});
    const ramp floor = s.pal.make(8, {hex(0x8A7A60), hex(0xCABA98)});
    const int shadow = s.paper_shadow(0.5), hollow = s.pal.one(hex(0x24160C));
    const int slate_ink = s.pal.one(hex(0x3A444A)), page = s.pal.one(hex(0xEDE4CC));

    // Floor boards.
    c.fill_rect(s.pl.x0, 226, s.pl.x1, s.pl.y1, floor.graded([](int, int y) { return 0.3 + 0.6 * (y - 226) / 120.0; }));
    // The gaps between the joints widen towards the viewer, 16, 20, 26 and 32 pixels, which gives
    // the flat floor its depth.
    for (int y : {238, 254, 274, 300, 332}) c.fill_rect(s.pl.x0, y, s.pl.x1, y, floor.at(0.1));
    c.fill_rect(s.pl.x0, 220, s.pl.x1, 225, floor.at(0.0));

    const view3 v{84, 322, 0.66, 0.3, 2.25};
    // The length of the bench along the depth axis. One iron end stands at 0, the other at L, and
    // the wooden parts span the distance between them.
    const double L = 120;
    // The shadow lies at height 0 and reaches 2 units past the runner at both ends (-10 to 104
    // against -8 to 102) on the near side. It goes down first, so that all parts of the bench
    // cover it.
    c.fill_polygon({v.p(-10, 0, 0), v.p(104, 0, 0), v.p(108, 0, L + 6), v.p(-6, 0, L + 6)}, shadow);
    // Nothing sorts the parts by depth, so the order of the calls decides what hides what. The far
    // iron end comes before the wood, the near one after it.
    iron_end(c, v, L, iron, iron_light);
    // The desk: its back panel, the hollow under the lid, the shelf, the
    // sloping lid and the flat strip with the ink wells.
    block(c, v, 90, 4, 0, 94, 80, L, wood, 0.12);
    // Painted in the near plane over the back panel; the shelf, the lid and the lid's edge come
    // later and close in around it.
    c.fill_polygon({v.p(46, 58, 0), v.p(90, 58, 0), v.p(90, 72, 0), v.p(46, 70, 0)}, hollow);
    block(c, v, 46, 55, 0, 90, 58, L, wood, 0.0);
    // The lid climbs 8 units over a run of 40, a slope of 0.2. The helper on_lid below uses the
    // same start and slope, so a change here must be made there too, or the slate and the book
    // would float or sink.
    face(c, v, {{40, 70, 0}, {80, 78, 0}, {80, 78, L}, {40, 70, L}}, wood, 0.1);
    // The near edge of the lid, 4 units thick; the negative bias sets it off from the brighter
    // top.
    face(c, v, {{40, 66, 0}, {80, 74, 0}, {80, 78, 0}, {40, 70, 0}}, wood, -0.1);
    block(c, v, 80, 77, 0, 95, 81, L, wood, 0.1);
    // Two places share the desk, with wells at depths 30 and 90. The line beside each well runs
    // from iz - 30 to iz - 8, that is 0 to 22 and 60 to 82, and so stops short of it. Height 81 is
    // the top of the flat strip.
    for (double iz : {L * 0.25, L * 0.75}) {
        const point p = v.p(88, 81, iz);
        c.fill_ellipse(p.x, p.y, 6, 3, ink.at(0.0));
        c.fill_ellipse(p.x - 1, p.y - 0.5, 4, 1.6, ink.at(0.8));
        const point g0 = v.p(83, 81, iz - 30), g1 = v.p(83, 81, iz - 8);
        c.line(g0.x, g0.y, g1.x, g1.y, wood.at(0.25), 2);
    }
    // A slate and a closed book left on the lid.
    auto on_lid = [&](double ua, double ub, double za, double zb, double lift) {
        // Height of the lid's surface at u: 70 at its lower edge, u = 40, and 78 at u = 80. The
        // lift is added on top of this, so things lie parallel to the slope.
        auto h_at = [](double u) { return 70 + (u - 40) * 0.2; };
        return std::vector<point>{v.p(ua, h_at(ua) + lift, za), v.p(ub, h_at(ub) + lift, za),
                                  v.p(ub, h_at(ub) + lift, zb), v.p(ua, h_at(ua) + lift, zb)};
    };
    // The frame of the slate goes first. The writing surface after it is 2 units smaller on two
    // sides and 3 on the others, which leaves the wood showing as a rim.
    c.fill_polygon(on_lid(46, 76, 14, 60, 0.5), wood.at(0.85));
    c.fill_polygon(on_lid(48, 74, 17, 57, 0.8), slate_ink);
    c.fill_polygon(on_lid(50, 74, 74, 104, 3), wood.at(0.12));
    // The book's page edge, worked out by hand: at u = 74 the lid is 70 + 34 * 0.2 = 76.8 high,
    // and the cover lies 3 above that, at 79.8. Moving the book means working out these heights
    // again.
    c.fill_polygon({v.p(74, 76.8, 74), v.p(74, 79.8, 74), v.p(74, 79.8, 104), v.p(74, 76.8, 104)}, page);
    // The seat and the sloping board of its back rest.
    block(c, v, 0, 42, 0, 30, 46, L, wood, 0.1);
    // The board leans back 4 units over a height of 18. The next face closes its near end with a
    // thickness of 3.
    face(c, v, {{-3, 52, 0}, {-7, 70, 0}, {-7, 70, L}, {-3, 52, L}}, wood, 0.05);
    face(c, v, {{-3, 52, 0}, {-7, 70, 0}, {-4, 70, 0}, {0, 52, 0}}, wood, -0.1);
    // Last of all, since the near frame stands in front of the seat, the shelf and the desk.
    iron_end(c, v, 0, iron, iron_light);
    return c.to_image();
}

// ---- the teacher's desk on its platform --------------------------------------------------

image teachers_desk(const std::string& cap) {
    sheet s(576, 376, {hex(0xD6D8C8), hex(0x26261C)}, cap);
    canvas& c = s.c;
    const ramp wood = s.pal.make(18, {hex(0x24120A), hex(0x6A3A1C), hex(0xAE7440), hex(0xE0B480)});
    const ramp plank = s.pal.make(8, {hex(0x5A4630), hex(0xA88A64)});
    const ramp green = s.pal.make(6, {hex(0x1E3A2A), hex(0x4E7A5A)});
    const rgb covers[4] = {hex(0x7A2222), hex(0x22406A), hex(0x3A5A2A), hex(0x8A6A2A)};
    ramp books[4];
    // Each cover gets its own small ramp, from half its brightness to 30 percent of the way to
    // white, so that block can shade the books like any other solid.
    for (int k = 0; k < 4; ++k)
        books[k] = s.pal.make(5, {scale(covers[k], 0.5), covers[k], mix(covers[k], {255, 255, 255}, 0.3)});
    const ramp pages = s.pal.make(4, {hex(0xC8BC9C), hex(0xFAF4E4)});
    const ramp brass = s.pal.make(8, {hex(0x5A3C0A), hex(0xD0A840), hex(0xFFF0B0)});
    const int ink = s.pal.one(hex(0x14141C)), writing = s.pal.one(hex(0x4A4A6A));
    const ramp wall = s.pal.make(4, {hex(0x2E4A3A), hex(0x3E5E4A)});

    // A blackboard on the wall behind.
    c.fill_rect(300, 24, 560, 150, wood.at(0.35));
    // The tone changes along x only: about 0.42 at the left edge, down to 0.1 near x = 471 and up
    // again to about 0.2 at the right.
    c.fill_rect(306, 30, 554, 144, wall.graded([](int x, int) { return 0.4 + 0.3 * std::sin(x * 0.01); }));
    // the date of the day and the first line of the poem read out on it
    c.text_centered(430, 58, "1848. március 15.", pages.at(1.0));
    c.text_centered(430, 94, "Talpra magyar, hí a haza!", pages.at(0.6));
    c.fill_rect(300, 150, 560, 154, wood.at(0.6));
    c.fill_rect(360, 147, 380, 150, pages.at(1.0));

    const view3 v{70, 330};
    // The platform.
    block(c, v, -30, 0, 0, 430, 22, 110, plank, 0.05);
    // Seams between the planks at depths 18 to 90, drawn on the top face at height 22 and so only
    // after the platform itself.
    for (int k = 1; k < 6; ++k) {
        const point a = v.p(-30, 22, k * 18.0), b = v.p(430, 22, k * 18.0);
        c.line(a.x, a.y, b.x, b.y, plank.at(0.25));
    }
    // The desk: a closed front with two drawers and a top with a lip.
    const double x0 = 30, x1 = 330, y0 = 22, y1 = 128, z0 = 30, z1 = 96;
    // The desk starts at y0 = 22, the height of the platform's top. The seams above and the foot
    // of the pointer use the same 22 as a plain number.
    block(c, v, x0, y0, z0, x1, y1, z1, wood, -0.05);
    // The top board overhangs by 8 at the sides, 6 in front and 4 behind. It follows the body so
    // that it covers the body's upper edge.
    block(c, v, x0 - 8, y1, z0 - 6, x1 + 8, y1 + 7, z1 + 4, wood, 0.05);
    // The drawers span x from 48 to 170 and from 190 to 312, which leaves 18 units to either side
    // of the desk and 20 between them. Both corners lie in the front plane z0, so the projected
    // points can serve as corners of an upright rectangle.
    for (double dx : {x0 + 18, x0 + 160}) {
        const point a = v.p(dx, y1 - 10, z0), b = v.p(dx + 122, y1 - 42, z0);
        c.fill_rect(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y),
                    wood.at(0.3));
        // Two pixels smaller all round, so the darker fill beneath remains as the drawer's
        // outline.
        c.fill_rect(static_cast<int>(a.x) + 2, static_cast<int>(a.y) + 2, static_cast<int>(b.x) - 2,
                    static_cast<int>(b.y) - 2, wood.at(0.5));
        c.fill_ellipse((a.x + b.x) / 2, (a.y + b.y) / 2, 4, 4, brass.at(0.8));
    }
    const point p0 = v.p(x0 + 18, y1 - 52, z0), p1 = v.p(x1 - 18, y0 + 10, z0);
    c.rect(static_cast<int>(p0.x), static_cast<int>(p0.y), static_cast<int>(p1.x), static_cast<int>(p1.y),
           wood.at(0.25), 2);
    // The green felt on the top.
    const point f0 = v.p(x0 + 4, y1 + 7, z0), f1 = v.p(x1 - 4, y1 + 7, z0), f2 = v.p(x1 - 4, y1 + 7, z1),
                f3 = v.p(x0 + 4, y1 + 7, z1);
    // The felt ends 12 units short of the top board at each side, 6 in front and 4 behind, which
    // leaves a wooden margin.
    c.fill_polygon({f0, f1, f2, f3}, green.at(0.6));

    // The upper surface of the desk, 135. All that stands or lies on it is placed from this
    // height.
    const double ty = y1 + 7;
    // The class register, open.
    const point r0 = v.p(50, ty, 36), r1 = v.p(170, ty, 36), r2 = v.p(170, ty, 80), r3 = v.p(50, ty, 80);
    c.fill_polygon({r0, r1, r2, r3}, pages.at(0.9));
    const point rm0 = v.p(110, ty, 36), rm1 = v.p(110, ty, 80);
    c.line(rm0.x, rm0.y, rm1.x, rm1.y, pages.at(0.2), 1.5);
    // Six lines on each page. Their right ends are drawn in by 6, 12 and 0 units in turn, so on
    // the left page they stop at 98, 92 and 104, as uneven as real entries.
    for (int l = 1; l < 7; ++l) {
        for (int side = 0; side < 2; ++side) {
            const double xa = side ? 116 : 56, xb = side ? 164 : 104;
            const point a = v.p(xa, ty, 36 + l * 6.0), b = v.p(xb - (l % 3) * 6, ty, 36 + l * 6.0);
            c.line(a.x, a.y, b.x, b.y, writing);
        }
    }
    // A stack of books.
    double by = ty;
    // Built from the bottom up, with by as the running height: the books are 9, 11, 13 and 9 thick
    // and carry it from 135 to 177. Drawing in this order lets each book cover part of the top of
    // the one below.
    for (int k = 0; k < 4; ++k) {
        const double bx0 = 200 + k * 4, bx1 = 300 - (k % 2) * 8, h = 9 + (k % 3) * 2;
        block(c, v, bx0, by, 44 + k * 2, bx1, by + h, 86 - k * 3, books[k], 0.05);
        // The page edges go over the right face that block has just painted. Leaving 2 units free
        // above and below keeps the covers visible; a book 9 thick shows 5 units of paper.
        const point q0 = v.p(bx1, by + 2, 44 + k * 2), q1 = v.p(bx1, by + h - 2, 86 - k * 3);
        c.fill_polygon({q0, v.p(bx1, by + 2, 86 - k * 3), q1, v.p(bx1, by + h - 2, 44 + k * 2)}, pages.at(0.7));
        by += h;
    }
    // Ink well with a pen, and the teacher's hand bell.
    {
        // Only the foot of the ink well is projected. The rest is built in pixels from that point,
        // so it would not grow with the scale of the view; the bell below works the same way.
        const point a = v.p(186, ty, 70);
        c.fill_rect(static_cast<int>(a.x) - 10, static_cast<int>(a.y) - 16, static_cast<int>(a.x) + 10,
                    static_cast<int>(a.y), ink);
        c.fill_ellipse(a.x, a.y - 16, 10, 3, writing);
        c.line(a.x - 2, a.y - 16, a.x + 26, a.y - 56, wood.at(0.2), 2);
    }
    {
        const point a = v.p(318, ty, 60);
        std::vector<point> bell;
        // The outline runs down the left side and back up the right, which closes the polygon
        // without crossing. The cube keeps the wall steep and flares it late: the half width is 7
        // at the top, 8.25 halfway and 17 at the mouth.
        for (int k = 0; k <= 20; ++k) {
            const double t = k / 20.0;
            bell.push_back({a.x - 7 - 10 * t * t * t, a.y - 30 + 28 * t});
        }
        for (int k = 20; k >= 0; --k) {
            const double t = k / 20.0;
            bell.push_back({a.x + 7 + 10 * t * t * t, a.y - 30 + 28 * t});
        }
        // The half width at the mouth is 17 but the divisor 16, so the outermost pixels pass 1;
        // cylinder_light clamps them.
        c.fill_polygon(bell, brass.graded([=](int x, int) { return cylinder_light((x - a.x) / 16.0); }));
        c.fill_ellipse(a.x, a.y - 2, 17, 4, brass.at(0.35));
        c.fill_rect(static_cast<int>(a.x) - 3, static_cast<int>(a.y) - 46, static_cast<int>(a.x) + 3,
                    static_cast<int>(a.y) - 30, wood.at(0.3));
        c.fill_ellipse(a.x, a.y - 47, 5, 5, wood.at(0.5));
    }
    // The pointer leaning against the desk.
    const point s0 = v.p(x1 + 14, 22, 20), s1 = v.p(x1 + 60, 200, 40);
    c.line(s0.x, s0.y, s1.x, s1.y, wood.at(0.7), 3.2);
    c.line(s0.x, s0.y, s1.x, s1.y, wood.at(0.3), 1);
    return c.to_image();
}

// ---- a school certificate -------------------------------------------------------------------

image certificate(const std::string& cap) {
    sheet s(576, 384, {hex(0x4A5E4C), hex(0xE8E0C8)}, cap);
    canvas& c = s.c;
    const ramp paper = s.pal.make(8, {hex(0xC8B890), hex(0xF4ECD4), hex(0xFFFAEA)});
    const int ink = s.pal.one(hex(0x2A2018)), faint = s.pal.one(hex(0x8A7A62));
    const ramp border = s.pal.make(6, {hex(0x2A4A6A), hex(0x7A9AB8)});
    const ramp seal = s.pal.make(6, {hex(0x5A0E18), hex(0xB8283A), hex(0xF08090)});
    const int hand = s.pal.one(hex(0x22305A));
    const ramp gold = s.pal.make(5, {hex(0x8A6418), hex(0xF0D070)});
    const int shadow = s.pal.one(hex(0x2A382C));

    // The sheet of paper in pixels. What is on it is placed from these four edges, and the middle,
    // mx = 288, is also the middle of the 576 wide picture.
    const int x0 = 88, x1 = 488, y0 = 14, y1 = 352;
    c.fill_rect(x0 + 7, y0 + 7, x1 + 7, y1 + 7, shadow);
    // Two slow waves multiplied give broad, soft patches. The tone stays between 0.45 and 0.95,
    // within the ramp.
    c.fill_rect(x0, y0, x1, y1, paper.graded([=](int x, int y) {
        return 0.7 + 0.25 * std::sin((x - x0) * 0.01) * std::sin((y - y0) * 0.012);
    }));
    // A guilloche border: two waves crossing between rules.
    c.rect(x0 + 8, y0 + 8, x1 - 8, y1 - 8, border.at(0.2), 1);
    c.rect(x0 + 20, y0 + 20, x1 - 20, y1 - 20, border.at(0.2), 1);
    auto waves = [&](double xa, double ya, double xb, double yb) {
        // The unit vector along the side; turned by a right angle, to (-uy, ux), it gives the
        // direction of the swing, so one routine serves both level and upright sides. The two ends
        // must differ, or the division by len fails.
        const double len = std::hypot(xb - xa, yb - ya), ux = (xb - xa) / len, uy = (yb - ya) / len;
        for (int w = 0; w < 2; ++w) {
            std::vector<point> pts;
            for (double t = 0; t <= len; t += 1.5) {
                const double o = 4.2 * std::sin(t * 0.35 + w * pi);
                pts.push_back({xa + ux * t - uy * o, ya + uy * t + ux * o});
            }
            c.polyline(pts, border.at(w ? 0.7 : 0.35));
        }
    };
    waves(x0 + 14, y0 + 14, x1 - 14, y0 + 14);
    waves(x0 + 14, y1 - 14, x1 - 14, y1 - 14);
    waves(x0 + 14, y0 + 14, x0 + 14, y1 - 14);
    waves(x1 - 14, y0 + 14, x1 - 14, y1 - 14);
    const int mx = (x0 + x1) / 2;
    // The Holy Crown as the seals of the time show it: a band, three
    // points with pearls, the arch over them and the bent cross on top.
    auto crown = [&](double cx, double base, double k, const paint& p) {
        // The parameter base is the lower edge of the band and k the size. The figure rises 15 * k
        // above base and reaches 10.4 * k to each side, pearls included.
        c.fill_rect(int(cx - 9 * k), int(base - 3 * k), int(cx + 9 * k), int(base), p);
        c.fill_polygon({{cx - 9 * k, base - 3 * k},
                        {cx - 9 * k, base - 9 * k},
                        {cx - 4.5 * k, base - 4 * k},
                        {cx, base - 11 * k},
                        {cx + 4.5 * k, base - 4 * k},
                        {cx + 9 * k, base - 9 * k},
                        {cx + 9 * k, base - 3 * k}},
                       p);
        for (int sd = -1; sd <= 1; ++sd) c.fill_ellipse(cx + sd * 9 * k, base - 10 * k, 1.4 * k, 1.4 * k, p);
        // The upright leans right by 1.5 * k and the bar drops to the right by 1.2 * k, which
        // together tilt the cross.
        c.line(cx, base - 11 * k, cx + 1.5 * k, base - 15 * k, p, 1.2 * k);
        c.line(cx - 1 * k, base - 13.8 * k, cx + 3.2 * k, base - 12.6 * k, p, 1.2 * k);
    };
    // The school's emblem: a shield with an open book under the crown.
    c.fill_polygon({{mx - 18.0, y0 + 30.0},
                    {mx + 18.0, y0 + 30.0},
                    {mx + 18.0, y0 + 50.0},
                    {mx + 0.0, y0 + 64.0},
                    {mx - 18.0, y0 + 50.0}},
                   border.at(0.45));
    // The same five corners as the filled shield above; both lists have to change together.
    c.polygon({{mx - 18.0, y0 + 30.0},
               {mx + 18.0, y0 + 30.0},
               {mx + 18.0, y0 + 50.0},
               {mx + 0.0, y0 + 64.0},
               {mx - 18.0, y0 + 50.0}},
              gold.at(0.6), 1.5);
    // With base y0 + 46 the crown fills the shield from y0 + 31 down, just under its upper edge,
    // and leaves the lower part for the book that starts at y0 + 50.
    crown(mx, y0 + 46, 1.0, gold.at(1.0));
    c.fill_polygon({{mx - 11.0, y0 + 50.0},
                    {mx + 0.0, y0 + 53.0},
                    {mx + 11.0, y0 + 50.0},
                    {mx + 11.0, y0 + 56.0},
                    {mx + 0.0, y0 + 59.0},
                    {mx - 11.0, y0 + 56.0}},
                   paper.at(1.0));

    c.text_smooth_centered(mx, y0 + 66, "BIZONYÍTVÁNY", ink, 2);
    c.text_centered(mx, y0 + 100, "a népiskola negyedik osztályáról", faint);
    // The pupil's name, written in by hand on a dotted line.
    c.text(x0 + 44, y0 + 128, "Név:", ink);
    for (int x = x0 + 84; x < x1 - 44; x += 4) c.set(x, y0 + 141, faint);
    handwriting(c, x0 + 100, x0 + 260, y0 + 138, hand, 3);
    // Subjects and marks are paired by position, and the loop's count of 7 must match both lists.
    const char* subjects[] = {"Hit- és erkölcstan", "Olvasás", "Írás", "Számolás", "Földrajz", "Ének", "Magaviselet"};
    const char* marks[] = {"jeles", "jó", "jeles", "jó", "jeles", "jó", "példás"};
    for (int k = 0; k < 7; ++k) {
        const int y = y0 + 146 + k * 15;
        c.text(x0 + 56, y, subjects[k], ink);
        // The dots start 6 pixels after the measured end of the name, so long and short names both
        // get a clean leader. It stops 10 pixels before the column of marks.
        const int tx = x0 + 56 + canvas::text_width(subjects[k]) + 6;
        for (int x = tx; x < x1 - 140; x += 4) c.set(x, y + 12, faint);
        c.text(x1 - 130, y, marks[k], hand);
    }
    c.text(x0 + 44, y0 + 256, "Kelt 1896. június 28.", faint);
    // Signatures and, between them and clear of the date, the round seal.
    for (int k = 0; k < 2; ++k) {
        // The lines run from 132 to 238 and from 338 to 444, which leaves 100 pixels in the middle
        // for the seal.
        const int sx = k ? x1 - 150 : x0 + 44;
        c.fill_rect(sx, y0 + 299, sx + 106, y0 + 299, faint);
        c.text_centered(sx + 53, y0 + 301, k ? "igazgató" : "tanító", faint);
        // A different seed for each signer, so the two signatures do not look alike.
        handwriting(c, sx + 10, sx + 96, y0 + 296, hand, 11 + k, 1.2);
    }
    const double sx = mx, sy = y0 + 296;
    c.ellipse(sx, sy, 19, 19, seal.at(0.6), 2.2);
    c.ellipse(sx, sy, 13.5, 13.5, seal.at(0.6), 1.0);
    // At size 0.85 the crown reaches 6 below the centre and 6.75 above it, so it sits in the
    // middle of the inner ring.
    crown(sx, sy + 6, 0.85, seal.at(0.6));
    // A dot every 15 degrees at radius 16.2, about midway between the rings at 13.5 and 19.
    for (int k = 0; k < 24; ++k) {
        const double a = k * pi / 12;
        c.fill_ellipse(sx + 16.2 * std::cos(a), sy + 16.2 * std::sin(a), 0.8, 0.8, seal.at(0.5));
    }
    return c.to_image();
}

}  // namespace art::illus
