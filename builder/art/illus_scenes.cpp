// SPDX-License-Identifier: MIT
// Illustrations of scenes: a Greek palaestra in the manner of a vase
// painting, a scriptorium, a medieval lecture and a classroom of about 1900.
#include <algorithm>
#include <cmath>

#include "builder/art/illus_kit.h"

namespace art::illus {

using namespace kit;

namespace {

// ---- figures in the black-figure manner --------------------------------------------

// The joints of a figure standing or moving; limbs are drawn as tapered strokes.
struct pose {
    point head, neck, hip;
    point elbow_l, hand_l, elbow_r, hand_r;
    point knee_l, foot_l, knee_r, foot_r;
};

void limb(canvas& c, point a, point b, double wa, double wb, int ink) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len < 0.5) return;
    const double nx = -dy / len, ny = dx / len;
    c.fill_polygon({{a.x + nx * wa / 2, a.y + ny * wa / 2}, {b.x + nx * wb / 2, b.y + ny * wb / 2},
                    {b.x - nx * wb / 2, b.y - ny * wb / 2}, {a.x - nx * wa / 2, a.y - ny * wa / 2}},
                   ink);
    c.fill_ellipse(a.x, a.y, wa / 2, wa / 2, ink);
    c.fill_ellipse(b.x, b.y, wb / 2, wb / 2, ink);
}

// A nude athlete in black on the clay ground; the incised lines show the
// eye, the waist and the line of the chest in the ground colour.
pose scaled(const pose& p, double cx, double ground, double k) {
    auto f = [&](point q) { return point{cx + (q.x - cx) * k, ground - (ground - q.y) * k}; };
    return {f(p.head), f(p.neck), f(p.hip), f(p.elbow_l), f(p.hand_l), f(p.elbow_r), f(p.hand_r),
            f(p.knee_l), f(p.foot_l), f(p.knee_r), f(p.foot_r)};
}

void athlete(canvas& c, const pose& p, double s, int ink, int incise, bool beard = false) {
    // Far limbs first, so that the incised edge of the near ones shows.
    limb(c, p.hip, p.knee_l, 13 * s, 10 * s, ink);
    limb(c, p.knee_l, p.foot_l, 9 * s, 5 * s, ink);
    limb(c, p.neck, p.elbow_l, 8 * s, 7 * s, ink);
    limb(c, p.elbow_l, p.hand_l, 6.5 * s, 4.5 * s, ink);
    // The torso: broad shoulders, narrow waist.
    const double dx = p.hip.x - p.neck.x, dy = p.hip.y - p.neck.y, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    const point waist{p.neck.x + dx * 0.68, p.neck.y + dy * 0.68};
    c.fill_polygon({{p.neck.x + nx * 11 * s, p.neck.y + ny * 11 * s}, {waist.x + nx * 6.5 * s, waist.y + ny * 6.5 * s},
                    {p.hip.x + nx * 8 * s, p.hip.y + ny * 8 * s}, {p.hip.x - nx * 8 * s, p.hip.y - ny * 8 * s},
                    {waist.x - nx * 6.5 * s, waist.y - ny * 6.5 * s}, {p.neck.x - nx * 11 * s, p.neck.y - ny * 11 * s}},
                   ink);
    c.line(waist.x + nx * 6 * s, waist.y + ny * 6 * s, waist.x - nx * 6 * s, waist.y - ny * 6 * s, incise, 1.0);
    c.arc(p.neck.x + dx * 0.3, p.neck.y + dy * 0.3, 6 * s, 4 * s, 20, 160, incise, 1.0);
    limb(c, p.hip, p.knee_r, 13 * s, 10 * s, ink);
    limb(c, p.knee_r, p.foot_r, 9 * s, 5 * s, ink);
    c.line(p.hip.x, p.hip.y, p.knee_r.x, p.knee_r.y, incise, 0.9);
    limb(c, p.neck, p.elbow_r, 8 * s, 7 * s, ink);
    limb(c, p.elbow_r, p.hand_r, 6.5 * s, 4.5 * s, ink);
    // Head, with the neck, the eye and the hair.
    limb(c, p.neck, p.head, 6 * s, 6 * s, ink);
    c.fill_ellipse(p.head.x, p.head.y, 8 * s, 9 * s, ink);
    const double face = p.head.x < p.hip.x ? -1 : 1;  // looks the way the head leans
    c.fill_polygon({{p.head.x + face * 6 * s, p.head.y - 1 * s},
                    {p.head.x + face * 11 * s, p.head.y + 2 * s},
                    {p.head.x + face * 6 * s, p.head.y + 4 * s}},
                   ink);
    c.fill_ellipse(p.head.x + face * 3.5 * s, p.head.y - 1.5 * s, 1.4 * s, 1.4 * s, incise);
    c.arc(p.head.x - face * 1 * s, p.head.y - 1 * s, 6 * s, 6 * s, face > 0 ? 180 : 270, face > 0 ? 270 : 360, incise,
          1.0);
    if (beard)
        c.fill_polygon({{p.head.x + face * 2 * s, p.head.y + 4 * s},
                        {p.head.x + face * 9 * s, p.head.y + 6 * s},
                        {p.head.x + face * 2 * s, p.head.y + 14 * s}},
                       ink);
}

