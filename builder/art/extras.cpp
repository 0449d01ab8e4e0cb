// The pictures no menu line opens: the screen frame, the credits plate and
// the info page's pictures.
#include <cmath>
#include <string>

#include "builder/art/canvas.h"
#include "builder/art/generators.h"

namespace art {

namespace {

// ---- the screen frame -------------------------------------------------------
//
// It stays on screen for the whole run while every later picture takes over
// palette entries 6..255, so it is drawn in the UI colours alone. Entries 4
// and 5 are blacked out while an article page is drawn, so the frame keeps
// to 1, 2 and 3 and does not blink with the pages.
constexpr int ink_blue = 1, ink_yellow = 2, ink_cyan = 3;

struct slot {
    int x0, x1;
};
constexpr slot slots[7] = {{12, 31}, {80, 99}, {151, 171}, {224, 244}, {392, 412}, {499, 519}, {606, 626}};
constexpr int button_top = 445, button_bottom = 467;

void rounded_plate(canvas& c, int x0, int y0, int x1, int y1) {
    c.fill_rect(x0 + 1, y0, x1 - 1, y1, ink_blue);
    c.fill_rect(x0, y0 + 1, x1, y1 - 1, ink_blue);
    c.fill_rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, ink_cyan);
}

void star(canvas& c, double cx, double cy, double r_out, double r_in, int points, int ink, double turn = -90) {
    std::vector<point> pts;
    for (int k = 0; k < 2 * points; ++k) {
        const double a = (turn + 180.0 * k / points) * 3.14159265358979 / 180.0;
        const double r = k % 2 ? r_in : r_out;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    c.fill_polygon(pts, ink);
}

void arrow(canvas& c, double cx, double cy, int dir) {
    // A shaft and a broad head; dir +1 points right, -1 left.
    const double s = dir;
    c.fill_polygon({{cx - 6 * s, cy - 2}, {cx + 0 * s, cy - 2}, {cx + 0 * s, cy - 6}, {cx + 7 * s, cy + 0.5},
                    {cx + 0 * s, cy + 7}, {cx + 0 * s, cy + 3}, {cx - 6 * s, cy + 3}},
                   ink_yellow);
}

void return_arrow(canvas& c, double cx, double cy) {
    // Up from the bottom right, then back to the left: "go back where you came from".
    c.fill_rect(static_cast<int>(cx) + 3, static_cast<int>(cy) - 6, static_cast<int>(cx) + 6,
                static_cast<int>(cy) + 3, ink_yellow);
    c.fill_rect(static_cast<int>(cx) - 3, static_cast<int>(cy) - 6, static_cast<int>(cx) + 6,
                static_cast<int>(cy) - 3, ink_yellow);
    c.fill_polygon({{cx - 2.5, cy - 9.5}, {cx - 2.5, cy + 0.5}, {cx - 8, cy - 4.5}}, ink_yellow);
}

void floppy(canvas& c, int x0, int y0) {
    // 14 x 15: body with the cut corner, the metal shutter and the label.
    c.fill_polygon({{x0 + 0.0, y0 + 0.0}, {x0 + 12.0, y0 + 0.0}, {x0 + 15.0, y0 + 3.0}, {x0 + 15.0, y0 + 15.0},
                    {x0 + 0.0, y0 + 15.0}},
                   ink_yellow);
    c.fill_rect(x0 + 4, y0, x0 + 10, y0 + 5, ink_cyan);
    c.fill_rect(x0 + 8, y0 + 1, x0 + 9, y0 + 4, ink_yellow);
    c.fill_rect(x0 + 3, y0 + 9, x0 + 12, y0 + 15, ink_blue);
    c.fill_rect(x0 + 4, y0 + 11, x0 + 11, y0 + 11, ink_cyan);
    c.fill_rect(x0 + 4, y0 + 13, x0 + 11, y0 + 13, ink_cyan);
}

void bold_glyph(canvas& c, int cx, int y, const char* s) {
    c.text(cx - 4, y, s, ink_yellow);
    c.text(cx - 3, y, s, ink_yellow);
}

image make_frame() {
    canvas c(640, 480, 0);
    c.set_color(1, {125, 155, 170});
    c.set_color(2, {250, 235, 25});
    c.set_color(3, {16, 128, 128});
    c.set_color(4, {125, 155, 170});
    c.set_color(5, {250, 235, 25});

    // Around the work area: a cyan band, a gap and a fine blue rule.
    // The bottom band ends one line above the buttons, so only the top
    // corners carry an ornament.
    c.rect(10, 35, 628, 443, ink_cyan, 2);
    c.rect(13, 38, 625, 440, ink_blue, 1);
    for (const int x : {10, 627})
        c.fill_polygon({{x + 1.0, 31.0}, {x + 5.0, 36.0}, {x + 1.0, 41.0}, {x - 3.0, 36.0}}, ink_yellow);

    // The title plate and the bars that run from it to the corners.
    c.rect(143, 5, 495, 29, ink_cyan, 2);
    c.rect(146, 8, 492, 26, ink_blue, 1);
    for (int side = 0; side < 2; ++side) {
        const int xa = side ? 500 : 30, xb = side ? 610 : 138;
        c.fill_rect(xa, 14, xb, 15, ink_cyan);
        c.fill_rect(xa, 19, xb, 20, ink_cyan);
        c.fill_rect(xa + 4, 17, xb - 4, 17, ink_blue);
        const int xd = side ? 498 : 140;
        c.fill_polygon({{xd + 0.5, 11.5}, {xd + 6.5, 17.5}, {xd + 0.5, 23.5}, {xd - 5.5, 17.5}}, ink_yellow);
        c.fill_polygon({{xd + 0.5, 14.5}, {xd + 3.5, 17.5}, {xd + 0.5, 20.5}, {xd - 2.5, 17.5}}, ink_cyan);
        // The morning star at each end of the bar.
        const double sx = side ? 620.5 : 19.5;
        star(c, sx, 17.5, 10, 3.2, 4, ink_yellow);
        star(c, sx, 17.5, 6, 2.2, 4, ink_yellow, -45);
        c.fill_ellipse(sx, 17.5, 1.6, 1.6, ink_cyan);
    }

    // The button bar: a rail through the plates, the page counter in a box.
    c.fill_rect(12, 455, 626, 455, ink_cyan);
    c.fill_rect(12, 457, 626, 457, ink_cyan);
    c.fill_rect(294, 448, 346, 472, 0);
    c.rect(295, 449, 345, 471, ink_cyan, 1);
    c.rect(297, 451, 343, 469, ink_blue, 1);
    for (const slot& s : slots) {
        c.fill_rect(s.x0 - 2, 455, s.x1 + 2, 457, 0);
        rounded_plate(c, s.x0, button_top, s.x1, button_bottom);
    }
    const int cy = 456;
    auto mid = [](const slot& s) { return (s.x0 + s.x1 + 1) / 2.0; };
    arrow(c, mid(slots[0]), cy, +1);
    arrow(c, mid(slots[1]), cy, -1);
    return_arrow(c, mid(slots[2]) + 0.5, cy + 1.5);
    floppy(c, slots[3].x0 + 3, 449);
    bold_glyph(c, static_cast<int>(mid(slots[4])), 448, "?");
    bold_glyph(c, static_cast<int>(mid(slots[5])), 448, "i");
    const double xc = mid(slots[6]);
    c.line(xc - 5, cy - 6, xc + 5, cy + 6, ink_yellow, 3.2);
    c.line(xc + 5, cy - 6, xc - 5, cy + 6, ink_yellow, 3.2);

    // The regions the program draws into stay open.
    c.fill_rect(148, 10, 490, 24, 0);
    c.fill_rect(15, 40, 623, 438, 0);
    c.fill_rect(300, 453, 340, 467, 0);
    return c.to_image();
}

}  // namespace

bool extra_generator(const std::string& name, const params& p, const std::string&, image& out, std::string& err,
                     bool& ok) {
    (void)p;
    if (name == "frame") {
        out = make_frame();
        ok = true;
        return true;
    }
    (void)err;
    return false;
}

}  // namespace art
