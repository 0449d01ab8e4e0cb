// SPDX-License-Identifier: MIT
// Illustrations made of lettering: a primer's pages, two title pages, a map
// and a diagram.
#include <algorithm>
#include <cmath>

#include "builder/art/illus_kit.h"

namespace art::illus {

using namespace kit;

namespace {

// Engraving-style shading: hatching of `ink` over whatever is there, denser where t is small.
paint engraved(int ink, double t, double angle = 45) {
    // The clamp keeps the gap between strokes from 2 to 7 pixels even if t strays outside 0 to 1:
    // t = 0.4 gives 4.0, t = 0.95 gives 6.75.
    const double spacing = 2.0 + 5.0 * std::clamp(t, 0.0, 1.0);
    return hatched(ink, angle, spacing, 1.0);
}

// A flat page with a thin shadow, returned as its rectangle.
void flat_page(canvas& c, int x0, int y0, int x1, int y1, const ramp& paper, int shadow) {
    // The shadow goes down first, five pixels right and down, so the page then covers all of it
    // but a strip on those two sides.
    c.fill_rect(x0 + 5, y0 + 5, x1 + 5, y1 + 5, shadow);
    // Paper tone is 0.85 at the middle column and loses 0.0008 for each pixel away from it. For a
    // page from 28 to 287 the middle is 157, and the right edge, 130 pixels off, comes out at
    // about 0.75.
    c.fill_rect(x0, y0, x1, y1, paper.graded([=](int x, int) {
        return 0.85 - 0.0008 * std::abs(x - (x0 + x1) / 2);
    }));
}

// Line k is drawn at y + k * step in its own colour, which lets callers mix red and black in one
// block. Scale 1 uses the plain lettering and any other scale the smoothed one; the step does not
// grow with the scale. An empty list draws nothing.
void centred_lines(canvas& c, int cx, int y, const std::vector<std::pair<std::string, int>>& lines, int step,
                   int scale = 1) {
    for (size_t k = 0; k < lines.size(); ++k) {
        if (scale == 1)
            c.text_centered(cx, y + static_cast<int>(k) * step, lines[k].first, lines[k].second);
        else
            c.text_smooth_centered(cx, y + static_cast<int>(k) * step, lines[k].first, lines[k].second, scale);
    }
}

}  // namespace

// ---- a primer's two pages -------------------------------------------------------------

image abc_page(const std::string& cap) {
    sheet s(576, 376, {hex(0x7A6A58), hex(0xF2E8D4)}, cap);
    canvas& c = s.c;
    const ramp paper = s.pal.make(6, {hex(0xD8CCAE), hex(0xF6EEDA)});
    const int ink = s.pal.one(hex(0x1E1812)), red = s.pal.one(hex(0xB0261C));
    const ramp apple = s.pal.make(6, {hex(0x7A1A12), hex(0xD8584A)});
    const ramp roof = s.pal.make(6, {hex(0x6A2A1A), hex(0xC06A4A)});
    const int leaf = s.pal.one(hex(0x4A7A3A)), wall = s.pal.one(hex(0xEADAB4));
    const int shadow = s.pal.one(hex(0x4A3E32));

    const int top = 14, bottom = 344, mid = 288;
    // Left page before right: the left page's shadow reaches column 292, and the right page,
    // starting at 289, paints over it. The gutter strip drawn next fills columns 287 to 289, so no
    // shadow shows between the pages.
    flat_page(c, 28, top, mid - 1, bottom, paper, shadow);
    flat_page(c, mid + 1, top, 548, bottom, paper, shadow);
    c.fill_rect(mid - 1, top, mid + 1, bottom, paper.at(0.2));
    // Both pages share one layout and differ only where `side` is tested: 0 is the left page, 1
    // the right.
    for (int side = 0; side < 2; ++side) {
        // The text column runs from 48 to 266 on the left page and from 310 to 528 on the right.
        // Both are 218 wide, so the fixed offsets below fit either page.
        const int x0 = side ? mid + 22 : 48, x1 = side ? 528 : mid - 22, cx = (x0 + x1) / 2;
        // Running head and page number between rules.
        c.fill_rect(x0, top + 26, x1, top + 26, ink);
        c.text_centered(cx, top + 8, side ? "- 7 -" : "- 6 -", ink);
        c.fill_rect(x0, top + 29, x1, top + 29, ink);
        // The letter of the lesson, large and red, with its picture beside it.
        c.text_smooth(x0 + 4, top + 40, side ? "Hh" : "Aa", red, 4);
        // The frame takes the right half of the column, on the left page 171 to 262 across and 56
        // to 142 down. Its centre keeps a half pixel (216.5), which is why the centre is held as a
        // double.
        const int px0 = cx + 14, py0 = top + 42, px1 = x1 - 4, py1 = top + 128;
        c.rect(px0, py0, px1, py1, ink, 1);
        const double pcx = (px0 + px1) / 2.0, pcy = (py0 + py1) / 2.0;
        if (!side) {
            // An apple, shaded by engraving lines.
            c.fill_ellipse(pcx, pcy + 4, 30, 28,
                           apple.graded([=](int x, int y) { return sphere_light(x, y, pcx, pcy + 4, 30); }));
            // A second pass over the same ellipse cuts strokes into the smooth shading. The stroke
            // gap is 2 + 5t, so strokes crowd where the light is low, and -1 leaves the pixel as
            // the first pass painted it.
            c.fill_ellipse(pcx, pcy + 4, 30, 28, paint([=](int x, int y) {
                const double t = sphere_light(x, y, pcx, pcy + 4, 30);
                return on_hatch(x, y, 40, 2 + 5 * t) ? apple.at(0.0) : -1;
            }));
            // The outline follows both fills, otherwise the hatching would cut into it.
            c.ellipse(pcx, pcy + 4, 30, 28, ink, 1.2);
            // The body's top is at pcy - 24, so a stalk starting at pcy - 22 begins two pixels
            // inside it and leaves no gap.
            c.line(pcx, pcy - 22, pcx + 4, pcy - 34, ink, 2);
            c.fill_polygon({{pcx + 4, pcy - 30}, {pcx + 18, pcy - 38}, {pcx + 26, pcy - 32}, {pcx + 12, pcy - 26}},
                           leaf);
        } else {
            // A cottage with a gabled roof.
            c.fill_rect(static_cast<int>(pcx - 26), static_cast<int>(pcy - 2), static_cast<int>(pcx + 26),
                        static_cast<int>(pcy + 30), wall);
            // With t = 0.95 the wall gets sparse strokes, 6.75 pixels apart, laid over the flat
            // wall colour.
            c.fill_rect(static_cast<int>(pcx - 26), static_cast<int>(pcy - 2), static_cast<int>(pcx + 26),
                        static_cast<int>(pcy + 30), engraved(ink, 0.95, 0));
            // The roof's base lies at pcy while the wall begins at pcy - 2, so the roof must come
            // after the wall to cover that overlap.
            c.fill_polygon({{pcx - 34, pcy}, {pcx, pcy - 30}, {pcx + 34, pcy}}, roof.at(0.6));
            // At t = 0.4 the strokes are 4 pixels apart, which makes the roof read darker than the
            // wall, and the different angle sets the two surfaces apart.
            c.fill_polygon({{pcx - 34, pcy}, {pcx, pcy - 30}, {pcx + 34, pcy}}, engraved(ink, 0.4, -30));
            c.polygon({{pcx - 34, pcy}, {pcx, pcy - 30}, {pcx + 34, pcy}}, ink, 1.2);
            c.rect(static_cast<int>(pcx - 26), static_cast<int>(pcy - 2), static_cast<int>(pcx + 26),
                   static_cast<int>(pcy + 30), ink, 1);
            c.fill_rect(static_cast<int>(pcx - 6), static_cast<int>(pcy + 12), static_cast<int>(pcx + 6),
                        static_cast<int>(pcy + 30), ink);
            c.rect(static_cast<int>(pcx - 20), static_cast<int>(pcy + 6), static_cast<int>(pcx - 11),
                   static_cast<int>(pcy + 16), ink, 1);
            c.rect(static_cast<int>(pcx + 11), static_cast<int>(pcy + 6), static_cast<int>(pcx + 20),
                   static_cast<int>(pcy + 16), ink, 1);
            // The chimney's foot at pcy - 12 lies below the roof slope, which passes about pcy -
            // 17.6 at its left side and pcy - 12.4 at its right. A shorter chimney would float at
            // the right corner.
            c.fill_rect(static_cast<int>(pcx + 14), static_cast<int>(pcy - 26), static_cast<int>(pcx + 20),
                        static_cast<int>(pcy - 12), ink);
            c.fill_rect(static_cast<int>(pcx - 40), static_cast<int>(pcy + 30), static_cast<int>(pcx + 40),
                        static_cast<int>(pcy + 30), ink);
        }
        // Words broken into syllables, then a short reading.
        const std::vector<std::string> words = side ? std::vector<std::string>{"ház", "hal", "ha-jó", "há-zi"}
                                                    : std::vector<std::string>{"al-ma", "a-nya", "ab-lak", "a-pa"};
        // The remainder of k picks the column and the quotient the row, so the four words read
        // across: 0 and 1 on the first row, 2 and 3 on the second.
        for (size_t k = 0; k < words.size(); ++k)
            c.text_smooth(x0 + 8 + static_cast<int>(k % 2) * 116, top + 142 + static_cast<int>(k / 2) * 36, words[k],
                          ink, 2);
        const std::vector<std::string> reading =
            side ? std::vector<std::string>{"Ez a ház. A ház fe-hér.", "A há-zon ab-lak van.", "Ha-jó vi-szi a ha-lat."}
                 : std::vector<std::string>{"Ez al-ma. Az al-ma pi-ros.", "A-nya ad al-mát.", "A-pa ab-la-kot nyit."};
        for (size_t k = 0; k < reading.size(); ++k)
            c.text(x0 + 8, top + 220 + static_cast<int>(k) * 20, reading[k], ink);
        // The small letters to copy, in a row of boxes.
        for (int k = 0; k < 6; ++k) {
            // Boxes are 26 wide on a pitch of 34. The sixth ends at x0 + 204, inside the column's
            // 218; a seventh would run past it.
            const int bx = x0 + 8 + k * 34;
            c.rect(bx, bottom - 40, bx + 26, bottom - 14, ink, 1);
            // The first letter is red, as the model, and the other five are in ink.
            c.text(bx + 9, bottom - 36, side ? "h" : "a", k == 0 ? red : ink);
        }
    }
    return c.to_image();
}

// ---- the title page of the Orbis Pictus ---------------------------------------------------

image orbis_title(const std::string& cap) {
    sheet s(576, 384, {hex(0x5A4A3A), hex(0xF0E6D0)}, cap);
    canvas& c = s.c;
    const ramp paper = s.pal.make(6, {hex(0xD6C8A4), hex(0xF4EACE)});
    const int ink = s.pal.one(hex(0x1A140E)), red = s.pal.one(hex(0xA82218));
    const int shadow = s.pal.one(hex(0x2E241A));
    const ramp sky = s.pal.make(4, {hex(0xE8DCBC), hex(0xF4EACE)});

    const int top = 12, bottom = 350, mid = 288;
    flat_page(c, 24, top, mid - 1, bottom, paper, shadow);
    flat_page(c, mid + 1, top, 552, bottom, paper, shadow);
    c.fill_rect(mid - 1, top, mid + 1, bottom, paper.at(0.15));

    // Left: our own frontispiece, an engraving of a master showing a boy the world.
    {
        const int x0 = 44, x1 = mid - 20, y0 = top + 20, y1 = bottom - 20;
        c.rect(x0, y0, x1, y1, ink, 2);
        c.rect(x0 + 4, y0 + 4, x1 - 4, y1 - 4, ink, 1);
        // The picture area lies one pixel inside the inner frame line, so the fills that follow do
        // not overpaint the frame.
        const int gx0 = x0 + 5, gx1 = x1 - 5, gy0 = y0 + 5, gy1 = y1 - 5;
        // Sky in fine horizontal lines, the sun with rays, a hill, a tree, two figures.
        c.fill_rect(gx0, gy0, gx1, gy1, sky.at(0.9));
        // The integer division widens the ruling by one pixel every 30 rows: a line on every 2nd
        // row at the top, every 3rd from row 30, every 4th from row 60. The sky thus lightens
        // downwards, and -1 keeps the sky tone between the lines.
        c.fill_rect(gx0, gy0, gx1, gy0 + 150,
                    paint([=](int, int y) { return (y - gy0) % (2 + (y - gy0) / 30) == 0 ? ink : -1; }));
        const double sx = gx1 - 50, sy = gy0 + 46;
        // The disc is filled with plain sky tone first, to wipe the ruled lines from the face of
        // the sun.
        c.fill_ellipse(sx, sy, 24, 24, sky.at(1.0));
        c.ellipse(sx, sy, 24, 24, ink, 1.2);
        // Sixteen rays stand 22.5 degrees apart. They start at 28, four pixels clear of the disc's
        // radius of 24, and end at 46 for even k and 38 for odd.
        for (int k = 0; k < 16; ++k) {
            const double a = k * pi / 8;
            c.line(sx + 28 * std::cos(a), sy + 28 * std::sin(a), sx + (k % 2 ? 38 : 46) * std::cos(a),
                   sy + (k % 2 ? 38 : 46) * std::sin(a), ink, 1.2);
        }
        // The hill, the tree and the two figures are laid in with stand-in
        // entries first and then cut as an engraving: outlines where one
        // part meets another, hatching inside.
        enum { t_hill = 240, t_trunk, t_leaf, t_robe, t_robe_dark, t_skin, t_hair, t_boy };
        std::vector<point> hill;
        // The outline starts at the bottom left corner, follows the wavy crest from left to right
        // and comes down to the bottom right; the points must stay in this order or the polygon
        // crosses itself. The casts are needed because braces do not allow an int variable to
        // narrow to double.
        hill.push_back({double(gx0), double(gy1)});
        for (int x = gx0; x <= gx1; x += 4)
            hill.push_back({double(x), gy0 + 196 - 26 * std::sin((x - gx0) / 70.0) - 8 * std::sin(x / 23.0)});
        hill.push_back({double(gx1), double(gy1)});
        // Values 240 to 247 are markers, not colours, and the cutting pass below replaces them.
        // The palette of this picture must not reach 240, or real colours would be cut as well.
        c.fill_polygon(hill, t_hill);
        const double tx = gx0 + 58, ty = gy0 + 176;
        c.fill_rect(static_cast<int>(tx) - 4, static_cast<int>(ty) - 40, static_cast<int>(tx) + 4,
                    static_cast<int>(ty) + 20, t_trunk);
        // Seven clumps of leaves fan out around straight up, which is -pi/2 because y grows
        // downwards. k = 3 points up and its neighbours turn by 0.5 radian each; the radius
        // alternates between 32 and 40 for a ragged edge.
        for (int k = 0; k < 7; ++k) {
            const double a = -pi / 2 + (k - 3) * 0.5, rr = 32 + (k % 2) * 8;
            c.fill_ellipse(tx + std::cos(a) * rr * 0.9, ty - 46 + std::sin(a) * rr * 0.7, 22, 17, t_leaf);
        }
        // One more clump fills the middle that the ring leaves open.
        c.fill_ellipse(tx, ty - 50, 30, 22, t_leaf);
        // The master in a long gown points to the sun; the boy looks up.
        const double fx = gx0 + 118, fy = gy1 - 36;
        robed_figure(c, fx, fy, 132, t_skin, t_robe, t_robe_dark, t_hair, 0.0, true);
        const double bx = fx + 54;
        robed_figure(c, bx, fy, 70, t_skin, t_boy, t_robe_dark, t_hair, 0.3, false);
        // One row for each marker: hatching angle and stroke gap. A smaller gap looks darker, so
        // hair at 1.5 is near black, while skin at 99 is left almost bare inside its outline. A
        // new marker needs a row here, or its pixels keep the raw value.
        const struct {
            int temp;
            double angle, spacing;
        } cuts[] = {{t_hill, -35, 3.2}, {t_trunk, 90, 1.6}, {t_leaf, 30, 2.5}, {t_robe, 80, 3.0},
                    {t_robe_dark, 80, 1.7}, {t_skin, 0, 99}, {t_hair, 45, 1.5}, {t_boy, 0, 2.6}};
        // Edges are tested on a copy. In the canvas itself the pixels above and to the left would
        // already be ink or paper, so every pixel of a part would seem to lie on an edge and the
        // part would turn solid.
        const canvas before = c;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                const int v = before.get(x, y);
                for (const auto& cut : cuts) {
                    if (v != cut.temp) continue;
                    // A pixel is on an edge if any of its four neighbours holds another value.
                    // Where hill meets trunk, 240 beside 241, both sides qualify, so the line
                    // between two parts is two pixels wide.
                    const bool edge = before.get(x - 1, y) != v || before.get(x + 1, y) != v ||
                                      before.get(x, y - 1) != v || before.get(x, y + 1) != v;
                    c.set(x, y, edge || on_hatch(x, y, cut.angle, cut.spacing) ? ink : sky.at(1.0));
                }
            }
        // The ground line runs one pixel under the y given to both figures, row 290, and stays
        // clear of the caption strip that starts at row 295.
        c.fill_rect(gx0, static_cast<int>(fy) + 1, gx1, static_cast<int>(fy) + 1, ink);
        // The words of the book's first lesson under the picture.
        c.fill_rect(gx0, gy1 - 30, gx1, gy1, sky.at(1.0));
        // This rule closes the caption strip at the top. The strip was cleared after the cutting
        // pass, so no hatching of the hill runs behind the words.
        c.fill_rect(gx0, gy1 - 30, gx1, gy1 - 30, ink);
        c.text_centered((gx0 + gx1) / 2, gy1 - 24, "Veni, Puer! disce sapere.", ink);
    }
    // Right: the title page, lettered in red and black.
    {
        const int x0 = mid + 16, x1 = 536, cx = (x0 + x1) / 2;
        c.rect(x0, top + 16, x1, bottom - 16, ink, 1);
        c.rect(x0 + 3, top + 19, x1 - 3, bottom - 19, ink, 1);
        centred_lines(c, cx, top + 28, {{"Joh. Amos Comenii", ink}}, 16);
        c.text_smooth_centered(cx, top + 48, "ORBIS", red, 3);
        c.text_smooth_centered(cx, top + 98, "SENSUALIUM", ink, 2);
        c.text_smooth_centered(cx, top + 132, "PICTUS.", red, 3);
        // Five lines at a step of 16 put the last one at top + 250, which leaves room above the
        // rule at top + 270.
        centred_lines(c, cx, top + 186,
                      {{"Hoc est,", ink},
                       {"Omnium fundamentalium", ink},
                       {"in Mundo Rerum, & in", ink},
                       {"Vita Actionum,", ink},
                       {"Pictura & Nomenclatura.", red}},
                      16);
        c.fill_rect(cx - 60, top + 270, cx + 60, top + 270, ink);
        // The ornament is drawn after the rule so that it sits on top of its middle.
        star(c, cx, top + 270, 5, 2, 4, ink, -45);
        centred_lines(c, cx, top + 276, {{"NORIBERGÆ,", ink}, {"Anno Salutis", ink}, {"M. DC. LVIII.", red}}, 15);
    }
    return c.to_image();
}