// The meander band of a vase, between two rules.
void meander(canvas& c, int x0, int x1, int y, int h, int ink) {
    c.fill_rect(x0, y, x1, y + 1, ink);
    c.fill_rect(x0, y + h - 2, x1, y + h - 1, ink);
    const int u = (h - 4) / 5;
    for (int x = x0 + 2; x + 5 * u <= x1; x += 6 * u) {
        const int t = y + 2;
        // One key: up, across, down, back, and in.
        c.fill_rect(x, t, x + u - 1, t + 5 * u - 1, ink);
        c.fill_rect(x, t, x + 5 * u - 1, t + u - 1, ink);
        c.fill_rect(x + 4 * u, t, x + 5 * u - 1, t + 4 * u - 1, ink);
        c.fill_rect(x + 2 * u, t + 3 * u, x + 5 * u - 1, t + 4 * u - 1, ink);
        c.fill_rect(x + 2 * u, t + 2 * u, x + 3 * u - 1, t + 4 * u - 1, ink);
        c.fill_rect(x, t + 4 * u, x + 6 * u - 1, t + 5 * u - 1, ink);
    }
}

}  // namespace

// ---- a Greek palaestra, as on a black-figure vase ---------------------------------------

image palaestra(const std::string& cap) {
    sheet s(576, 376, {hex(0xE6DCC8), hex(0x2A1A10)}, cap);
    canvas& c = s.c;
    const ramp clay = s.pal.make(10, {hex(0xB0562A), hex(0xD8844A), hex(0xEEA868)});
    const int black = s.pal.one(hex(0x1A100C)), incise = s.pal.one(hex(0xC87444));
    const int white = s.pal.one(hex(0xF0E0C8)), purple = s.pal.one(hex(0x7A2A2A));

    // The clay ground of the frieze, a little lighter in the middle as on a round pot.
    const int fx0 = s.pl.x0 + 4, fx1 = s.pl.x1 - 4, fy0 = s.pl.y0 + 4, fy1 = s.pl.y1 - 2;
    c.fill_rect(fx0, fy0, fx1, fy1,
                clay.graded([=](int x, int) { return 0.95 - 0.7 * std::pow((x - 288) / 300.0, 2); }));
    meander(c, fx0, fx1, fy0 + 4, 24, black);
    meander(c, fx0, fx1, fy1 - 28, 24, black);
    const int ground = fy1 - 40;
    c.fill_rect(fx0, ground, fx1, ground + 3, black);

    // Doric columns at the ends of the court.
    for (int cx : {fx0 + 36, fx1 - 36}) {
        c.fill_rect(cx - 12, fy0 + 48, cx + 12, ground, black);
        c.fill_rect(cx - 20, fy0 + 32, cx + 20, fy0 + 40, black);
        c.fill_polygon(
            {{cx - 18.0, fy0 + 40.0}, {cx + 18.0, fy0 + 40.0}, {cx + 12.0, fy0 + 48.0}, {cx - 12.0, fy0 + 48.0}},
            black);
        for (int f = -8; f <= 8; f += 4) c.fill_rect(cx + f, fy0 + 52, cx + f, ground - 4, incise);
    }
    // The figures are laid out at unit size and enlarged about their feet.
    const double k = 1.28;
    // The trainer with his forked rod, bearded and cloaked.
    {
        const double x = 112, f = ground;
        auto T = [&](double px, double py) { return point{x + (px - x) * k, f - (f - py) * k}; };
        const pose p{{x + 2, f - 160},  {x, f - 146},      {x - 2, f - 88}, {x + 14, f - 118},
                     {x + 36, f - 122}, {x - 12, f - 116}, {x - 8, f - 92}, {x - 6, f - 46},
                     {x - 10, f},       {x + 8, f - 46},   {x + 12, f}};
        athlete(c, scaled(p, x, f, k), k, black, incise, true);
        // The himation over one shoulder, in purple with a white border.
        c.fill_polygon({T(x - 14, f - 146), T(x + 12, f - 142), T(x + 16, f - 60), T(x - 18, f - 54)}, purple);
        const point h0 = T(x - 18, f - 54), h1 = T(x + 16, f - 60);
        c.line(h0.x, h0.y, h1.x, h1.y, white, 2);
        const point r0 = T(x + 36, f - 122), r1 = T(x + 50, f), r2 = T(x + 30, f - 138), r3 = T(x + 42, f - 138);
        c.line(r0.x, r0.y, r1.x, r1.y, black, 2.6);
        c.line(r0.x, r0.y, r2.x, r2.y, black, 2.2);
        c.line(r0.x, r0.y, r3.x, r3.y, black, 2.2);
    }
    // Two wrestlers in the middle, locked at the shoulders.
    {
        const double x = 272, f = ground;
        const pose a{{x - 8, f - 120},  {x - 18, f - 112}, {x - 44, f - 72}, {x + 4, f - 98},
                     {x + 22, f - 112}, {x - 6, f - 90},   {x + 14, f - 92}, {x - 56, f - 36},
                     {x - 76, f},       {x - 26, f - 38},  {x - 20, f}};
        const pose b{{x + 16, f - 118}, {x + 24, f - 110}, {x + 52, f - 72}, {x + 2, f - 96},
                     {x - 14, f - 108}, {x + 10, f - 86},  {x - 6, f - 80},  {x + 30, f - 38},
                     {x + 26, f},       {x + 66, f - 34},  {x + 84, f}};
        athlete(c, scaled(a, x, f, k), k, black, incise);
        athlete(c, scaled(b, x, f, k), k, black, incise, true);
    }
    // A discus thrower winding up.
    {
        const double x = 430, f = ground;
        const pose p{{x + 10, f - 150}, {x + 4, f - 136},  {x - 4, f - 82},   {x + 26, f - 124},
                     {x + 44, f - 136}, {x - 20, f - 118}, {x - 38, f - 134}, {x - 20, f - 44},
                     {x - 34, f},       {x + 14, f - 46},  {x + 24, f}};
        athlete(c, scaled(p, x, f, k), k, black, incise);
        const point d{x + (-44) * k, f - 140 * k};
        c.fill_ellipse(d.x, d.y, 11, 11, black);
        c.ellipse(d.x, d.y, 6, 6, incise, 1);
    }
    // Lettering in the manner of the painters: KALOS, "beautiful".
    c.text(196, fy0 + 40, "KALOS", black);
    c.text(356, fy0 + 40, "NIKE", black);
    return c.to_image();
}

