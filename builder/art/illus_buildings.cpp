// SPDX-License-Identifier: MIT
// Illustrations of schools and colleges as simplified façades in their
// landscape, each under its own sky and season.
#include <algorithm>
#include <cmath>

#include "builder/art/illus_kit.h"

namespace art::illus {

using namespace kit;

namespace {

// Sky and ground of a scene inside the plate, both banded by rows.
void landscape(canvas& c, const plate& pl, int horizon, const ramp& sky, const ramp& ground) {
    // The grade runs from 0 on the plate's top row to 1 on the horizon row. The height between
    // them is the divisor, so horizon has to lie below pl.y0.
    c.fill_rect(pl.x0, pl.y0, pl.x1, horizon,
                sky.graded([=](int, int y) { return (y - pl.y0) / double(horizon - pl.y0); }));
    // Ground starts one row lower because the sky's rectangle includes the horizon row. Its grade
    // begins just above 0.3 at the skyline and reaches 1 on the plate's last row, so horizon must
    // also stay above pl.y1.
    c.fill_rect(pl.x0, horizon + 1, pl.x1, pl.y1,
                ground.graded([=](int, int y) { return 0.3 + 0.7 * (y - horizon) / double(pl.y1 - horizon); }));
}

// One cloud centred near (x, y), with w as the shadow's half-width: w = 70 gives a shadow 140
// wide. The shadow goes down first and sits two rows lower. The three puffs reach from -0.77w to
// +0.88w, so it shows beneath them and at both ends.
void clouds(canvas& c, int x, int y, double w, int ink, int shade) {
    c.fill_ellipse(x, y + 2, w, w * 0.22, shade);
    c.fill_ellipse(x - w * 0.35, y, w * 0.42, w * 0.2, ink);
    c.fill_ellipse(x + w * 0.1, y - w * 0.1, w * 0.45, w * 0.25, ink);
    c.fill_ellipse(x + w * 0.5, y, w * 0.38, w * 0.18, ink);
}

// A broad-leaved tree: trunk and a crown of three shaded balls.
void tree(canvas& c, double x, double base, double h, const ramp& leaves, int trunk) {
    // h is the whole tree's height and the crown hangs from its top. For h = 120 the radius is
    // 38.4 and the crown's centre lies 81.6 above the foot.
    const double r = h * 0.32;
    // The trunk is painted before the crown and runs up into it. For h = 120 it ends 66 above the
    // foot while the middle ball reaches down to about 47, so the trunk's top is hidden.
    c.fill_rect(static_cast<int>(x - h * 0.035), static_cast<int>(base - h * 0.55), static_cast<int>(x + h * 0.035),
                static_cast<int>(base), trunk);
    const double cy = base - h + r;
    // Each row holds a ball's x offset, y offset and radius, in multiples of r. Since y grows
    // downwards, the two smaller balls sit lower at the sides, and the full-sized one comes last
    // to overlap them.
    const double offs[3][3] = {{-0.45, 0.25, 0.8}, {0.45, 0.3, 0.8}, {0.0, 0.0, 1.0}};
    for (const auto& o : offs) {
        // The light is worked out about each ball's own centre, so the crown reads as three
        // rounded masses and not as one flat patch.
        const double bx = x + o[0] * r, by = cy + o[1] * r, br = r * o[2];
        c.fill_ellipse(bx, by, br, br * 0.9,
                       leaves.graded([=](int px, int py) { return sphere_light(px, py, bx, by, br) * 0.9; }));
    }
}

// A wall with storeys of windows, cornices between them.
struct facade_style {
    // Palette numbers for one building. The pictures fill this struct by position, so changing the
    // order of the fields would swap colours without any error from the compiler.
    int wall, wall_dark, trim, glass, frame;
};

// Paints a front upwards from base: wall, dark plinth, then each storey from the ground floor up,
// and the roof cornice last. With arched_top, the highest storey gets arched windows. Several
// pictures call it twice, first for the long block and then for a narrower centre painted over it.
// bays must not be zero.
void storeys(canvas& c, int x0, int x1, int base, int storeys_n, int storey_h, int bays, const facade_style& st,
             bool arched_top = false) {
    const int top = base - storeys_n * storey_h;
    c.fill_rect(x0, top, x1, base, st.wall);
    c.fill_rect(x0, base - 10, x1, base, st.wall_dark);
    // The bay width stays fractional, so rounding does not add up along the front. 488 pixels in
    // 13 bays give 37.54 each; whole bays of 37 would leave 7 pixels bare at the right end.
    const double bay = double(x1 - x0) / bays;
    for (int s = 0; s < storeys_n; ++s) {
        // This is the storey's top row. With base 272 and storeys of 62, storey 0 starts at row
        // 210 and storey 1 at 148, which equals top.
        const int y = base - (s + 1) * storey_h;
        c.fill_rect(x0 - 3, y, x1 + 3, y + 4, st.trim);
        // The window's size follows the bay and the storey: a bay of 37.54 and a storey of 62 give
        // a window 15 wide and 31 high.
        const int ww = static_cast<int>(bay * 0.42), wh = static_cast<int>(storey_h * 0.5);
        for (int b = 0; b < bays; ++b) {
            // Half of what the window leaves free goes on each side, and the cast to whole pixels
            // comes last. In the example above the first window starts at 44 + 11.27, cut to
            // column 55.
            const int wx = static_cast<int>(x0 + bay * b + (bay - ww) / 2);
            // The window starts 28% down the storey. For a storey of 62 it takes 17 rows down and
            // 31 high, so the sill ends on row 51, just above the ground floor's plinth, which
            // begins on row 52.
            const int wy = y + static_cast<int>(storey_h * 0.28);
            if (arched_top && s == storeys_n - 1)
                arched_window(c, wx, wy, ww, wh, st.glass, st.frame, st.trim);
            else {
                // A rectangle includes its last row and column, hence the -1 on the pane. The
                // frame is a larger block under the glass, and what sticks out is a border of two
                // pixels on each side.
                c.fill_rect(wx - 2, wy - 2, wx + ww + 1, wy + wh + 1, st.frame);
                c.fill_rect(wx, wy, wx + ww - 1, wy + wh - 1, st.glass);
                // The bars go over the glass, so they have to follow it: one down the middle, one
                // across a third of the way down.
                c.fill_rect(wx + ww / 2, wy, wx + ww / 2, wy + wh - 1, st.frame);
                c.fill_rect(wx, wy + wh / 3, wx + ww - 1, wy + wh / 3, st.frame);
                // The sill touches the frame's lower edge. The lintel below it in the code ends at
                // wy - 4, which leaves a single row of wall between it and the frame.
                c.fill_rect(wx - 4, wy + wh + 2, wx + ww + 3, wy + wh + 3, st.trim);
                c.fill_rect(wx - 3, wy - 6, wx + ww + 2, wy - 4, st.trim);
            }
        }
    }
    // The cornice takes the seven rows from top - 6 to top, so the building reaches six rows
    // higher than its storeys. Callers put the foot of the roof or pediment at that same height.
    c.fill_rect(x0 - 4, top - 6, x1 + 4, top, st.trim);
}

// Two triangles, the larger in the edge colour and the smaller on top in the fill colour, so the
// moulding is what remains uncovered: three rows along the foot and seven at the tip. The tip lies
// h + 4 above base.
void pediment(canvas& c, double x0, double x1, double base, double h, int fill, int edge) {
    const double mx = (x0 + x1) / 2;
    c.fill_polygon({{x0 - 4, base}, {mx, base - h - 4}, {x1 + 4, base}}, edge);
    c.fill_polygon({{x0 + 6, base - 3}, {mx, base - h + 3}, {x1 - 6, base - 3}}, fill);
}

// Sets n shafts at even steps with the first on x0 and the last on x1. The division by n - 1 means
// n must be at least 2.
void pilasters(canvas& c, int x0, int x1, int top, int base, int n, int fill, int shade) {
    for (int k = 0; k < n; ++k) {
        // Multiplying before dividing puts the last shaft exactly on x1. Four shafts from 230 to
        // 346 stand at 230, 268, 307 and 346.
        const int x = x0 + (x1 - x0) * k / (n - 1);
        c.fill_rect(x - 5, top, x + 5, base, fill);
        // The darker strip on the right edge lies over the shaft, and the wider capital then
        // covers the top of both.
        c.fill_rect(x + 3, top, x + 5, base, shade);
        c.fill_rect(x - 7, top, x + 7, top + 4, fill);
    }
}

// A round-headed double door whose height h includes the arch. The arch is a full circle with its
// lower half lost behind the rectangle. For w = 22, h = 40 and base 272, its centre is on row 243
// and its top on 232.
void door(canvas& c, int cx, int base, int w, int h, int fill, int frame) {
    // The same two shapes are laid twice, first three pixels larger in the frame colour, then at
    // true size in the fill colour, which leaves the surround showing.
    c.fill_ellipse(cx, base - h + w / 2.0, w / 2.0 + 3, w / 2.0 + 3, frame);
    c.fill_rect(cx - w / 2 - 3, static_cast<int>(base - h + w / 2.0), cx + w / 2 + 3, base, frame);
    c.fill_ellipse(cx, base - h + w / 2.0, w / 2.0, w / 2.0, fill);
    c.fill_rect(cx - w / 2, static_cast<int>(base - h + w / 2.0), cx + w / 2, base, fill);
    // The line parting the two leaves starts at the spring of the arch, so the rounded head stays
    // undivided.
    c.fill_rect(cx, static_cast<int>(base - h + w / 2.0), cx, base, frame);
}

// A tower with a bulbous baroque helmet and a lantern.
void baroque_tower(canvas& c, int cx, int w, int base, int top, const facade_style& st, const ramp& roof, int cross) {
    // top is where the masonry ends, not the tower's highest point. The helmet and cross rise
    // another 82 rows, so a tower with top at 100 has its cross beginning on row 18. Callers must
    // leave that room.
    c.fill_rect(cx - w / 2, top, cx + w / 2, base, st.wall);
    c.fill_rect(cx + w / 2 - 4, top, cx + w / 2, base, st.wall_dark);
    // Trim bands repeat every 46 rows from 14 below the top. A shaft 180 high gets four, at 14,
    // 60, 106 and 152. The window at 22 and the disc centred at 72 are placed to fit between them.
    for (int y = top + 14; y < base; y += 46) c.fill_rect(cx - w / 2 - 2, y, cx + w / 2 + 2, y + 3, st.trim);
    // The frame colour is passed where other calls pass glass, so the opening comes out in that
    // tone, with trim around it.
    arched_window(c, cx - 7, top + 22, 14, 30, st.frame, st.trim, st.trim);
    c.fill_ellipse(cx, top + 72, 9, 9, st.trim);
    c.fill_ellipse(cx, top + 72, 7, 7, st.glass);
    // The helmet: a bulb, a waist, a lantern and a smaller bulb.
    const double hb = top;
    // The bulb is widest 14 rows above the wall, at 0.55w on either side of the centre. The light
    // is scaled by that same half-width, so its argument runs from -1 to 1 across the widest part.
    // Change both together.
    c.fill_polygon({{cx - w / 2.0 - 2, hb},
                    {cx - w * 0.55, hb - 14},
                    {cx - w * 0.2, hb - 34},
                    {cx + w * 0.2, hb - 34},
                    {cx + w * 0.55, hb - 14},
                    {cx + w / 2.0 + 2, hb}},
                   roof.graded([=](int x, int) { return cylinder_light((x - cx) / (w * 0.55)); }));
    // Each piece overlaps the one before, so no gap opens between them: the small bulb reaches
    // down to about hb - 47, inside the lantern, and the cross starts at hb - 64, inside the
    // bulb's top.
    c.fill_rect(cx - 5, static_cast<int>(hb - 50), cx + 5, static_cast<int>(hb - 34), st.wall);
    c.fill_ellipse(cx, hb - 56, 8, 9, roof.graded([=](int x, int y) { return sphere_light(x, y, cx, hb - 56, 9); }));
    c.fill_rect(cx - 1, static_cast<int>(hb - 82), cx + 1, static_cast<int>(hb - 64), cross);
    c.fill_rect(cx - 6, static_cast<int>(hb - 76), cx + 6, static_cast<int>(hb - 75), cross);
}

// Two rails with pointed pales over them. h is measured to the pales' shoulders, and their tips
// stand three rows higher than the shoulders.
void fence(canvas& c, int x0, int x1, int base, int h, int ink) {
    c.fill_rect(x0, base - h + 4, x1, base - h + 6, ink);
    c.fill_rect(x0, base - 6, x1, base - 4, ink);
    // A pale stands on x0 and then on every seventh column, so the last may stop up to six columns
    // short of x1. Adding 0.0 turns the whole numbers into doubles, because braces refuse to
    // narrow an int variable.
    for (int x = x0; x <= x1; x += 7)
        c.fill_polygon({{x - 1.5, base + 0.0},
                        {x - 1.5, base - h + 2.0},
                        {x + 0.0, base - h - 1.0},
                        {x + 1.5, base - h + 2.0},
                        {x + 1.5, base + 0.0}},
                       ink);
}

}  // namespace

// ---- Sárospatak: the Reformed College ----------------------------------------------------

image sarospatak(const std::string& cap) {
    sheet s(576, 376, {hex(0xE6E0CC), hex(0x2A2418)}, cap);
    // A reference into the sheet, not a copy: what is drawn through c lands on the sheet, and the
    // colour numbers come from that sheet's own palette.
    canvas& c = s.c;
    const ramp sky = s.pal.make(30, {hex(0x6A98C8), hex(0xB8D4E8), hex(0xEEF2EE)});
    const ramp grass = s.pal.make(8, {hex(0x6A8A3A), hex(0x3E5E22)});
    const ramp leaves = s.pal.make(10, {hex(0x1E3A14), hex(0x4E7A2E), hex(0xA8C86A)});
    const ramp roof = s.pal.make(8, {hex(0x4A1E12), hex(0x9A4A2E)});
    const facade_style st{s.pal.one(hex(0xE8CC88)), s.pal.one(hex(0xC0A468)), s.pal.one(hex(0xF8EED4)),
                          s.pal.one(hex(0x4A6070)), s.pal.one(hex(0x5A4632))};
    const int trunk = s.pal.one(hex(0x4A3420)), cloud = s.pal.one(hex(0xFAFAF4)),
              cloud_shade = s.pal.one(hex(0xD8E2EA));
    const int path = s.pal.one(hex(0xC8B894)), tympanum = s.pal.one(hex(0xF0DCA0));

    // The building's foot is on row 272, ten rows below the horizon, so it stands on the grass and
    // not on the skyline.
    const int horizon = 262;
    landscape(c, s.pl, horizon, sky, grass);
    clouds(c, 120, 60, 70, cloud, cloud_shade);
    clouds(c, 430, 44, 56, cloud, cloud_shade);
    // A long two-storey block with a central risalit and pediment.
    const int base = 272, sh = 62;
    // The roof spans four pixels more than the walls on each side, and its foot is on row 142, the
    // cornice's top row. It goes first, so the cornice drawn by storeys covers the seam.
    hip_roof(c, 40, 536, base - 2 * sh - 6, base - 2 * sh - 46, 26, roof);
    storeys(c, 44, 532, base, 2, sh, 13, st);
    // storeys would repaint the centre's wall only from row 148 down. This block starts ten rows
    // higher and clears the long block's cornice and the foot of the roof from behind the central
    // part.
    c.fill_rect(228, base - 2 * sh - 10, 348, base, st.wall);
    // Three bays of 40 pixels put the windows' centres at 248, 288 and 328, between the pilasters
    // that follow at 230, 268, 307 and 346.
    storeys(c, 228, 348, base, 2, sh, 3, st, true);
    pilasters(c, 230, 346, base - 2 * sh, base - 10, 4, st.trim, st.wall_dark);
    // The pediment rests on the cornice's top row, 142. Its tip reaches row 98, four rows above
    // the ridge of the roof, so the centre stands out against the sky.
    pediment(c, 222, 354, base - 2 * sh - 6, 40, tympanum, st.trim);
    // A dial in the pediment: a dark disc, a light one two pixels smaller, and a single hand from
    // the centre upwards.
    c.fill_ellipse(288, base - 2 * sh - 22, 9, 9, st.frame);
    c.fill_ellipse(288, base - 2 * sh - 22, 7, 7, st.trim);
    c.fill_rect(288, base - 2 * sh - 28, 288, base - 2 * sh - 22, st.frame);
    door(c, 288, base, 22, 40, st.frame, st.trim);
    // The path widens from 24 pixels at the door to 104 at the plate's lower edge, which gives the
    // lawn its depth.
    c.fill_polygon({{276.0, base + 0.0}, {300.0, base + 0.0}, {340.0, double(s.pl.y1)}, {236.0, double(s.pl.y1)}},
                   path);
    // Old trees of the college garden.
    tree(c, 60, 300, 120, leaves, trunk);
    // The trees have their feet on rows 300 to 320, nearer than the wall at 272, so they are
    // painted after the college and may cover parts of it.
    tree(c, 520, 306, 130, leaves, trunk);
    tree(c, 170, 318, 70, leaves, trunk);
    tree(c, 420, 320, 64, leaves, trunk);
    return c.to_image();
}

// ---- Debrecen: the Reformed College with the towers of the Great Church -------------------

image debrecen(const std::string& cap) {
    sheet s(576, 376, {hex(0xDDE2E6), hex(0x1C2230)}, cap);
    canvas& c = s.c;
    const ramp sky = s.pal.make(30, {hex(0x3A5A8A), hex(0xE8A878), hex(0xF8E0B8)});
    const ramp ground = s.pal.make(8, {hex(0x8A8060), hex(0x5A5038)});
    const ramp copper = s.pal.make(8, {hex(0x2A5A4A), hex(0x7AB09A)});
    const ramp roof = s.pal.make(8, {hex(0x3A2A22), hex(0x7A5A48)});
    const facade_style st{s.pal.one(hex(0xE6DCC6)), s.pal.one(hex(0xB8AC94)), s.pal.one(hex(0xF6F0E2)),
                          s.pal.one(hex(0x3A4A5A)), s.pal.one(hex(0x5A4E42))};
    // The church has its own five colours, which keep its paler walls apart from those of the
    // college in front.
    const facade_style church{s.pal.one(hex(0xF0E6C8)), s.pal.one(hex(0xC6B890)), s.pal.one(hex(0xFFFAEC)),
                              s.pal.one(hex(0x4A4A52)), s.pal.one(hex(0x6A5A44))};
    const int cross = s.pal.one(hex(0x2A2418)), lamp = s.pal.one(hex(0x2A2A2A)), glow = s.pal.one(hex(0xFFE6A0));

    const int horizon = 270;
    landscape(c, s.pl, horizon, sky, ground);
    // The two towers of the Great Church rise behind the college.
    for (int tx : {420, 508}) {
        // Each tower is built around its centre tx from the wall upwards. The window comes after
        // the trim bands because it cuts through the one on row 136.
        c.fill_rect(tx - 20, 70, tx + 20, horizon - 40, church.wall);
        c.fill_rect(tx + 14, 70, tx + 20, horizon - 40, church.wall_dark);
        for (int y = 96; y < horizon - 40; y += 40) c.fill_rect(tx - 22, y, tx + 22, y + 3, church.trim);
        arched_window(c, tx - 7, 104, 14, 34, church.glass, church.frame, church.trim);
        c.fill_ellipse(tx, 80, 8, 8, church.glass);
        // The shoulder narrows from 44 pixels to 28, exactly the width of the dome above it, whose
        // horizontal radius is 14. The dome reaches down over the shoulder and the cross starts
        // inside the dome, so the joins are hidden.
        c.fill_polygon({{tx - 22.0, 70.0}, {tx + 22.0, 70.0}, {tx + 14.0, 56.0}, {tx - 14.0, 56.0}}, copper.at(0.6));
        c.fill_ellipse(tx, 54, 14, 10, copper.graded([=](int x, int y) { return sphere_light(x, y, tx, 54, 14); }));
        c.fill_rect(tx - 1, 28, tx + 1, 46, cross);
    }
    // The gable runs from one tower's centre line to the other's, and the wall below fills the
    // space between their inner edges, 440 and 488. Moving a tower means changing these figures
    // too.
    c.fill_polygon({{420.0, 140.0}, {508.0, 140.0}, {464.0, 114.0}}, church.trim);
    c.fill_rect(440, 140, 488, horizon - 40, church.wall);
    // The college: a long classical front with a portico of four columns.
    const int base = 282, sh = 56;
    hip_roof(c, 22, 400, base - 2 * sh - 6, base - 2 * sh - 40, 24, roof);
    storeys(c, 26, 396, base, 2, sh, 9, st);
    // The portico is centred on the college: 146 to 276 has its middle at 211, as does the front
    // from 26 to 396.
    const int px0 = 146, px1 = 276;
    c.fill_rect(px0, base - 2 * sh - 10, px1, base, st.wall);
    storeys(c, px0, px1, base, 2, sh, 3, st, true);
    for (int k = 0; k < 4; ++k) {
        // The outer columns stand 14 pixels in from the portico's edges, and the 102 pixels
        // between them divide evenly by three: 160, 194, 228 and 262.
        const int x = px0 + 14 + k * (px1 - px0 - 28) / 3;
        c.fill_rect(x - 6, base - 2 * sh, x + 6, base - 6, st.trim);
        c.fill_rect(x + 3, base - 2 * sh, x + 6, base - 6, st.wall_dark);
        // The capital and the foot are wider than the shaft and follow it, so they cover its ends
        // and the shaded strip.
        c.fill_rect(x - 9, base - 2 * sh - 2, x + 9, base - 2 * sh + 3, st.trim);
        c.fill_rect(x - 8, base - 8, x + 8, base - 4, st.trim);
    }
    pediment(c, px0 - 6, px1 + 6, base - 2 * sh - 6, 36, st.wall, st.trim);
    c.text_centered((px0 + px1) / 2, base - 2 * sh - 28, "1538", st.frame);
    // The step is painted after the columns, so their feet seem to rest behind its upper edge.
    c.fill_rect(px0 - 10, base - 4, px1 + 10, base + 2, st.trim);
    // Gas lamps in the square, lit at dusk.
    for (int lx : {60, 362}) {
        // The posts end 30 rows below the college's base, which brings the lamps forward into the
        // square. The glow is two pixels smaller than the lamp's housing on each side, so a dark
        // rim remains.
        c.fill_rect(lx - 1, base - 40, lx + 1, base + 30, lamp);
        c.fill_rect(lx - 6, base - 52, lx + 6, base - 40, lamp);
        c.fill_rect(lx - 4, base - 50, lx + 4, base - 42, glow);
    }
    return c.to_image();
}

// ---- Nagyszombat: the university church and college ---------------------------------------

image nagyszombat(const std::string& cap) {
    sheet s(576, 376, {hex(0xE8E4D8), hex(0x2A2218)}, cap);
    canvas& c = s.c;
    const ramp sky = s.pal.make(30, {hex(0x5A86B8), hex(0xA8C8E4), hex(0xE4EEF4)});
    const ramp ground = s.pal.make(8, {hex(0xB8A888), hex(0x8A7A5E)});
    const ramp helmet = s.pal.make(8, {hex(0x1E2A2A), hex(0x5A6A6A)});
    const ramp roof = s.pal.make(8, {hex(0x4A2216), hex(0x8A4A30)});
    const facade_style st{s.pal.one(hex(0xF2EEE4)), s.pal.one(hex(0xC8C2B2)), s.pal.one(hex(0xD8B470)),
                          s.pal.one(hex(0x3A4A5A)), s.pal.one(hex(0x6A5232))};
    const facade_style college{s.pal.one(hex(0xE6D4A8)), s.pal.one(hex(0xBCA880)), s.pal.one(hex(0xF6ECD2)),
                               s.pal.one(hex(0x3E4E5E)), s.pal.one(hex(0x5A4632))};
    const int cross = s.pal.one(hex(0xD8B040));
    const int stone_ink = s.pal.one(hex(0x7A6E5A));

    const int horizon = 280;
    landscape(c, s.pl, horizon, sky, ground);
    // Paving lines spread out towards the viewer. The step uses k before it is raised, so the gaps
    // are 10, 14, 18 and 22 rows: lines fall on 290, 300, 314, 332 and 354, as far as the plate
    // reaches.
    for (int y = horizon + 10, k = 1; y < s.pl.y1; y += 6 + 4 * k, ++k) c.fill_rect(s.pl.x0, y, s.pl.x1, y, stone_ink);
    // The college wing at the right, three storeys.
    hip_roof(c, 356, 552, horizon - 3 * 52 - 6, horizon - 3 * 52 - 36, 20, roof);
    storeys(c, 360, 548, horizon, 3, 52, 5, college);
    // The university church: a tall front between two towers.
    const int cx = 200, base = horizon;
    // The church front is laid out from cx and base, so gable, cornices, pilasters and towers move
    // together when either is changed. Here it runs from column 134 to 266.
    const int fx0 = cx - 66, fx1 = cx + 66;
    c.fill_rect(fx0, base - 160, fx1, base, st.wall);
    c.fill_rect(fx0, base - 12, fx1, base, st.wall_dark);
    // The two cornices split the front into tiers. Each set of pilasters starts right under its
    // cornice, at rows 126 and 202, and the lower set ends on the plinth.
    for (int y : {base - 84, base - 160}) c.fill_rect(fx0 - 4, y, fx1 + 4, y + 6, st.trim);
    pilasters(c, fx0 + 8, fx1 - 8, base - 154, base - 90, 4, st.trim, st.wall_dark);
    pilasters(c, fx0 + 8, fx1 - 8, base - 78, base - 12, 4, st.trim, st.wall_dark);
    // The door has to follow the pilasters: its surround starts at column 182 and laps over the
    // inner edge of the shaft at 180, which reaches to 185.
    door(c, cx, base, 30, 56, st.frame, st.trim);
    arched_window(c, cx - 12, base - 146, 24, 46, st.glass, st.frame, st.trim);
    // The curved gable between the towers.
    c.fill_polygon({{fx0 + 10.0, base - 160.0},
                    {cx - 34.0, base - 186.0},
                    {cx - 20.0, base - 202.0},
                    {cx + 20.0, base - 202.0},
                    {cx + 34.0, base - 186.0},
                    {fx1 - 10.0, base - 160.0}},
                   st.wall);
    c.fill_ellipse(cx, base - 178, 10, 10, st.trim);
    c.fill_ellipse(cx, base - 178, 7, 7, st.glass);
    // The cross stands on the flat top of the gable, 202 rows above base.
    c.fill_rect(cx - 1, base - 224, cx + 1, base - 202, cross);
    c.fill_rect(cx - 7, base - 218, cx + 7, base - 216, cross);
    // The towers come last because they overlap the front. The left one covers columns 98 to 146,
    // hiding the front's outer edge at 134 and the ends of its cornices. Their walls rise 20 rows
    // above the front.
    baroque_tower(c, fx0 - 12, 48, base, base - 180, st, helmet, cross);
    baroque_tower(c, fx1 + 12, 48, base, base - 180, st, helmet, cross);
    return c.to_image();
}

// ---- Szarvas: Tessedik's school of practical farming ----------------------------------------

image szarvas(const std::string& cap) {
    sheet s(576, 376, {hex(0xECE6D0), hex(0x2E2616)}, cap);
    canvas& c = s.c;
    const ramp sky = s.pal.make(30, {hex(0x7AA6D0), hex(0xCCE0EC), hex(0xF4F0DC)});
    const ramp field = s.pal.make(8, {hex(0x9AA84A), hex(0x5E7A2A)});
    const ramp leaves = s.pal.make(8, {hex(0x2A4A1A), hex(0x6A9A3A), hex(0xB8D47A)});
    const ramp thatch = s.pal.make(8, {hex(0x6A5424), hex(0xC8AA5A)});
    const int wall = s.pal.one(hex(0xF4F0E4)), wall_dark = s.pal.one(hex(0xC8C0AC)), glass = s.pal.one(hex(0x3A4A52));
    const int frame = s.pal.one(hex(0x4A6A3A)), trunk = s.pal.one(hex(0x4A3420)), wood = s.pal.one(hex(0x5A4026));
    const int furrow = s.pal.one(hex(0x6A5230)), rows = s.pal.one(hex(0x3E5A1E));

    const int horizon = 206;
    landscape(c, s.pl, horizon, sky, field);
    // Ploughed strips and rows of the demonstration garden.
    for (int k = 0; k < 12; ++k) {
        // The distance grows with the square of k, so the strips open out towards the viewer: rows
        // 210, 215, 224, 237, 254, 275 and so on.
        const int y = horizon + 4 + k * (3 + k * 2);
        // The later rows fall past the plate (k = 11 gives 485), hence the test. Whole-number
        // division makes the lines one row thick up to k = 4 and two rows from k = 5.
        if (y < s.pl.y1) c.fill_rect(s.pl.x0, y, s.pl.x1, y + k / 5, k % 2 ? rows : furrow);
    }
    // A long low school house under a thatched roof.
    const int hx0 = 150, hx1 = 430, base = 250;
    // The outline is kept because it is filled twice, first with the graded straw and then with
    // hatching. The eaves overhang the walls by 14 pixels and the ridge is 30 pixels shorter at
    // each end.
    const std::vector<point> thatch_roof = {{hx0 - 14.0, base - 70.0},
                                            {hx0 + 30.0, base - 126.0},
                                            {hx1 - 30.0, base - 126.0},
                                            {hx1 + 14.0, base - 70.0}};
    // The 56 is the roof's height, from base - 126 to base - 70, so the grade goes from 0.4 at the
    // ridge to 0.9 at the eaves. It must change along with the outline.
    c.fill_polygon(thatch_roof, thatch.graded([=](int, int y) { return 0.4 + 0.5 * (y - base + 126) / 56.0; }));
    c.fill_polygon(thatch_roof, hatched(thatch.at(0.2), 80, 8, 1.2));
    c.fill_rect(hx0, base - 70, hx1, base, wall);
    c.fill_rect(hx0, base - 8, hx1, base, wall_dark);
    for (int k = 0; k < 6; ++k) {
        const int wx = hx0 + 22 + k * 44;
        // The fourth place is the door. It goes down over the plinth, while the windows stop 20
        // rows above the base.
        if (k == 3) {
            c.fill_rect(wx, base - 46, wx + 20, base - 1, frame);
            continue;
        }
        c.fill_rect(wx - 2, base - 46, wx + 21, base - 20, frame);
        c.fill_rect(wx, base - 44, wx + 19, base - 22, glass);
        c.fill_rect(wx + 9, base - 44, wx + 9, base - 22, frame);
        c.fill_rect(wx, base - 34, wx + 19, base - 34, frame);
    }
    c.text_centered((hx0 + hx1) / 2, base - 67, "GAZDASÁGI ISKOLA", wood);
    // A sweep well, the mark of the Great Plain.
    const int wx = 500, wy = 296;
    c.fill_rect(wx - 16, wy - 14, wx + 16, wy, wall_dark);
    c.fill_rect(wx - 16, wy - 16, wx + 16, wy - 14, wood);
    // The post, the two arms and the pole share end points: both arms meet the post 88 rows above
    // wy, and the pole hangs from the long arm's tip to the middle of the bucket. Moving one means
    // moving its neighbours.
    c.line(wx + 30, wy, wx + 30, wy - 100, wood, 5);
    c.line(wx + 30, wy - 88, wx - 60, wy - 150, wood, 3.5);
    c.line(wx + 30, wy - 88, wx + 60, wy - 62, wood, 3.5);
    c.line(wx - 60, wy - 150, wx - 4, wy - 16, wood, 1.2);
    c.fill_rect(wx - 9, wy - 28, wx + 1, wy - 16, wood);
    // Mulberry and acacia trees, a plough resting at the field's edge.
    tree(c, 82, 262, 120, leaves, trunk);
    // These smaller trees have their feet just under the horizon at 206, which sets them farther
    // off than the tall one on row 262.
    tree(c, 470, 214, 64, leaves, trunk);
    tree(c, 536, 210, 56, leaves, trunk);
    const int px = 250, py = 320;
    c.line(px, py, px + 80, py - 4, wood, 4);
    c.line(px + 60, py - 3, px + 96, py - 40, wood, 3);
    c.line(px + 70, py - 3, px + 110, py - 36, wood, 3);
    c.fill_polygon({{px - 6.0, py + 2.0}, {px + 14.0, py - 10.0}, {px + 22.0, py + 4.0}}, furrow);
    // The wheel is a wooden disc with a smaller one in a field colour on top, so it looks like an
    // open rim.
    c.fill_ellipse(px + 36, py + 2, 10, 10, wood);
    c.fill_ellipse(px + 36, py + 2, 6, 6, field.at(0.6));
    return c.to_image();
}

// ---- Keszthely: the Georgikon by Lake Balaton -----------------------------------------------

image georgikon(const std::string& cap) {
    sheet s(576, 376, {hex(0xE4E8D8), hex(0x22281A)}, cap);
    canvas& c = s.c;
    const ramp sky = s.pal.make(30, {hex(0x5A8AC0), hex(0xB0D0E8), hex(0xF0F4EA)});
    const ramp lake = s.pal.make(6, {hex(0x3A6A8A), hex(0x8AB8D0)});
    const ramp hills = s.pal.make(6, {hex(0x5A6A7A), hex(0x8A9AA8)});
    const ramp wheat = s.pal.make(8, {hex(0xA8822A), hex(0xE8C86A), hex(0xF8E8A8)});
    const ramp leaves = s.pal.make(8, {hex(0x24401A), hex(0x5E8A34), hex(0xA8C878)});
    const ramp roof = s.pal.make(8, {hex(0x5A2A18), hex(0xA85A36)});
    const facade_style st{s.pal.one(hex(0xEAD290)), s.pal.one(hex(0xC4AC6C)), s.pal.one(hex(0xF8F0D8)),
                          s.pal.one(hex(0x3E5262)), s.pal.one(hex(0x5A4A30))};
    const int trunk = s.pal.one(hex(0x4A3420)), stalk = s.pal.one(hex(0x8A6A22)), sail = s.pal.one(hex(0xF8F4EC));

    const int horizon = 118;
    // The sky is painted here and not by landscape, because below this horizon come two bands,
    // lake and wheat, instead of one stretch of ground.
    c.fill_rect(s.pl.x0, s.pl.y0, s.pl.x1, horizon,
                sky.graded([=](int, int y) { return (y - s.pl.y0) / double(horizon - s.pl.y0); }));
    // The hills across the lake, the lake, then the fields of the school.
    std::vector<point> hl{{double(s.pl.x0), double(horizon)}};
    // Two bell-shaped hills, 22 rows high at column 150 and 12 at 260, on a ridge of 10 rows with
    // a ripple of 4. The ridge is therefore at least 6 rows above the water. At column 150 the sum
    // is about 37.
    for (int x = s.pl.x0; x <= s.pl.x1; x += 6)
        hl.push_back({double(x), horizon - 10 - 22 * std::exp(-std::pow((x - 150) / 40.0, 2)) -
                                     12 * std::exp(-std::pow((x - 260) / 70.0, 2)) - 4 * std::sin(x * 0.05)});
    // This point brings the outline back to the horizon. It is needed even when the steps of six
    // miss the plate's right edge.
    hl.push_back({double(s.pl.x1), double(horizon)});
    c.fill_polygon(hl, hills.graded([=](int, int y) { return 0.3 + (y - horizon + 40) / 60.0; }));
    // The grade falls from 0.9 at the far shore to about 0.04 at the near one, the opposite
    // direction to the sky and the fields.
    c.fill_rect(s.pl.x0, horizon, s.pl.x1, horizon + 60,
                lake.graded([=](int, int y) { return 0.9 - (y - horizon) / 70.0; }));
    for (int k = 0; k < 3; ++k) {
        // Each boat is farther right and nine rows lower than the last: (96, 140), (286, 149) and
        // (476, 158). The lowest hull ends on row 163, still on the lake, which ends at 178.
        const double sx = 96 + k * 190, sy = horizon + 22 + k * 9;
        c.fill_polygon({{sx - 10, sy}, {sx + 2, sy - 22}, {sx + 4, sy}}, sail);
        c.fill_polygon({{sx - 12, sy + 1}, {sx + 8, sy + 1}, {sx + 4, sy + 5}, {sx - 8, sy + 5}}, st.frame);
    }
    // The field starts on the row after the lake, and its grade goes from 0.3 there to 0.9 at the
    // plate's lower edge.
    c.fill_rect(s.pl.x0, horizon + 61, s.pl.x1, s.pl.y1, wheat.graded([=](int, int y) {
        return 0.3 + 0.6 * (y - horizon - 61) / double(s.pl.y1 - horizon - 61);
    }));
    // The school: a one-storey classical house with a pediment, wings on each side.
    const int base = 264, h = 60;
    hip_roof(c, 70, 506, base - h - 6, base - h - 36, 30, roof);
    storeys(c, 76, 500, base, 1, h, 11, st);
    c.fill_rect(236, base - h - 8, 340, base, st.wall);
    // With one storey, the ground floor is also the top one, so arched_top rounds the three
    // windows of this centre.
    storeys(c, 236, 340, base, 1, h, 3, st, true);
    pediment(c, 230, 346, base - h - 6, 32, st.wall, st.trim);
    c.text_centered(288, base - h - 24, "GEORGIKON", st.frame);
    door(c, 288, base, 20, 40, st.frame, st.trim);
    // Sheaves of wheat in the stubble.
    for (int k = 0; k < 6; ++k) {
        // Odd sheaves shift 20 pixels to the right and the rows repeat in threes, which breaks up
        // the line: x is 60, 172, 244, 356, 428, 540 and y is 300, 314, 328, then the same again.
        const double x = 60 + k * 92 + (k % 2) * 20, y = 300 + (k % 3) * 14;
        // Stalks splayed below the band, ears fanned out above it.
        c.fill_polygon({{x - 14, y}, {x - 5, y - 22}, {x + 5, y - 22}, {x + 14, y}}, wheat.at(0.7));
        // The stalks spread from 1.2 pixels apart at the waist to 4.4 at the foot. The outermost
        // ends 13.2 from the middle, inside the sheaf's half-width of 14.
        for (int j = -3; j <= 3; ++j) c.line(x + j * 1.2, y - 20, x + j * 4.4, y, stalk);
        c.fill_polygon(
            {{x - 5, y - 22}, {x - 18, y - 44}, {x - 6, y - 50}, {x + 6, y - 50}, {x + 18, y - 44}, {x + 5, y - 22}},
            wheat.at(0.9));
        for (int j = -2; j <= 2; ++j) c.line(x + j * 1.5, y - 24, x + j * 6, y - 48, stalk);
        // The band is laid last, over the waist at y - 22 where the two halves meet, so it hides
        // the ends of the stalks.
        c.fill_rect(static_cast<int>(x) - 6, static_cast<int>(y) - 24, static_cast<int>(x) + 6,
                    static_cast<int>(y) - 21, stalk);
    }
    tree(c, 40, 262, 110, leaves, trunk);
    tree(c, 538, 266, 120, leaves, trunk);
    return c.to_image();
}

// ---- Buda, 1828: the first kindergarten, a house with its garden ----------------------------

image kindergarten(const std::string& cap) {
    sheet s(576, 376, {hex(0xF0E8DC), hex(0x2E2418)}, cap);
    canvas& c = s.c;
    const ramp sky = s.pal.make(30, {hex(0x88B4E0), hex(0xD8E8F4), hex(0xFFF6EA)});
    const ramp grass = s.pal.make(8, {hex(0x8AB85A), hex(0x4E7E2E)});
    const ramp leaves = s.pal.make(8, {hex(0x2E5A1E), hex(0x7AAE4A), hex(0xE0F0B8)});
    const ramp blossom = s.pal.make(4, {hex(0xE8A0B8), hex(0xFFE0EA)});
    const ramp roof = s.pal.make(8, {hex(0x6A2418), hex(0xB85A3A)});
    const int wall = s.pal.one(hex(0xF6E6C0)), wall_dark = s.pal.one(hex(0xD0BC92)), trim = s.pal.one(hex(0xFFFAEE));
    const int glass = s.pal.one(hex(0x4A6478)), frame = s.pal.one(hex(0x3E6A4A)), trunk = s.pal.one(hex(0x4A3420));
    const int fence_ink = s.pal.one(hex(0x6A4A2A)), skin = s.pal.one(hex(0xE8BC98)), hair = s.pal.one(hex(0x5A3A1E));
    const int hills_far = s.pal.one(hex(0xA8BCD0));
    const rgb dresses[6] = {hex(0xC83A3A), hex(0x3A6AC8), hex(0xE8B83A), hex(0x6A3AA8), hex(0x3AA86A), hex(0xE86A2A)};
    int dress[6];
    // One colour per child: the ring below uses the same index k, so both loops and both arrays
    // must keep the same length.
    for (int k = 0; k < 6; ++k) dress[k] = s.pal.one(dresses[k]);

    const int horizon = 230;
    landscape(c, s.pl, horizon, sky, grass);
    // The Buda hills far behind.
    std::vector<point> hl{{double(s.pl.x0), double(horizon)}};
    // The two waves together take at most 28 from the 30 rows of height, so the ridge stays at
    // least two rows above the horizon.
    for (int x = s.pl.x0; x <= s.pl.x1; x += 6)
        hl.push_back({double(x), horizon - 30 - 20 * std::sin(x * 0.012 + 1) - 8 * std::sin(x * 0.04)});
    hl.push_back({double(s.pl.x1), double(horizon)});
    c.fill_polygon(hl, hills_far);
    // The little house with a gable, its sign over the door.
    const int hx0 = 96, hx1 = 300, base = 250;
    c.fill_rect(hx0, base - 80, hx1, base, wall);
    c.fill_rect(hx0, base - 10, hx1, base, wall_dark);
    c.fill_polygon(
        {{hx0 - 12.0, base - 80.0}, {hx0 + 30.0, base - 138.0}, {hx1 - 30.0, base - 138.0}, {hx1 + 12.0, base - 80.0}},
        roof.graded([=](int, int y) { return 0.4 + 0.5 * (y - base + 138) / 58.0; }));
    // Lines across the roof follow its slanting ends. t is how far down the slope the row lies,
    // and 42 is each end's run, 30 inside the wall plus 12 outside. On row 118, t is 0.10 and the
    // line goes from column 121 to 274.
    for (int y = base - 132; y < base - 82; y += 8) {
        const double t = (y - (base - 138)) / 58.0;
        c.fill_rect(static_cast<int>(hx0 + 30 - 42 * t), y, static_cast<int>(hx1 - 30 + 42 * t), y, roof.at(0.2));
    }
    // The chimney is painted after the roof and reaches 14 rows below the ridge, so it seems to
    // rise out of the slope.
    c.fill_rect(hx1 - 60, base - 158, hx1 - 46, base - 124, wall_dark);
    for (int k = 0; k < 4; ++k) {
        const int wx = hx0 + 18 + k * 50;
        // The third place, columns 214 to 237, is left free for the door, which is centred at 226.
        if (k == 2) continue;
        c.fill_rect(wx - 2, base - 62, wx + 25, base - 26, frame);
        c.fill_rect(wx, base - 60, wx + 23, base - 28, glass);
        c.fill_rect(wx + 11, base - 60, wx + 12, base - 28, frame);
        c.fill_rect(wx, base - 46, wx + 23, base - 45, frame);
        // The shutters share the frame's colour and touch it on both sides, so window and shutters
        // form one shape.
        c.fill_rect(wx - 7, base - 62, wx - 3, base - 26, frame);
        c.fill_rect(wx + 26, base - 62, wx + 30, base - 26, frame);
    }
    door(c, hx0 + 130, base, 24, 46, frame, trim);
    c.fill_rect(hx0 + 100, base - 76, hx0 + 160, base - 62, trim);
    c.text_centered(hx0 + 130, base - 78, "1828", frame);
    // A garden fence, a blossoming tree and children dancing in a ring.
    fence(c, s.pl.x0, 330, 266, 22, fence_ink);
    tree(c, 420, 250, 150, leaves, trunk);
    // The seed is fixed, so the blossoms fall in the same places each time. Each takes an angle, a
    // distance and a tint in that order; one more draw in the loop would move those after it.
    rng r(1828);
    for (int k = 0; k < 40; ++k) {
        // The square root spreads the blossoms evenly over the oval. A plain uniform distance
        // would crowd them around its middle.
        const double a = r.uniform() * 2 * pi, d = std::sqrt(r.uniform());
        c.fill_ellipse(420 + std::cos(a) * d * 50, 160 + std::sin(a) * d * 40, 2.5, 2.5, blossom.at(r.uniform()));
    }
    const double rx = 300, ry = 316;
    for (int k = 0; k < 6; ++k) {
        // The children stand 60 degrees apart on a circle flattened to 70 by 18, as if seen from a
        // low angle. The 0.3 turns the ring a little.
        const double a = pi * 2 * k / 6 + 0.3;
        const double x = rx + 70 * std::cos(a), y = ry + 18 * std::sin(a);
        // Where the sine is positive the child is lower on the plate and so nearer, hence taller:
        // heights can range from 34 at the back to 46 in front.
        const double h = 40 + 6 * std::sin(a);
        c.fill_polygon({{x - 9, y}, {x - 5, y - h * 0.6}, {x + 5, y - h * 0.6}, {x + 9, y}}, dress[k]);
        c.fill_ellipse(x, y - h * 0.72, 6, 6.5, skin);
        c.fill_ellipse(x, y - h * 0.8, 6.5, 4, hair);
        c.line(x - 3, y + 0, x - 4, y + 6, skin, 2);
        c.line(x + 3, y + 0, x + 4, y + 6, skin, 2);
        // The next child's place is worked out by the same formulas, which must stay in step with
        // those above. For the last child k + 1 is 6, a full turn, so its arm ends at the first
        // child and closes the ring.
        const double b = pi * 2 * (k + 1) / 6 + 0.3;
        const double nx = rx + 70 * std::cos(b), ny = ry + 18 * std::sin(b);
        const double nh = 40 + 6 * std::sin(b);
        c.line(x, y - h * 0.5, nx, ny - nh * 0.5, skin, 2);
    }
    return c.to_image();
}

// ---- a village school of 1868 ----------------------------------------------------------------

image village_school(const std::string& cap) {
    sheet s(576, 376, {hex(0xE8E2D2), hex(0x2A2216)}, cap);
    canvas& c = s.c;
    const ramp sky = s.pal.make(30, {hex(0x9AA8B8), hex(0xD8D8CC), hex(0xF0E6D0)});
    const ramp ground = s.pal.make(8, {hex(0xA88A4A), hex(0x6A5A30)});
    const ramp autumn = s.pal.make(10, {hex(0x7A3A12), hex(0xD88A2A), hex(0xF8D070)});
    const ramp thatch = s.pal.make(8, {hex(0x5A4620), hex(0xB8984E)});
    const int wall = s.pal.one(hex(0xF4F2EC)), wall_dark = s.pal.one(hex(0xC8C4B8)), glass = s.pal.one(hex(0x2E3A44));
    const int frame = s.pal.one(hex(0x3A5A7A)), trunk = s.pal.one(hex(0x3A2A1A)), wood = s.pal.one(hex(0x5A4026));
    const int bell = s.pal.one(hex(0xC8A040)), sign = s.pal.one(hex(0x2A2A2A)), mud = s.pal.one(hex(0x7A6A48));
    const int coat = s.pal.one(hex(0x3A3A5A)), coat2 = s.pal.one(hex(0x6A2A22)), skin = s.pal.one(hex(0xE0B490)),
              hair = s.pal.one(hex(0x3A2410));

    const int horizon = 240;
    landscape(c, s.pl, horizon, sky, ground);
    for (int y = horizon + 30; y < s.pl.y1; y += 22) c.fill_rect(s.pl.x0 + 40, y, s.pl.x1 - 40, y + 1, mud);
    // The whitewashed school with a thatched roof and a little belfry.
    const int hx0 = 140, hx1 = 420, base = 262;
    const std::vector<point> thatch_roof = {{hx0 - 16.0, base - 70.0},
                                            {hx0 + 40.0, base - 136.0},
                                            {hx1 - 40.0, base - 136.0},
                                            {hx1 + 16.0, base - 70.0}};
    // The 66 is this roof's height, from base - 136 to base - 70, so the grade again goes from 0.4
    // at the ridge to 0.9 at the eaves.
    c.fill_polygon(thatch_roof, thatch.graded([=](int, int y) { return 0.4 + 0.5 * (y - base + 136) / 66.0; }));
    c.fill_polygon(thatch_roof, hatched(thatch.at(0.2), 80, 8, 1.2));
    c.fill_rect(hx0, base - 70, hx1, base, wall);
    c.fill_rect(hx0, base - 8, hx1, base, wall_dark);
    for (int k = 0; k < 5; ++k) {
        const int wx = hx0 + 24 + k * 52;
        // The middle one of the five places is the door. It spans columns 268 to 292, centred on
        // 280 like the house, the sign and the belfry.
        if (k == 2) {
            c.fill_rect(wx, base - 54, wx + 24, base - 1, wood);
            c.fill_rect(wx + 12, base - 54, wx + 12, base - 1, trunk);
            continue;
        }
        c.fill_rect(wx - 2, base - 52, wx + 23, base - 22, frame);
        c.fill_rect(wx, base - 50, wx + 21, base - 24, glass);
        c.fill_rect(wx + 10, base - 50, wx + 11, base - 24, frame);
        c.fill_rect(wx, base - 38, wx + 21, base - 37, frame);
    }
    // The board lies on the thatch just above the eaves, on rows 172 to 188, so it has to be
    // painted after the roof.
    c.fill_rect(246, base - 90, 314, base - 74, sign);
    c.text_centered(280, base - 90, "ISKOLA", wall);
    // The belfry on the ridge.
    const int bx = 280;
    c.fill_rect(bx - 12, base - 176, bx + 12, base - 136, wood);
    // One flat sky tone fills the opening, so the belfry looks open to the air behind the bell.
    c.fill_rect(bx - 8, base - 170, bx + 8, base - 146, sky.at(0.6));
    c.fill_polygon(
        {{bx - 6.0, base - 148.0}, {bx - 4.0, base - 164.0}, {bx + 4.0, base - 164.0}, {bx + 6.0, base - 148.0}}, bell);
    // The cap is six pixels wider than the belfry on each side, and its tip on row 64 is where the
    // upright of the cross ends.
    c.fill_polygon({{bx - 18.0, base - 176.0}, {bx + 0.0, base - 198.0}, {bx + 18.0, base - 176.0}}, thatch.at(0.3));
    c.fill_rect(bx, base - 212, bx, base - 198, trunk);
    c.fill_rect(bx - 4, base - 208, bx + 4, base - 208, trunk);
    // Autumn trees and the children on their way in.
    tree(c, 72, 268, 130, autumn, trunk);
    tree(c, 500, 262, 112, autumn, trunk);
    // The fence follows the tree because it stands nearer, on row 272 against the tree's 262.
    fence(c, 430, s.pl.x1, 272, 26, wood);
    for (int k = 0; k < 4; ++k) {
        // Odd children step six pixels to the right and ten rows back, so the group does not stand
        // in a straight line: (230, 330), (270, 320), (298, 330) and (338, 320).
        const double x = 230 + k * 34 + (k % 2) * 6, y = 330 - (k % 2) * 10;
        // Heights repeat in threes: 46, 52, 58, then 46 again. Coat, head, hair and bag are placed
        // as shares of h, so they grow with the child.
        const double h = 46 + (k % 3) * 6;
        c.fill_polygon({{x - 9, y - 6}, {x - 7, y - h * 0.66}, {x + 7, y - h * 0.66}, {x + 9, y - 6}},
                       k % 2 ? coat2 : coat);
        c.line(x - 3, y - 8, x - 5, y, trunk, 2.6);
        c.line(x + 3, y - 8, x + 5, y, trunk, 2.6);
        c.fill_ellipse(x, y - h * 0.76, 6, 7, skin);
        c.fill_ellipse(x, y - h * 0.84, 6.5, 4, hair);
        // The bag hangs at the right side, from half of the child's height down to 0.3 of it. It
        // starts six pixels from the middle and so overlaps the coat's edge, which is why it is
        // painted after the coat.
        c.fill_rect(static_cast<int>(x) + 6, static_cast<int>(y - h * 0.5), static_cast<int>(x) + 12,
                    static_cast<int>(y - h * 0.3), wood);
    }
    return c.to_image();
}

}  // namespace art::illus