// ---- the title page of the Ratio Educationis ------------------------------------------------

image ratio_title(const std::string& cap) {
    sheet s(576, 384, {hex(0xE6E2D6), hex(0x2A1C14)}, cap);
    canvas& c = s.c;
    const ramp leather = s.pal.make(10, {hex(0x2A0E08), hex(0x6A2414), hex(0x9A4428)});
    const ramp paper = s.pal.make(6, {hex(0xD8CCAA), hex(0xF8F0DA)});
    const ramp gold = s.pal.make(6, {hex(0x7A5A14), hex(0xE6C05A), hex(0xFFF0B0)});
    const int ink = s.pal.one(hex(0x1A140E)), red = s.pal.one(hex(0xA21E16));
    const int shadow = s.paper_shadow(0.45);

    // The book lies closed on its back cover, opened at the title: leather
    // round the page, gold tooling on the boards.
    const int bx0 = 112, bx1 = 464, by0 = 12, by1 = 350;
    // The layers go from the bottom up: shadow, board, page block, page. Each is smaller than or
    // shifted from the one before, so the lower ones show as edges.
    c.fill_rect(bx0 + 8, by0 + 8, bx1 + 8, by1 + 8, shadow);
    c.fill_rect(bx0, by0, bx1, by1,
                leather.graded([](int x, int y) { return 0.45 + 0.25 * fractal_noise(x * 0.03, y * 0.03, 77, 2); }));
    c.rect(bx0 + 5, by0 + 5, bx1 - 5, by1 - 5, gold.at(0.6), 1);
    // The page block, its edges showing on the right and at the bottom.
    const int px0 = bx0 + 16, px1 = bx1 - 12, py0 = by0 + 12, py1 = by1 - 14;
    // The block of pages is the page's own rectangle moved by three pixels in a darker tone; only
    // its right and bottom edges remain visible.
    c.fill_rect(px0 + 3, py0 + 3, px1 + 3, py1 + 3, paper.at(0.25));
    // The tone dips towards the spine: 0.65 at px0, about 0.81 fourteen pixels in, and close to
    // 0.9 over the rest of the page.
    c.fill_rect(px0, py0, px1, py1, paper.graded([=](int x, int) { return 0.9 - 0.25 * std::exp(-(x - px0) / 14.0); }));
    const int cx = (px0 + px1) / 2 + 4;
    // A border of printer's flowers.
    c.rect(px0 + 14, py0 + 12, px1 - 12, py1 - 12, ink, 2);
    c.rect(px0 + 19, py0 + 17, px1 - 17, py1 - 17, ink, 1);
    // Each lozenge is 6 wide on a pitch of 12 and fills the 5 rows between the outer and inner
    // frame lines. The top and bottom rows share x and so stay aligned.
    for (int x = px0 + 26; x < px1 - 20; x += 12) {
        c.fill_polygon({{x + 0.0, py0 + 14.5}, {x + 3.0, py0 + 12.0}, {x + 6.0, py0 + 14.5}, {x + 3.0, py0 + 17.0}},
                       ink);
        c.fill_polygon({{x + 0.0, py1 - 14.5}, {x + 3.0, py1 - 17.0}, {x + 6.0, py1 - 14.5}, {x + 3.0, py1 - 12.0}},
                       ink);
    }
    c.text_smooth_centered(cx, py0 + 28, "RATIO", red, 3);
    c.text_smooth_centered(cx, py0 + 80, "EDUCATIONIS", ink, 2);
    centred_lines(c, cx, py0 + 118,
                  {{"TOTIUSQUE REI LITERARIAE", ink},
                   {"PER REGNUM HUNGARIAE", red},
                   {"ET PROVINCIAS", ink},
                   {"EIDEM ADNEXAS.", ink}},
                  15);
    c.text_centered(cx, py0 + 184, "TOMUS I.", ink);
    // Vignette: a crown over a laurel wreath round an open book.
    const double vx = cx, vy = py0 + 229;
    // Two mirrored branches grow from the bottom, which is 90 degrees here because y points down.
    // One runs from 108 to 248 degrees, the other from 72 to -68, leaving a gap at the foot and a
    // wider one at the top under the crown.
    for (int side : {-1, 1})
        for (int k = 0; k < 8; ++k) {
            const double a = (90 + side * (18 + k * 20)) * pi / 180;
            const double lx = vx + 19 * std::cos(a), ly = vy + 15 * std::sin(a);
            // The leaf is turned to the tangent of the wreath and then 30 degrees more, with the
            // sign of the side, so that the branches mirror each other. The angle goes back to
            // degrees for this call.
            c.fill_polygon(turned_ellipse(lx, ly, 4.2, 1.8, (a * 180 / pi) + 90 + side * 30, 0, 360, 12), ink);
        }
    c.fill_polygon({{vx - 9, vy - 4}, {vx, vy - 1}, {vx + 9, vy - 4}, {vx + 9, vy + 6}, {vx, vy + 9}, {vx - 9, vy + 6}},
                   ink);
    // The fold is drawn in paper colour, since the book beneath it is solid ink.
    c.line(vx, vy - 1, vx, vy + 9, paper.at(1.0));
    const double cy = vy - 20;
    // One point list serves both fill and outline, so they cannot drift apart. The base at vy - 20
    // clears the topmost leaves, whose centres lie near vy - 14.
    const std::vector<point> crown{{vx - 11, cy},    {vx - 13, cy - 11}, {vx - 6, cy - 5}, {vx, cy - 13},
                                   {vx + 6, cy - 5}, {vx + 13, cy - 11}, {vx + 11, cy}};
    c.fill_polygon(crown, gold.at(0.5));
    c.polygon(crown, ink, 1.0);
    centred_lines(c, cx, py0 + 250,
                  {{"VINDOBONAE,", ink}, {"Typis Joan. Thom. de Trattnern", ink}, {"MDCCLXXVII.", red}}, 15);
    // Gold fillets on the spine side of the board.
    c.fill_rect(bx0 + 3, by0 + 30, bx0 + 12, by0 + 32, gold.at(0.8));
    c.fill_rect(bx0 + 3, by1 - 32, bx0 + 12, by1 - 30, gold.at(0.8));
    return c.to_image();
}