// ---- a monastic scriptorium -------------------------------------------------------------

image scriptorium(const std::string& cap) {
    sheet s(576, 376, {hex(0xD8D0C0), hex(0x2A2018)}, cap);
    canvas& c = s.c;
    const ramp stone = s.pal.make(12, {hex(0x3A342C), hex(0x7A6E5E), hex(0xB8AC96)});
    const ramp wood = s.pal.make(10, {hex(0x24140A), hex(0x6A4020), hex(0xA8743E)});
    const ramp habit = s.pal.make(8, {hex(0x1E140C), hex(0x5A3C22), hex(0x8A6440)});
    const ramp light = s.pal.make(8, {hex(0x9A9278), hex(0xE8E2C8), hex(0xFFFBEA)});
    const int skin = s.pal.one(hex(0xD8A880)), skin_dark = s.pal.one(hex(0xA87450));
    const int page = s.pal.one(hex(0xF4ECD4)), ink = s.pal.one(hex(0x2A2018)), red = s.pal.one(hex(0xA8281E));
    const ramp glass = s.pal.make(6, {hex(0x8AA8B8), hex(0xE8F4F8)});
    const ramp flame = s.pal.make(4, {hex(0xE87A1E), hex(0xFFF0A0)});
    const rgb spines[5] = {hex(0x6A1E1A), hex(0x2A3E5A), hex(0x4A5A2A), hex(0x7A5A2A), hex(0x3A2A4A)};
    int spine[5];
    for (int k = 0; k < 5; ++k) spine[k] = s.pal.one(spines[k]);

    const int x0 = s.pl.x0, x1 = s.pl.x1, y0 = s.pl.y0, y1 = s.pl.y1, floor_y = 282;
    // Stone wall of dressed blocks, the floor of flags.
    c.fill_rect(x0, y0, x1, floor_y, stone.graded([=](int x, int y) {
        return 0.55 + 0.3 * std::exp(-std::pow((x - 150) / 180.0, 2)) - 0.1 * (y - y0) / 270.0;
    }));
    for (int y = y0 + 26, r = 0; y < floor_y; y += 26, ++r) {
        c.fill_rect(x0, y, x1, y, stone.at(0.25));
        for (int x = x0 + (r % 2) * 30; x < x1; x += 60) c.fill_rect(x, y - 25, x, y - 1, stone.at(0.3));
    }
    c.fill_rect(x0, floor_y, x1, y1,
                stone.graded([=](int, int y) { return 0.3 + 0.35 * (y - floor_y) / double(y1 - floor_y); }));
    for (int y = floor_y + 12, k = 1; y < y1; y += 8 + 6 * k, ++k) c.fill_rect(x0, y, x1, y, stone.at(0.15));

    // A round-arched window, and the light it throws across the floor.
    const int wx = 118, ww = 64, wy = 40, wh = 150;
    c.fill_polygon({{wx + 0.0, wy + wh + 0.0},
                    {wx + ww + 0.0, wy + wh + 0.0},
                    {wx + ww + 150.0, floor_y + 40.0},
                    {wx + 50.0, floor_y + 40.0}},
                   light.at(0.35));
    c.fill_ellipse(wx + ww / 2.0, wy + ww / 2.0, ww / 2.0 + 8, ww / 2.0 + 8, stone.at(0.2));
    c.fill_rect(wx - 8, wy + ww / 2, wx + ww + 8, wy + wh + 6, stone.at(0.2));
    c.fill_ellipse(wx + ww / 2.0, wy + ww / 2.0, ww / 2.0, ww / 2.0,
                   glass.graded([=](int, int y) { return 1.0 - (y - wy) / 200.0; }));
    c.fill_rect(wx, wy + ww / 2, wx + ww, wy + wh, glass.graded([=](int, int y) { return 1.0 - (y - wy) / 200.0; }));
    for (int x = wx + 16; x < wx + ww; x += 16) c.fill_rect(x, wy, x, wy + wh, stone.at(0.1));
    for (int y = wy + 20; y < wy + wh; y += 22) c.fill_rect(wx, y, wx + ww, y, stone.at(0.1));
    c.fill_rect(wx - 12, wy + wh, wx + ww + 12, wy + wh + 8, stone.at(0.8));

    // Shelf of books on the right wall.
    c.fill_rect(420, 70, 548, 76, wood.at(0.6));
    c.fill_rect(420, 150, 548, 156, wood.at(0.6));
    for (int shelf = 0; shelf < 2; ++shelf) {
        int x = 426;
        for (int k = 0; k < 9 && x < 540; ++k) {
            const int w = 9 + (k * 7) % 6, h = 42 + (k * 5) % 18;
            const int base = shelf ? 150 : 70;
            c.fill_rect(x, base - h, x + w, base - 1, spine[k % 5]);
            c.fill_rect(x, base - h + 6, x + w, base - h + 7, flame.at(0.5));
            x += w + 2;
        }
    }
    // A lectern with a chained book, against the wall.
    c.fill_rect(470, 200, 478, floor_y + 10, wood.at(0.35));
    c.fill_polygon({{446.0, 196.0}, {504.0, 186.0}, {508.0, 196.0}, {450.0, 206.0}}, wood.at(0.55));
    c.fill_polygon({{450.0, 192.0}, {500.0, 183.0}, {502.0, 187.0}, {452.0, 196.0}}, page);

    // The writing desk: a sloping board on a post, the monk on a stool.
    const double dx = 300, dy = 196;
    c.fill_rect(static_cast<int>(dx) - 4, static_cast<int>(dy), static_cast<int>(dx) + 6, floor_y + 16, wood.at(0.3));
    c.fill_rect(static_cast<int>(dx) - 34, floor_y + 12, static_cast<int>(dx) + 36, floor_y + 18, wood.at(0.25));
    c.fill_polygon({{dx - 66, dy + 10}, {dx + 50, dy - 30}, {dx + 56, dy - 22}, {dx - 60, dy + 18}}, wood.at(0.6));
    c.fill_polygon({{dx - 54, dy + 2}, {dx + 42, dy - 31}, {dx + 46, dy - 27}, {dx - 50, dy + 6}}, page);
    for (int l = 0; l < 6; ++l) {
        const double t0 = 0.12, t1 = 0.62 + (l % 3) * 0.1;
        const point a{dx - 54 + 96 * t0, dy + 2 - 33 * t0}, b{dx - 54 + 96 * t1, dy + 2 - 33 * t1};
        c.line(a.x + l * 0.6, a.y + 1 + l * 0.55 - 1, b.x + l * 0.6, b.y + l * 0.55, l == 0 ? red : ink, 1);
    }
    // Ink horn and candle on the desk's edge.
    c.fill_rect(static_cast<int>(dx) + 52, static_cast<int>(dy) - 44, static_cast<int>(dx) + 56,
                static_cast<int>(dy) - 22, light.at(0.9));
    c.fill_ellipse(dx + 54, dy - 50, 3, 6, flame.at(0.9));
    c.fill_ellipse(dx + 54, dy - 48, 1.5, 3, flame.at(0.2));
    // The stool.
    c.fill_rect(196, 238, 250, 244, wood.at(0.5));
    c.fill_rect(200, 244, 206, floor_y + 16, wood.at(0.3));
    c.fill_rect(240, 244, 246, floor_y + 16, wood.at(0.3));
    // The monk, in profile, bent to his page.
    const double mx = 224;
    c.fill_polygon({{mx - 30, 242},
                    {mx - 36, floor_y + 14},
                    {mx + 8, floor_y + 14},
                    {mx + 12, 252},
                    {mx + 50, 254},
                    {mx + 54, 240}},
                   habit.at(0.4));
    c.fill_polygon({{mx - 32, 244}, {mx - 26, 166}, {mx - 6, 146}, {mx + 20, 150}, {mx + 30, 176}, {mx + 20, 244}},
                   habit.graded([=](int x, int) { return 0.3 + 0.4 * (x - mx + 32) / 60.0; }));
    c.fill_polygon({{mx - 28, 168}, {mx - 20, 140}, {mx + 2, 132}, {mx + 16, 146}, {mx + 6, 166}},
                   habit.at(0.2));  // hood fallen back
    // Head bowed, with the tonsure.
    c.fill_ellipse(mx + 24, 150, 13, 15, skin);
    c.fill_ellipse(mx + 20, 143, 13, 9, habit.at(0.05));
    c.fill_ellipse(mx + 19, 140, 8, 5, skin);
    c.fill_polygon({{mx + 34, 150}, {mx + 40, 158}, {mx + 33, 160}}, skin);
    c.fill_ellipse(mx + 28, 162, 5, 3, skin_dark);
    // The arm to the page, the hand holding the quill.
    c.line(mx + 8, 178, mx + 46, 206, habit.at(0.6), 13);
    c.line(mx + 46, 206, mx + 72, 196, habit.at(0.6), 10);
    c.fill_ellipse(mx + 78, 194, 6, 5, skin);
    c.line(mx + 78, 194, mx + 94, 170, light.at(1.0), 1.6);
    return c.to_image();
}

// ---- a lecture in a medieval university ---------------------------------------------------

image lecture_hall(const std::string& cap) {
    sheet s(576, 376, {hex(0xE0D8C4), hex(0x2A2014)}, cap);
    canvas& c = s.c;
    const ramp wall = s.pal.make(10, {hex(0x8A7A62), hex(0xC8B898), hex(0xE8DCC0)});
    const ramp wood = s.pal.make(10, {hex(0x2A160A), hex(0x6E4422), hex(0xA87440)});
    const ramp glass = s.pal.make(6, {hex(0x5A7A9A), hex(0xC8DCEC)});
    const rgb robes[6] = {hex(0x7A2222), hex(0x22406A), hex(0x3A5A2A), hex(0x6A4A7A), hex(0x8A5A22), hex(0x2A4A4A)};
    int robe[6], robe_dark[6];
    for (int k = 0; k < 6; ++k) robe[k] = s.pal.one(robes[k]), robe_dark[k] = s.pal.one(scale(robes[k], 0.6));
    const int skin = s.pal.one(hex(0xDCAC84)), hair = s.pal.one(hex(0x3A2414)), grey = s.pal.one(hex(0x9A9490));
    const int page = s.pal.one(hex(0xF4ECD4)), canopy = s.pal.one(hex(0x8A1E1E)), gold = s.pal.one(hex(0xD8B048));
    const int floor_ink = s.pal.one(hex(0x6A5A44));

    const int x0 = s.pl.x0, x1 = s.pl.x1, y0 = s.pl.y0, y1 = s.pl.y1, floor_y = 290;
    c.fill_rect(x0, y0, x1, floor_y, wall.graded([=](int, int y) { return 0.75 - 0.3 * (y - y0) / 280.0; }));
    // Pointed windows and the springing of the vault.
    for (int k = 0; k < 3; ++k) {
        const int wx = 250 + k * 100, ww = 40, wy = 60, wh = 110;
        // A pointed arch: two arcs of the window's width, each centred on the
        // opposite springing point.
        const double spring = wy + 30;
        std::vector<point> win{{double(wx), double(wy + wh)}};
        for (const point& q : canvas::arc_points(wx + ww, spring, ww, ww, 180, 240, 12)) win.push_back(q);
        for (const point& q : canvas::arc_points(wx, spring, ww, ww, 300, 360, 12)) win.push_back(q);
        win.push_back({double(wx + ww), double(wy + wh)});
        std::vector<point> frame;
        for (point p : win) frame.push_back({p.x + (p.x < wx + ww / 2.0 ? -5 : 5), p.y - 5});
        c.fill_polygon(frame, wall.at(0.2));
        c.fill_polygon(win, glass.graded([=](int, int y) { return 1.0 - (y - wy + 30) / 160.0; }));
        c.fill_rect(wx + ww / 2, wy - 10, wx + ww / 2, wy + wh, wall.at(0.2));
        for (int y = wy + 30; y < wy + wh; y += 26) c.fill_rect(wx, y, wx + ww, y, wall.at(0.2));
    }
    for (int k = 0; k < 4; ++k) {
        const int px = 210 + k * 100;
        c.fill_rect(px - 4, y0 + 20, px + 4, floor_y, wall.at(0.45));
        c.arc(px + 50, y0 + 60, 50, 44, 180, 360, wall.at(0.4), 4);
    }
    c.fill_rect(x0, floor_y, x1, y1, wall.at(0.35));
    for (int y = floor_y + 8, k = 1; y < y1; y += 6 + 5 * k, ++k) c.fill_rect(x0, y, x1, y, floor_ink);

    // The master's chair under its canopy, raised on steps, with a lectern.
    c.fill_rect(22, floor_y - 30, 166, floor_y, wood.at(0.4));
    c.fill_rect(30, floor_y - 50, 158, floor_y - 30, wood.at(0.55));
    // the treads of the two steps, seen a little from above
    c.fill_rect(22, floor_y - 30, 166, floor_y - 26, wood.at(0.8));
    c.fill_rect(30, floor_y - 50, 158, floor_y - 46, wood.at(0.9));
    c.fill_rect(40, 66, 148, floor_y - 50, wood.at(0.3));
    c.fill_polygon({{30.0, 64.0}, {158.0, 64.0}, {150.0, 40.0}, {38.0, 40.0}}, canopy);
    for (int x = 38; x < 150; x += 14) c.fill_polygon({{x + 0.0, 64.0}, {x + 14.0, 64.0}, {x + 7.0, 76.0}}, canopy);
    c.fill_rect(30, 36, 158, 40, gold);
    // The master: grey beard, red gown, cap; his right hand raised as he reads.
    c.fill_ellipse(90, floor_y - 47, 26, 2.5, wood.at(0.35));
    robed_figure(c, 90, floor_y - 47, 150, skin, canopy, robe_dark[0], hair, 0.0, true);
    c.fill_polygon({{84.0, 133.0}, {96.0, 133.0}, {90.0, 153.0}}, grey);
    c.fill_rect(78, 99, 102, 107, hair);
    // Lectern with the open book before him.
    c.fill_rect(150, 150, 156, floor_y - 50, wood.at(0.5));
    c.fill_polygon({{128.0, 152.0}, {184.0, 140.0}, {186.0, 148.0}, {130.0, 160.0}}, wood.at(0.7));
    c.fill_polygon({{134.0, 148.0}, {180.0, 138.0}, {181.0, 142.0}, {135.0, 152.0}}, page);

    // Students on three benches, facing the master, each with a book on the
    // desk before him; on each bench a nearer student overlaps a farther one.
    const int floor_shade = s.pal.one(scale(hex(0xC8B898), 0.62));
    auto student = [&](double sx, double seat, double k, int col, bool cap) {
        const int rb = robe[col], rd = robe_dark[col];
        // The shadow on the floor under the desk, the bench and the feet.
        c.fill_ellipse(sx - 12 * k, seat + 34 * k, 46 * k, 3.5 * k, floor_shade);
        // Desk board and its post, then the bench.
        c.fill_polygon({{sx - 66 * k, seat - 36 * k},
                        {sx - 22 * k, seat - 40 * k},
                        {sx - 22 * k, seat - 35 * k},
                        {sx - 66 * k, seat - 31 * k}},
                       wood.at(0.7));
        c.fill_rect(static_cast<int>(sx - 50 * k), static_cast<int>(seat - 33 * k), static_cast<int>(sx - 46 * k),
                    static_cast<int>(seat + 34 * k), wood.at(0.35));
        c.fill_polygon({{sx - 60 * k, seat - 37 * k},
                        {sx - 34 * k, seat - 40 * k},
                        {sx - 34 * k, seat - 38 * k},
                        {sx - 60 * k, seat - 35 * k}},
                       page);
        c.fill_rect(static_cast<int>(sx - 18 * k), static_cast<int>(seat), static_cast<int>(sx + 30 * k),
                    static_cast<int>(seat + 5 * k), wood.at(0.55));
        c.fill_rect(static_cast<int>(sx + 22 * k), static_cast<int>(seat + 5 * k), static_cast<int>(sx + 27 * k),
                    static_cast<int>(seat + 34 * k), wood.at(0.3));
        // The gown: back, shoulders, lap and the legs down to the floor.
        c.fill_polygon({{sx + 16 * k, seat + 1},
                        {sx + 12 * k, seat - 44 * k},
                        {sx + 2 * k, seat - 54 * k},
                        {sx - 10 * k, seat - 50 * k},
                        {sx - 14 * k, seat - 20 * k},
                        {sx - 34 * k, seat - 8 * k},
                        {sx - 36 * k, seat + 32 * k},
                        {sx - 22 * k, seat + 34 * k},
                        {sx - 20 * k, seat + 8 * k},
                        {sx + 14 * k, seat + 8 * k}},
                       rb);
        c.fill_polygon({{sx + 16 * k, seat + 1},
                        {sx + 12 * k, seat - 44 * k},
                        {sx + 6 * k, seat - 50 * k},
                        {sx + 4 * k, seat + 8 * k}},
                       rd);
        c.fill_ellipse(sx - 30 * k, seat + 34 * k, 8 * k, 3 * k, hair);
        // Head bent over the book, with a cap or a hood.
        c.fill_ellipse(sx - 6 * k, seat - 62 * k, 8.5 * k, 10 * k, skin);
        if (cap)
            c.fill_ellipse(sx - 4 * k, seat - 70 * k, 9 * k, 5 * k, rd);
        else
            c.fill_polygon({{sx - 4 * k, seat - 76 * k},
                            {sx + 8 * k, seat - 70 * k},
                            {sx + 8 * k, seat - 50 * k},
                            {sx - 2 * k, seat - 52 * k},
                            {sx - 2 * k, seat - 60 * k},
                            {sx - 12 * k, seat - 70 * k}},
                           rd);
        // The arm to the book.
        c.line(sx + 2 * k, seat - 44 * k, sx - 24 * k, seat - 30 * k, rd, 7 * k);
        c.line(sx - 24 * k, seat - 30 * k, sx - 44 * k, seat - 40 * k, rd, 6 * k);
        c.fill_ellipse(sx - 47 * k, seat - 40 * k, 3.5 * k, 3 * k, skin);
    };
    for (int bench = 0; bench < 3; ++bench) {
        const double bx = 268 + bench * 106;
        // every desk, bench and pair of feet reaches the floor, the farther a little higher on it
        student(bx + 20, floor_y - 26, 0.95, (bench * 2) % 6, bench % 2 == 0);
        student(bx, floor_y - 18, 1.08, (bench * 2 + 1) % 6, bench % 2 == 1);
    }
    return c.to_image();
}