// ---- a map of the medieval Hungarian universities -------------------------------------------

namespace {

// Degrees, longitude first. The point lists below rely on that order, and a swapped pair would
// still compile but land elsewhere on the map.
struct geo {
    double lon, lat;
};

}  // namespace

// Places given in degrees all go through the projection P, and the layers are painted from the
// ground up: lands and sea, kingdom, mountains, rivers, border, then towns, names and scale.
// Moving a layer earlier hides it under the next ones.
image university_map(const std::string& cap) {
    sheet s(576, 384, {hex(0xE8DCBC), hex(0x3A2A18)}, cap);
    canvas& c = s.c;
    const ramp land = s.pal.make(8, {hex(0xC8B488), hex(0xEEE0BC)});
    const ramp sea = s.pal.make(4, {hex(0xA8B8B0), hex(0xC8D4CC)});
    const int river = s.pal.one(hex(0x3A6A8A)), ink = s.pal.one(hex(0x2A1E14)), mount = s.pal.one(hex(0x7A5A3A));
    const int red = s.pal.one(hex(0xA82418)), gold = s.pal.one(hex(0xD8A838));
    const int outside = s.pal.one(hex(0xDCD0B0));

    // The scale is 56 pixels to a degree of latitude. A degree of longitude is shortened by the
    // cosine of 47 degrees to about 38 pixels, one fixed factor for the whole map, so shapes are
    // truest near that latitude.
    const double k = 56, lon0 = 14.8, lat0 = 49.9, cosl = std::cos(47.0 * pi / 180);
    // Latitude is subtracted from lat0 because y grows downwards. For example 17.11, 48.14 falls
    // about 96 pixels right of the plate's left edge and 99 below its top.
    auto P = [&](geo g) { return point{s.pl.x0 + 8 + (g.lon - lon0) * k * cosl, s.pl.y0 + (lat0 - g.lat) * k}; };
    auto path = [&](const std::vector<geo>& gs) {
        std::vector<point> pts;
        for (const geo& g : gs) pts.push_back(P(g));
        return pts;
    };
    // Neighbouring lands in a plain tone, the Adriatic in grey-green.
    c.fill_rect(s.pl.x0, s.pl.y0, s.pl.x1, s.pl.y1, outside);
    c.fill_polygon(path({{14.8, 45.6},
                         {15.2, 45.2},
                         {14.6, 45.0},
                         {14.8, 44.2},
                         {15.6, 43.8},
                         {14.8, 43.0},
                         {14.8, 42.0},
                         {14.0, 42.0}}),
                   sea.at(0.6));
    // The kingdom inside the arc of the Carpathians.
    const std::vector<geo> border = {{16.9, 48.6}, {17.6, 48.8}, {18.8, 49.5}, {19.8, 49.4}, {20.9, 49.4}, {22.0, 49.2},
                                     {22.9, 49.0}, {24.0, 48.0}, {24.9, 47.8}, {25.3, 47.2}, {26.0, 46.9}, {26.4, 46.0},
                                     {25.9, 45.6}, {25.0, 45.5}, {23.9, 45.4}, {22.9, 45.3}, {22.2, 44.7}, {21.4, 44.8},
                                     {20.4, 44.8}, {19.3, 44.9}, {18.4, 45.1}, {17.2, 45.1}, {16.3, 45.0}, {15.8, 45.3},
                                     {15.6, 45.9}, {16.2, 46.4}, {16.1, 46.9}, {16.4, 47.6}, {16.9, 48.0}};
    // The projected border is kept, as the land fill here and the ink line drawn after the rivers
    // must follow the same points.
    const std::vector<point> bp = path(border);
    c.fill_polygon(bp,
                   land.graded([](int x, int y) { return 0.55 + 0.35 * fractal_noise(x * 0.01, y * 0.01, 1367, 2); }));
    // The mountains along the arc, drawn as little hatched peaks.
    rng r(1465);
    const std::vector<geo> ridge = {{18.0, 48.9}, {19.2, 49.1}, {20.6, 49.1}, {21.8, 48.9}, {22.8, 48.6},
                                    {23.8, 47.8}, {24.7, 47.4}, {25.4, 46.8}, {25.7, 46.0}, {25.2, 45.7},
                                    {24.2, 45.6}, {23.2, 45.5}, {22.5, 45.1}};
    // Thirteen points make twelve stretches with four peaks on each, at t = 0, 0.25, 0.5 and 0.75.
    // Leaving out t = 1 avoids two peaks on a shared point. Writing i + 1 < size() also avoids
    // wrapping below zero on an empty list.
    for (size_t i = 0; i + 1 < ridge.size(); ++i)
        for (double t = 0; t < 1; t += 0.25) {
            const point p = P({ridge[i].lon + (ridge[i + 1].lon - ridge[i].lon) * t,
                               ridge[i].lat + (ridge[i + 1].lat - ridge[i].lat) * t});
            const double h = r.range(7.0, 12.0), w = h * 0.9;
            const double jx = r.range(-4.0, 4.0), jy = r.range(-4.0, 4.0);
            // The peak is first filled with land tone to hide those already drawn behind it; then
            // its right half is hatched as the shaded side, and the outline leaves the foot open.
            c.fill_polygon({{p.x + jx - w, p.y + jy + 3}, {p.x + jx, p.y + jy - h}, {p.x + jx + w, p.y + jy + 3}},
                           land.at(0.95));
            c.fill_polygon({{p.x + jx, p.y + jy - h}, {p.x + jx + w, p.y + jy + 3}, {p.x + jx, p.y + jy + 3}},
                           hatched(mount, 90, 2));
            c.polyline({{p.x + jx - w, p.y + jy + 3}, {p.x + jx, p.y + jy - h}, {p.x + jx + w, p.y + jy + 3}}, mount,
                       1.2);
        }
    // Rivers and Lake Balaton.
    auto stream = [&](const std::vector<geo>& gs, double w) { c.polyline(path(gs), river, w); };
    stream({{14.8, 48.2},
            {16.4, 48.2},
            {17.1, 48.14},
            {17.63, 47.72},
            {18.2, 47.76},
            {18.74, 47.79},
            {19.05, 47.75},
            {19.06, 47.5},
            {18.95, 47.1},
            {18.9, 46.6},
            {18.8, 46.2},
            {18.68, 45.99},
            {18.9, 45.6},
            {19.0, 45.35},
            {19.6, 45.2},
            {20.47, 44.82},
            {21.4, 44.75},
            {22.2, 44.6},
            {22.7, 44.4}},
           3.2);
    stream({{24.2, 48.0},
            {23.2, 48.0},
            {22.3, 48.15},
            {21.4, 48.12},
            {20.9, 47.7},
            {20.5, 47.4},
            {20.2, 47.18},
            {20.1, 46.7},
            {20.15, 46.25},
            {20.1, 45.7},
            {20.25, 45.15},
            {20.3, 45.0}},
           2.2);
    stream({{14.8, 46.6}, {15.9, 46.45}, {16.4, 46.3}, {17.0, 46.0}, {17.5, 45.85}, {18.2, 45.65}, {18.9, 45.55}}, 2.0);
    // The last point lies within a pixel of the vertex 20.47, 44.82 of the first stream, so the
    // two rivers join. Shift one and the other has to follow.
    stream({{14.8, 46.0}, {15.6, 45.9}, {16.4, 45.5}, {17.2, 45.2}, {18.0, 45.12}, {19.4, 44.95}, {20.45, 44.82}}, 2.0);
    // This river ends exactly on the point 20.15, 46.25 of the second stream. Keep the two equal,
    // or the confluence opens.
    stream({{25.2, 46.8},
            {24.4, 46.5},
            {23.6, 46.1},
            {22.9, 46.0},
            {22.0, 46.1},
            {21.3, 46.15},
            {20.6, 46.2},
            {20.15, 46.25}},
           1.8);
    stream({{16.4, 48.2}, {16.8, 48.0}}, 1);
    {
        const point a = P({17.25, 46.72}), b = P({18.15, 47.02});
        // The lake is an ellipse laid between its two end points, so len is half their distance,
        // about 19 pixels, to serve as the long half-axis.
        const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2, len = std::hypot(b.x - a.x, b.y - a.y) / 2;
        // The angle comes out near -26 degrees; negative means rising to the right, as y grows
        // downwards.
        const double ang = std::atan2(b.y - a.y, b.x - a.x) * 180 / pi;
        c.fill_polygon(turned_ellipse(mx, my, len, 4.5, ang), river);
        c.text(static_cast<int>(mx) - 28, static_cast<int>(my) + 4, "Balaton", river);
    }
    c.polyline(bp, ink, 1.6, true);
    // The three universities: a red seal with a star, the name and the year.
    struct uni {
        geo g;
        const char* name;
        const char* year;
        int dx, dy;
    };
    // The last two numbers move the label from the seal in pixels. They are set by hand for each
    // town, so check for overlaps after changing the scale or a position.
    const uni unis[] = {{{18.23, 46.07}, "Pécs", "1367", 12, -8},
                        {{19.04, 47.55}, "Óbuda", "1395", 12, -22},
                        {{17.11, 48.14}, "Pozsony", "1465", 12, -30}};
    for (const uni& u : unis) {
        const point p = P(u.g);
        c.fill_ellipse(p.x, p.y, 8, 8, red);
        c.ellipse(p.x, p.y, 8, 8, ink, 1.2);
        star(c, p.x, p.y, 5.5, 2.2, 5, gold);
        const int tx = static_cast<int>(p.x) + u.dx, ty = static_cast<int>(p.y) + u.dy;
        // The box fits the wider of name and year, plus 8 pixels that leave a margin of four on
        // either side of the lettering.
        const int w = std::max(canvas::text_width(u.name), canvas::text_width(u.year)) + 8;
        c.fill_rect(tx - 3, ty - 1, tx + w - 4, ty + 32, land.at(1.0));
        c.rect(tx - 3, ty - 1, tx + w - 4, ty + 32, ink, 1);
        c.text(tx + 1, ty, u.name, ink);
        c.text(tx + 1, ty + 16, u.year, red);
    }
    // River names, a compass rose and a scale.
    c.text(static_cast<int>(P({19.25, 46.9}).x), static_cast<int>(P({19.25, 46.9}).y), "Duna", river);
    // Names are anchored in degrees, so they move with their rivers if the projection changes.
    c.text(static_cast<int>(P({20.45, 46.9}).x), static_cast<int>(P({20.45, 46.9}).y), "Tisza", river);
    c.text(static_cast<int>(P({16.5, 45.95}).x), static_cast<int>(P({16.5, 45.95}).y), "Dráva", river);
    c.text(static_cast<int>(P({21.6, 46.35}).x), static_cast<int>(P({21.6, 46.35}).y), "Maros", river);
    const double rx = s.pl.x1 - 44, ry = s.pl.y1 - 52;
    c.fill_ellipse(rx, ry, 26, 26, land.at(1.0));
    c.ellipse(rx, ry, 26, 26, ink, 1.2);
    star(c, rx, ry, 24, 5, 4, ink);
    // The smaller star is turned by 45 degrees, which sets its four points between those of the
    // large one.
    star(c, rx, ry, 14, 3.5, 4, gold, -45);
    // É is the Hungarian initial for north, észak.
    c.text(static_cast<int>(rx) - 4, static_cast<int>(ry) - 46, "É", ink);
    // A degree of latitude is about 111 km, so 100 km is 56 * 100 / 111, cut to 50 pixels.
    // Computing it from k keeps the bar right when the map is rescaled.
    c.fill_rect(s.pl.x0 + 14, s.pl.y1 - 18, s.pl.x0 + 14 + static_cast<int>(k * 100 / 111.0), s.pl.y1 - 15, ink);
    // A light inlay marks the second 50 km. It starts 25 pixels along and leaves a row of ink
    // above and below.
    c.fill_rect(s.pl.x0 + 14 + static_cast<int>(k * 50 / 111.0), s.pl.y1 - 17,
                s.pl.x0 + 14 + static_cast<int>(k * 100 / 111.0), s.pl.y1 - 16, land.at(1.0));
    c.text(s.pl.x0 + 14, s.pl.y1 - 36, "100 km", ink);
    return c.to_image();
}