// ---- a classroom of about 1900 ---------------------------------------------------------------

image classroom_1900(const std::string& cap) {
    sheet s(576, 376, {hex(0xDCD6C6), hex(0x262018)}, cap);
    canvas& c = s.c;
    const ramp wall = s.pal.make(10, {hex(0x8A8A72), hex(0xD8D2B4), hex(0xF0ECD8)});
    const ramp floor = s.pal.make(8, {hex(0x4A3420), hex(0x9A7446)});
    const ramp wood = s.pal.make(10, {hex(0x2A160A), hex(0x6E4422), hex(0xB07A44)});
    const ramp board = s.pal.make(4, {hex(0x1E2A24), hex(0x34463C)});
    const ramp glass = s.pal.make(6, {hex(0x9AB4C8), hex(0xEEF6FA)});
    const ramp stove = s.pal.make(8, {hex(0x5A2A1A), hex(0xB0603A), hex(0xE8A878)});
    const int chalk = s.pal.one(hex(0xE8ECE8));
    const rgb clothes[5] = {hex(0x3A4A6A), hex(0x6A3A2A), hex(0x4A5A3A), hex(0x5A4A5A), hex(0x7A6A4A)};
    int cloth[5], cloth_dark[5];
    for (int k = 0; k < 5; ++k) cloth[k] = s.pal.one(clothes[k]), cloth_dark[k] = s.pal.one(scale(clothes[k], 0.65));
    const int hair_dark = s.pal.one(hex(0x2A1A10)), hair_fair = s.pal.one(hex(0x9A7A4A)),
              skin = s.pal.one(hex(0xDCAC84));
    const int map_sea = s.pal.one(hex(0x9AC0D8)), map_land = s.pal.one(hex(0xD8C890)),
              frame_ink = s.pal.one(hex(0x3A2A1A));

    const int x0 = s.pl.x0, x1 = s.pl.x1, y0 = s.pl.y0, y1 = s.pl.y1;
    // One-point perspective: the front wall in the middle, side walls and
    // floor receding towards it.
    const int fx0 = 150, fx1 = 426, fy0 = 42, fy1 = 214;
    c.fill_rect(x0, y0, x1, y1, wall.at(0.5));
    c.fill_polygon(
        {{double(x0), double(y0)}, {double(fx0), double(fy0)}, {double(fx0), double(fy1)}, {double(x0), double(y1)}},
        wall.graded([=](int x, int) { return 0.35 + 0.3 * (x - x0) / double(fx0 - x0); }));
    c.fill_polygon(
        {{double(x1), double(y0)}, {double(fx1), double(fy0)}, {double(fx1), double(fy1)}, {double(x1), double(y1)}},
        wall.graded([=](int x, int) { return 0.75 - 0.25 * (x - fx1) / double(x1 - fx1); }));
    c.fill_rect(fx0, fy0, fx1, fy1, wall.at(0.8));
    c.fill_polygon(
        {{double(x0), double(y1)}, {double(fx0), double(fy1)}, {double(fx1), double(fy1)}, {double(x1), double(y1)}},
        floor.graded([=](int, int y) { return 0.35 + 0.5 * (y - fy1) / double(y1 - fy1); }));
    for (int k = -4; k <= 4; ++k) c.line(288 + k * 30.0, fy1, 288 + k * 68.0, y1, floor.at(0.15));
    c.fill_polygon(
        {{double(x0), double(y0)}, {double(fx0), double(fy0)}, {double(fx1), double(fy0)}, {double(x1), double(y0)}},
        wall.at(0.95));
    // Windows in the left wall, the light falling on the floor.
    for (int k = 0; k < 2; ++k) {
        const double t0 = 0.15 + k * 0.42, t1 = t0 + 0.28;
        auto at = [&](double t, double v) {
            const double x = x0 + (fx0 - x0) * t;
            const double top = y0 + (fy0 - y0) * t, bot = y1 + (fy1 - y1) * t;
            return point{x, top + (bot - top) * v};
        };
        c.fill_polygon({at(t0, 0.12), at(t1, 0.12), at(t1, 0.62), at(t0, 0.62)}, wood.at(0.8));
        c.fill_polygon({at(t0 + 0.02, 0.15), at(t1 - 0.02, 0.15), at(t1 - 0.02, 0.59), at(t0 + 0.02, 0.59)},
                       glass.graded([](int, int y) { return 1.0 - y / 400.0; }));
        const point m0 = at((t0 + t1) / 2, 0.15), m1 = at((t0 + t1) / 2, 0.59);
        c.line(m0.x, m0.y, m1.x, m1.y, wood.at(0.8), 2);
        const point h0 = at(t0, 0.32), h1 = at(t1, 0.32);
        c.line(h0.x, h0.y, h1.x, h1.y, wood.at(0.8), 2);
    }
    // The front wall: blackboard, a map of the country, the teacher's platform and desk.
    c.fill_rect(214, 76, 362, 150, wood.at(0.4));
    c.fill_rect(218, 80, 358, 146, board.graded([](int x, int) { return 0.4 + 0.3 * std::sin(x * 0.02); }));
    c.text(230, 88, "3 + 4 = 7", chalk);
    c.text(230, 112, "Jó reggelt!", chalk);
    c.fill_rect(370, 70, 418, 130, frame_ink);
    c.fill_rect(372, 72, 416, 128, map_sea);
    c.fill_polygon(
        {{376.0, 90.0}, {386.0, 78.0}, {404.0, 80.0}, {414.0, 96.0}, {408.0, 118.0}, {392.0, 124.0}, {378.0, 112.0}},
        map_land);
    // The platform stands out from the front wall into the room: its top
    // recedes to the wall's foot, its front faces the class.
    c.fill_polygon({{160.0, 204.0}, {416.0, 204.0}, {438.0, 220.0}, {138.0, 220.0}}, wood.at(0.62));
    c.fill_rect(138, 220, 438, 232, wood.at(0.35));
    c.fill_rect(138, 220, 438, 221, wood.at(0.8));
    // The teacher's desk on it, and the teacher at the board, a pointer in hand.
    c.fill_rect(304, 176, 384, 180, wood.at(0.8));
    c.fill_rect(304, 180, 384, 210, wood.at(0.5));
    c.fill_rect(310, 186, 378, 204, wood.at(0.4));
    c.fill_ellipse(196, 213, 17, 2.5, wood.at(0.4));
    robed_figure(c, 196, 213, 96, skin, cloth_dark[0], hair_dark, hair_dark, 0.0, true);
    c.line(214, 126, 230, 104, wood.at(0.2), 1.6);
    // The tiled stove in the right-hand corner.
    c.fill_rect(434, 96, 478, 232,
                stove.graded([](int x, int) { return 0.3 + 0.6 * std::sin((x - 434) / 44.0 * pi); }));
    for (int y = 108; y < 232; y += 14) c.fill_rect(434, y, 478, y, stove.at(0.15));
    c.fill_rect(430, 90, 482, 98, stove.at(0.9));
    c.fill_rect(428, 232, 484, 240, stove.at(0.2));

    // Rows of benches with pupils seen from behind, the far rows first.
    for (int row = 3; row >= 0; --row) {
        const double t = row / 3.0;  // 0 nearest
        const double sc = 1.0 - 0.42 * t;
        const double base = y1 - 18 - t * 78;  // the far row still in front of the platform
        for (int side = 0; side < 2; ++side) {
            const double cx = 288 + (side ? 1 : -1) * (112 - 44 * t);
            const double w = 168 * sc;
            // The pupils, two to a bench.
            for (int p = 0; p < 2; ++p) {
                const double px = cx + (p ? 0.25 : -0.25) * w;
                const int k = (row * 4 + side * 2 + p) % 5;
                pupil_back(c, px, base - 22 * sc, sc * 1.7, k % 2 ? hair_fair : hair_dark, cloth[k], cloth_dark[k]);
            }
            // The back of the bench in front of the viewer's row and its seat.
            c.fill_rect(static_cast<int>(cx - w / 2), static_cast<int>(base - 22 * sc), static_cast<int>(cx + w / 2),
                        static_cast<int>(base - 4 * sc), wood.at(0.45));
            c.fill_rect(static_cast<int>(cx - w / 2), static_cast<int>(base - 22 * sc), static_cast<int>(cx + w / 2),
                        static_cast<int>(base - 20 * sc), wood.at(0.8));
            c.fill_rect(static_cast<int>(cx - w / 2), static_cast<int>(base - 4 * sc),
                        static_cast<int>(cx - w / 2 + 6 * sc), static_cast<int>(base + 10 * sc), wood.at(0.2));
            c.fill_rect(static_cast<int>(cx + w / 2 - 6 * sc), static_cast<int>(base - 4 * sc),
                        static_cast<int>(cx + w / 2), static_cast<int>(base + 10 * sc), wood.at(0.2));
        }
    }
    return c.to_image();
}

}  // namespace art::illus