// ---- Rein's five formal steps, after Herbart's four, as a staircase -------------------------------------------------

image five_steps(const std::string& cap) {
    sheet s(576, 376, {hex(0xE4E8EE), hex(0x1E2A3A)}, cap);
    canvas& c = s.c;
    const rgb tones[5] = {hex(0x4A6A8A), hex(0x3E7A78), hex(0x6A7A3A), hex(0x9A6A2E), hex(0x8A3E3E)};
    ramp steps[5];
    // Every step gets its own ramp, from the tone at half strength through the tone itself to a
    // half mix with white. Dark figures and light notes can therefore come from the same ramp as
    // the step.
    for (int k = 0; k < 5; ++k)
        steps[k] = s.pal.make(6, {scale(tones[k], 0.5), tones[k], mix(tones[k], {255, 255, 255}, 0.5)});
    const int white = s.pal.one(hex(0xFFFFFF)), ink = s.pl.ink, soft = s.pal.one(hex(0x5A6A7A));
    const int shadow = s.paper_shadow(0.55);

    c.text_smooth(28, 18, "Rein öt formális foka", ink, 2);
    c.text(30, 54, "a tanítás menete Herbart nyomán", soft);
    const char* names[5] = {"Előkészítés", "Közlés", "Társítás", "Összefoglalás", "Alkalmazás"};
    const char* notes[5][2] = {{"a régi tudás", "felidézése"},
                               {"az új anyag", "bemutatása"},
                               {"összevetés,", "kapcsolás"},
                               {"fogalom,", "szabály"},
                               {"gyakorlás,", "használat"}};
    // Five steps of 106 from x0 = 16 end at 546, which leaves 30 pixels of the sheet for the depth
    // and shadow at the right.
    const int w = 106, rise = 42, first = 100, base = 330, x0 = 16;
    c.fill_rect(x0 + 6, base + 1, x0 + 5 * w + 14, base + 4, shadow);
    for (int k = 0; k < 5; ++k) {
        // All the steps stand on the same base and only their tops rise: 230 for the first, then
        // 42 less each time, to 62 for the fifth.
        const int x = x0 + k * w, top = base - first - k * rise;
        box(c, x, top, w, base - top, 14, 10, steps[k], 0.62, 0.92, 0.35);
        c.fill_ellipse(x + 18, top + 19, 12, 12, steps[k].at(0.95));
        // Lettering is placed by its top, so it starts 8 pixels above the disc's centre at top +
        // 19.
        c.text_centered(x + 18, top + 11, std::to_string(k + 1), steps[k].at(0.1));
        // Name and note on the front of the step.
        c.text_centered(x + w / 2, top + 38, names[k], white);
        c.text_centered(x + w / 2, top + 60, notes[k][0], steps[k].at(1.0));
        c.text_centered(x + w / 2, top + 76, notes[k][1], steps[k].at(1.0));
    }
    // The rising arrow of the lesson, above the corners of the steps.
    const double ax0 = x0 + 30, ay0 = base - first - 30, ax1 = x0 + 4 * w + 44, ay1 = base - first - 4 * rise - 30;
    c.line(ax0, ay0, ax1, ay1, soft, 3);
    // The cosine and sine form a unit vector along the shaft, about 0.93 and -0.36, so the head
    // keeps its direction if the steps are resized.
    const double ang = std::atan2(ay1 - ay0, ax1 - ax0), ca = std::cos(ang), sa = std::sin(ang);
    // The tip lies 14 pixels beyond the end of the shaft. The other two corners stand 6 pixels to
    // either side of that end, along the perpendicular (-sa, ca).
    c.fill_polygon({{ax1 + 14 * ca, ay1 + 14 * sa}, {ax1 - 6 * sa, ay1 + 6 * ca}, {ax1 + 6 * sa, ay1 - 6 * ca}}, soft);
    return c.to_image();
}

}  // namespace art::illus
