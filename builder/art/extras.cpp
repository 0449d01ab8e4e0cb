// SPDX-License-Identifier: MIT
// The pictures no menu line opens: the screen frame, the credits plate and
// the info page's pictures.
#include <cmath>
#include <string>
#include <vector>

#include "builder/art/canvas.h"
#include "builder/art/generators.h"
#include "builder/art/illus_kit.h"
#include "screen/ui.h"

namespace art {

namespace {

// ---- the screen frame -------------------------------------------------------
//
// It stays on screen for the whole run while every later picture takes over
// palette entries 6..255, so it is drawn in the UI colours alone. Entries 4
// and 5 are blacked out while an article page is drawn, so the frame keeps
// to 1, 2 and 3 and does not blink with the pages.
constexpr int ink_blue = 1, ink_yellow = 2, ink_cyan = 3;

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
    canvas c(screen_width, screen_height, 0);
    for (int k = 1; k < ui_colour_count; ++k)
        c.set_color(k, {ui_colours_8bit[k][0], ui_colours_8bit[k][1], ui_colours_8bit[k][2]});
    auto outline = [&c](const region& r, int ink, int thickness) { c.rect(r.x1, r.y1, r.x2, r.y2, ink, thickness); };
    auto fill = [&c](const region& r, int ink) { c.fill_rect(r.x1, r.y1, r.x2, r.y2, ink); };

    // Around the work area: a cyan band, a gap and a fine blue rule.
    // The bottom band ends one line above the buttons, so only the top
    // corners carry an ornament.
    outline(grown(work_area, 5, 5), ink_cyan, 2);
    outline(grown(work_area, 2, 2), ink_blue, 1);
    for (const int x : {10, 627})
        c.fill_polygon({{x + 1.0, 31.0}, {x + 5.0, 36.0}, {x + 1.0, 41.0}, {x - 3.0, 36.0}}, ink_yellow);

    // The title plate and the bars that run from it to the corners.
    outline(grown(title_bar, 5, 5), ink_cyan, 2);
    outline(grown(title_bar, 2, 2), ink_blue, 1);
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
    fill(grown(page_counter_area, 6, 5), 0);
    outline(grown(page_counter_area, 5, 4), ink_cyan, 1);
    outline(grown(page_counter_area, 3, 2), ink_blue, 1);
    for (const region& s : button_plates) {
        c.fill_rect(s.x1 - 2, 455, s.x2 + 2, 457, 0);
        rounded_plate(c, s.x1, s.y1, s.x2, s.y2);
    }
    const int cy = 456;
    auto mid = [](button_plate p) { return (button_plates[p].x1 + button_plates[p].x2 + 1) / 2.0; };
    arrow(c, mid(next_page_plate), cy, +1);
    arrow(c, mid(previous_page_plate), cy, -1);
    return_arrow(c, mid(back_plate) + 0.5, cy + 1.5);
    floppy(c, button_plates[save_plate].x1 + 3, 449);
    bold_glyph(c, static_cast<int>(mid(help_plate)), 448, "?");
    bold_glyph(c, static_cast<int>(mid(info_plate)), 448, "i");
    const double xc = mid(exit_plate);
    c.line(xc - 5, cy - 6, xc + 5, cy + 6, ink_yellow, 3.2);
    c.line(xc + 5, cy - 6, xc - 5, cy + 6, ink_yellow, 3.2);

    // The regions the program draws into stay open.
    fill(title_bar, 0);
    fill(work_area, 0);
    fill(page_counter_area, 0);
    return c.to_image();
}


// ---- the credits plate ----------------------------------------------------------------
//
// Shown centred on a black screen before anything else: the title of the
// book under the morning star, over a dawn on the hills.
using kit::hex;
using kit::ramp;

image make_credits() {
    const int w = 600, h = 390;
    canvas c(w, h, first_picture_pixel);
    kit::palette_plan pal(c);
    const ramp sky = pal.make(56, {hex(0x050818), hex(0x101A44), hex(0x2A2A66), hex(0x6A3A78), hex(0xC8607A),
                                   hex(0xF4A868), hex(0xFCE2A0)});
    // The star's glow starts from the sky's own colour at its height, so the halo fades into it.
    const ramp glow = pal.make(20, {hex(0x0C1434), hex(0x4A4A88), hex(0xB8B8E8), hex(0xFFFFFF)});
    const ramp gold = pal.make(16, {hex(0x6A4008), hex(0xD8A030), hex(0xFFE890), hex(0xFFFCE8)});
    const ramp hill_far = pal.make(6, {hex(0x2A1E3A), hex(0x4A3050)});
    const int hill_near = pal.one(hex(0x120C1A)), window = pal.one(hex(0xFFD070));
    const int shadow = pal.one(hex(0x0A0610)), pale = pal.one(hex(0xF4ECFA));

    const int horizon = 318;
    // The sky, dark above and warm at the horizon.
    // Banded where the sky is dark, dithered lower down where bands would show.
    c.fill_rect(0, 0, w - 1, horizon, paint([=](int x, int y) {
        const double t = std::pow(y / double(horizon), 1.7);
        return y < 190 ? sky.at(t) : sky.dith(x, y, t);
    }));
    // Stars in the upper sky, fewer towards the dawn.
    rng r(1658);
    for (int k = 0; k < 140; ++k) {
        const int x = r.range(8, w - 9), y = r.range(8, 200);
        if (r.uniform() * 200 < y) continue;
        const double b = r.uniform();
        c.set(x, y, glow.at(0.5 + 0.5 * b));
        if (b > 0.85) {
            c.set(x + 1, y, glow.at(0.5));
            c.set(x - 1, y, glow.at(0.5));
            c.set(x, y + 1, glow.at(0.5));
            c.set(x, y - 1, glow.at(0.5));
        }
    }
    // The morning star: a halo, four long rays, four short ones.
    const double sx = w / 2.0, sy = 58;
    c.fill_ellipse(sx, sy, 52, 52, paint([=](int x, int y) {
        const double d = std::hypot(x + 0.5 - sx, y + 0.5 - sy) / 52.0;
        if (d > 1) return -1;
        const double t = 0.75 * std::pow(1 - d, 2.2);
        return t < 0.03 ? -1 : glow.dith(x, y, t);
    }));
    kit::star(c, sx, sy, 58, 5, 4, glow.at(0.75));
    kit::star(c, sx, sy, 30, 4, 4, glow.at(0.85), -45);
    kit::star(c, sx, sy, 40, 3, 4, glow.at(1.0));
    c.fill_ellipse(sx, sy, 7, 7, glow.at(1.0));

    // The title, in gold with a shadow; the subtitle and the line under it.
    auto gilt = [&](int y0, int scale) {
        return gold.graded([=](int, int y) { return 0.95 - 0.7 * std::fabs((y - y0) / (16.0 * scale) - 0.35); });
    };
    const std::string title = "Hajnalcsillag";
    const int ty = 112;
    c.text_set_centered(w / 2 + 3, ty + 3, title, shadow, 4);
    c.text_set_centered(w / 2, ty, title, gilt(ty, 4), 4);
    // An ornamental rule with a diamond in the middle.
    for (int side : {-1, 1}) {
        c.fill_rect(std::min(w / 2 + side * 16, w / 2 + side * 190), 189,
                    std::max(w / 2 + side * 16, w / 2 + side * 190), 190, gold.at(0.6));
        c.fill_rect(std::min(w / 2 + side * 30, w / 2 + side * 150), 193,
                    std::max(w / 2 + side * 30, w / 2 + side * 150), 193, gold.at(0.4));
        c.fill_ellipse(w / 2 + side * 196, 189.5, 3, 3, gold.at(0.8));
    }
    c.fill_polygon({{w / 2.0, 182.0}, {w / 2.0 + 8, 190.0}, {w / 2.0, 198.0}, {w / 2.0 - 8, 190.0}}, gold.at(0.85));
    c.text_set_centered(w / 2 + 2, 204 + 2, "Szöveggyűjtemény", shadow, 2);
    c.text_set_centered(w / 2, 204, "Szöveggyűjtemény", pale, 2);
    // The dawn behind the subtitle is light: a dark rim all round keeps it readable.
    const std::string sub = "a neveléstörténet olvasókönyve";
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {2, 2}, {1, 2}, {2, 1}})
        c.text_set_centered(w / 2 + dx, 244 + dy, sub, shadow, 2);
    c.text_set_centered(w / 2, 244, sub, pale, 2);

    // Hills against the dawn, a village school with a lit window on the near one.
    std::vector<point> far{{0, double(horizon + 1)}};
    for (int x = 0; x <= w; x += 5)
        far.push_back({double(x), horizon - 14 - 16 * std::sin(x * 0.011 + 0.7) - 6 * std::sin(x * 0.037)});
    far.push_back({double(w), double(h)});
    far.push_back({0, double(h)});
    c.fill_polygon(far, hill_far.graded([=](int, int y) { return 1.0 - (y - horizon + 40) / 80.0; }));
    std::vector<point> near{{0, double(h)}};
    for (int x = 0; x <= w; x += 5)
        near.push_back({double(x), horizon + 22 - 18 * std::sin(x * 0.008 + 2.2) - 4 * std::sin(x * 0.05)});
    near.push_back({double(w), double(h)});
    c.fill_polygon(near, hill_near);
    // off to the right, the spire clear of the subtitle above it
    const int hx = 528, hy = horizon + 14;
    c.fill_rect(hx - 30, hy - 18, hx + 30, hy + 6, hill_near);
    c.fill_polygon({{hx - 36.0, hy - 18.0}, {hx + 0.0, hy - 40.0}, {hx + 36.0, hy - 18.0}}, hill_near);
    c.fill_rect(hx - 4, hy - 58, hx + 4, hy - 36, hill_near);
    c.fill_polygon({{hx - 7.0, hy - 58.0}, {hx + 0.0, hy - 70.0}, {hx + 7.0, hy - 58.0}}, hill_near);
    for (int k = 0; k < 3; ++k) c.fill_rect(hx - 22 + k * 18, hy - 10, hx - 16 + k * 18, hy - 3, window);

    // A fine double rule in gold round it all, stars at the corners.
    c.rect(4, 4, w - 5, h - 5, gold.at(0.55), 2);
    c.rect(9, 9, w - 10, h - 10, gold.at(0.35), 1);
    for (const auto& [x, y] : {std::pair{5.5, 5.5}, {w - 5.5, 5.5}, {5.5, h - 5.5}, {w - 5.5, h - 5.5}})
        kit::star(c, x, y, 9, 2.5, 4, gold.at(0.9));
    return c.to_image();
}

// ---- the makers' "photographs" -------------------------------------------------------------
//
// Not photographs of anyone: an emblem of each maker's craft in a picture
// of its own colour and manner, sized to sit inside the text frame.
constexpr int photo_w = 112, photo_h = 120;

// The editor: an open book and a quill, in sepia inside an oval.
image photo_editor() {
    canvas c(photo_w, photo_h, first_picture_pixel);
    kit::palette_plan pal(c);
    const ramp sepia = pal.make(24, {hex(0x1E140C), hex(0x6A4E32), hex(0xC8A87C), hex(0xF4E4C4)});
    const double cx = photo_w / 2.0, cy = photo_h / 2.0;
    c.fill(paint([&](int x, int y) {
        const double d = std::hypot((x + 0.5 - cx) / 52.0, (y + 0.5 - cy) / 58.0);
        return sepia.dith(x, y, d > 1 ? 0.12 : 0.72 - 0.25 * d * d);
    }));
    // The book: two pages rising from the gutter, text lines on them.
    const double by = 84;
    auto page = [&](int side) {
        std::vector<point> p;
        for (int k = 0; k <= 12; ++k) {
            const double t = k / 12.0;
            p.push_back({cx + side * t * 40, by - 28 - 6 * std::sin(t * kit::pi) + 4 * t});
        }
        for (int k = 12; k >= 0; --k) {
            const double t = k / 12.0;
            p.push_back({cx + side * t * 40, by - 4 * std::sin(t * kit::pi) + 2 * t});
        }
        return p;
    };
    c.fill_polygon({{cx - 44, by + 4}, {cx + 44, by + 4}, {cx + 42, by - 2}, {cx - 42, by - 2}}, sepia.at(0.2));
    for (int side : {-1, 1}) {
        c.fill_polygon(page(side), sepia.at(0.95));
        for (int l = 0; l < 5; ++l) {
            const double y = by - 22 + l * 4.5;
            c.line(cx + side * 6, y, cx + side * 34, y + side * 0 + 1.5, sepia.at(0.45));
        }
    }
    c.line(cx, by - 28, cx, by + 1, sepia.at(0.35));
    // The quill across the right page, its tip on the line.
    const point a{cx + 10, by - 10}, b{cx + 44, by - 74};
    c.fill_polygon({{a.x, a.y}, {b.x - 12, b.y + 10}, {b.x, b.y}, {b.x + 4, b.y + 14}}, sepia.at(0.88));
    for (int k = 1; k < 9; ++k) {
        const double t = 0.2 + k * 0.09;
        const point p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        c.line(p.x, p.y, p.x - 7, p.y + 2, sepia.at(0.6));
    }
    c.line(a.x, a.y, b.x, b.y, sepia.at(0.3), 1.2);
    c.ellipse(cx, cy, 52, 58, sepia.at(0.05), 2.5);
    return c.to_image();
}

// The programmer: a screen with a program on it and a keyboard, in cold blue light.
image photo_programmer() {
    canvas c(photo_w, photo_h, first_picture_pixel);
    kit::palette_plan pal(c);
    const ramp blue = pal.make(20, {hex(0x04081A), hex(0x1A2A5A), hex(0x5A7AB8), hex(0xC8DCF8)});
    const ramp screen = pal.make(8, {hex(0x021A0E), hex(0x0E4A2A)});
    const int text = pal.one(hex(0x7AF0A8)), text_dim = pal.one(hex(0x3AA868)), case_ink = pal.one(hex(0xB8BCC0));
    const int case_dark = pal.one(hex(0x6A7078)), key = pal.one(hex(0xD8DCE0));
    c.fill(blue.shaded([](int x, int y) {
        return 0.18 + 0.3 * std::exp(-std::pow((x - 56) / 60.0, 2) - std::pow((y - 50) / 50.0, 2));
    }));
    // The monitor: case, screen, stand.
    c.fill_rect(14, 12, 97, 82, case_ink);
    c.rect(14, 12, 97, 82, case_dark, 1);
    c.fill_rect(22, 18, 89, 70, screen.graded([](int x, int y) {
        return 0.9 - 0.6 * (std::pow((x - 55) / 40.0, 2) + std::pow((y - 44) / 30.0, 2));
    }));
    // A short program and its run, in a 3x5 screen font of its own: the
    // book's font thinned to this size cannot be read.
    static const struct {
        char ch;
        const char* rows;  // 5 rows of 3 columns, '#' inked
    } glyphs[] = {
        {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"}, {'2', "###..#####..###"}, {'3', "###..###..#####"},
        {'4', "#.##.####..#..#"}, {'5', "####..###..####"}, {'E', "####..####..###"}, {'F', "####..####..#.."},
        {'I', "###.#..#..#.###"}, {'N', "#.#####.##.##.#"}, {'O', "###.#.#.#.#.###"}, {'P', "####.####..#..."},
        {'R', "####.###.#.##.#"}, {'T', "###.#..#..#..#."}, {'U', "#.##.##.##.####"}, {'X', "#.##.#.#.#.##.#"},
        {'=', "...###...###..."}, {'K', "#.##.###.#.##.#"}, {'A', "###.#.####.##.#"}, {'Y', "#.##.#.#..#..#."},
        {'D', "##.#.##.##.###."},
    };
    const char* lines[] = {"10 FOR I=1 TO 3", "20 PRINT I", "30 NEXT I", "RUN", "1", "2", "3", "READY"};
    for (int k = 0; k < 8; ++k)
        for (size_t i = 0; lines[k][i]; ++i)
            for (const auto& g : glyphs)
                if (g.ch == lines[k][i])
                    for (int p = 0; p < 15; ++p)
                        if (g.rows[p] == '#')
                            c.set(25 + static_cast<int>(i) * 4 + p % 3, 21 + k * 6 + p / 3, k >= 3 ? text_dim : text);
    c.fill_rect(25, 69, 27, 69, text);  // the cursor
    c.fill_rect(48, 83, 63, 90, case_dark);
    c.fill_rect(36, 90, 75, 93, case_ink);
    // The keyboard in front.
    c.fill_polygon({{12.0, 100.0}, {100.0, 100.0}, {106.0, 114.0}, {6.0, 114.0}}, case_ink);
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 12; ++k) {
            const double x = 12 + k * 7.6 + row * 1.5 - row * 0.5, y = 102 + row * 4;
            c.fill_rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x) + 5, static_cast<int>(y) + 2,
                        key);
        }
    c.fill_rect(34, 114, 80, 114, case_dark);
    return c.to_image();
}

// The graphic artist: palette and brush, flat colours in the manner of a
// poster (this picture's item is the smallest, so it has to code tightly).
image photo_artist() {
    canvas c(photo_w, photo_h, first_picture_pixel);
    kit::palette_plan pal(c);
    const int ground = pal.one(hex(0xE8D8B8)), ground_dark = pal.one(hex(0xC8B48E));
    const int wood = pal.one(hex(0xC88A4A)), wood_dark = pal.one(hex(0x8A5A2A));
    const int paints[5] = {pal.one(hex(0xD82A2A)), pal.one(hex(0xF0C020)), pal.one(hex(0x2A62C8)),
                           pal.one(hex(0x2A9A4A)), pal.one(hex(0xFFFFFF))};
    const int handle = pal.one(hex(0x2A2A2A)), ferrule = pal.one(hex(0xB8B8B8)), bristle = pal.one(hex(0x6A1A6A));
    c.fill(ground);
    c.fill_rect(0, 96, photo_w - 1, photo_h - 1, ground_dark);
    // The palette: a kidney shape with its thumb hole.
    std::vector<point> pts;
    for (int k = 0; k < 48; ++k) {
        const double a = k * 2 * kit::pi / 48;
        const double r = 1 + 0.08 * std::cos(3 * a);
        pts.push_back({54 + 46 * r * std::cos(a), 62 + 34 * r * std::sin(a)});
    }
    std::vector<point> shadow_pts;
    for (const point& q : pts) shadow_pts.push_back({q.x + 3, q.y + 4});
    c.fill_polygon(shadow_pts, ground_dark);
    c.fill_polygon(pts, wood);
    c.fill_polygon({{18.0, 64.0}, {40.0, 86.0}, {56.0, 94.0}, {30.0, 88.0}}, wood_dark);
    c.fill_ellipse(34, 72, 7, 6, ground);
    const double blob[5][2] = {{30, 46}, {50, 36}, {72, 40}, {86, 56}, {78, 78}};
    for (int k = 0; k < 5; ++k) c.fill_ellipse(blob[k][0], blob[k][1], 8, 6.5, paints[k]);
    // The brush laid across it.
    c.line(18, 112, 86, 20, handle, 5);
    c.line(86, 20, 94, 9, ferrule, 5);
    c.fill_polygon({{91.0, 8.0}, {99.0, 12.0}, {104.0, 1.0}}, bristle);
    return c.to_image();
}

// The reader for the press: a magnifying glass over a page of type, in greens.
image photo_reader() {
    canvas c(photo_w, photo_h, first_picture_pixel);
    kit::palette_plan pal(c);
    const ramp paper = pal.make(10, {hex(0x8A9A84), hex(0xE4ECD8), hex(0xF8FCF0)});
    const int ink = pal.one(hex(0x1E2A1E)), red = pal.one(hex(0xB02A1E));
    const ramp brass = pal.make(8, {hex(0x4A3A10), hex(0xC8A040), hex(0xFFF0A8)});
    const ramp lens = pal.make(6, {hex(0xC8D8C8), hex(0xFFFFFF)});
    const int handle = pal.one(hex(0x3A2414));
    c.fill(paper.shaded([](int x, int y) { return 0.55 + 0.35 * std::sin((x + y) * 0.02); }));
    // Lines of small type on the page.
    for (int l = 0; l < 12; ++l)
        for (int x = 6; x < photo_w - 6;) {
            const int wlen = 6 + (l * 7 + x) % 13;
            c.fill_rect(x, 8 + l * 9, std::min(x + wlen, photo_w - 7), 9 + l * 9, ink);
            x += wlen + 4;
        }
    // The lens enlarges one word, with a proof mark in the margin.
    const double lx = 50, ly = 50, lr = 30;
    c.fill_ellipse(lx, ly, lr, lr, lens.graded([=](int x, int y) {
        return 0.6 + 0.4 * (1 - std::hypot(x - lx + 10, y - ly + 10) / 50.0);
    }));
    c.text_smooth(lx - 24, ly - 16, "Ae", ink, 2);
    c.line(lx + 12, ly - 14, lx + 20, ly + 14, red, 2);
    c.ellipse(lx, ly, lr + 2, lr + 2,
              brass.graded([=](int x, int y) { return kit::sphere_light(x, y, lx, ly, lr + 6); }), 5);
    c.line(lx + 23, ly + 23, lx + 50, ly + 56, handle, 9);
    c.line(lx + 21, ly + 21, lx + 28, ly + 28, brass.at(0.6), 8);
    c.text(100, 2, "e", red);
    return c.to_image();
}

// ---- the picture of the info page's last page ---------------------------------------------
//
// The workshop's emblem: the morning star over an open book in a wreath,
// with its name; flat colours on black, so that it sits on the page.
image make_info_picture() {
    const int w = 432, h = 334;
    canvas c(w, h, first_picture_pixel);
    kit::palette_plan pal(c);
    const int black = pal.one({0, 0, 0});
    const ramp disc = pal.make(10, {hex(0x0E1838), hex(0x22346A)});
    const ramp gold = pal.make(8, {hex(0x8A5A10), hex(0xE8B848), hex(0xFFF0B0)});
    const int page = pal.one(hex(0xF4ECD8)), page_shade = pal.one(hex(0xC8BCA0)), line_ink = pal.one(hex(0x6A6A80));
    const int leaf = pal.one(hex(0x4A8A4A)), leaf_dark = pal.one(hex(0x2A5A2A)), pale = pal.one(hex(0xC8D0E8));
    c.fill(black);
    const double cx = w / 2.0, cy = 136;
    c.fill_ellipse(cx, cy, 128, 128, disc.graded([=](int, int y) { return 1.0 - (y - cy + 128) / 256.0; }));
    c.ellipse(cx, cy, 128, 128, gold.at(0.6), 4);
    c.ellipse(cx, cy, 120, 120, gold.at(0.4), 1.5);
    // A wreath of laurel round the lower half.
    for (int side : {-1, 1})
        for (int k = 0; k < 11; ++k) {
            const double a = (90 + side * (24 + k * 11)) * kit::pi / 180;
            const double lx = cx + 100 * std::cos(a), ly = cy + 100 * std::sin(a);
            c.fill_polygon(kit::turned_ellipse(lx, ly, 11, 4.5, a * 180 / kit::pi + side * 60, 0, 360, 16),
                           k % 2 ? leaf : leaf_dark);
        }
    // The open book.
    const double by = cy + 52;
    for (int side : {-1, 1}) {
        std::vector<point> p;
        for (int k = 0; k <= 16; ++k) {
            const double t = k / 16.0;
            p.push_back({cx + side * t * 74, by - 44 - 10 * std::sin(t * kit::pi) + 8 * t});
        }
        for (int k = 16; k >= 0; --k) {
            const double t = k / 16.0;
            p.push_back({cx + side * t * 74, by - 6 * std::sin(t * kit::pi) + 4 * t});
        }
        c.fill_polygon(p, page);
        for (int l = 0; l < 6; ++l) {
            const double y = by - 34 + l * 6;
            c.line(cx + side * 10, y, cx + side * 62, y + 2, line_ink, 1.4);
        }
    }
    c.fill_rect(static_cast<int>(cx) - 1, static_cast<int>(by - 44), static_cast<int>(cx), static_cast<int>(by),
                page_shade);
    // The morning star rising over it.
    kit::star(c, cx, cy - 42, 46, 7, 4, gold.at(0.95));
    kit::star(c, cx, cy - 42, 26, 6, 4, gold.at(0.7), -45);
    c.fill_ellipse(cx, cy - 42, 6, 6, gold.at(1.0));
    // The workshop's name under the emblem.
    c.text_smooth_centered(static_cast<int>(cx), 276, "Hajnalcsillag", gold.at(0.8), 2);
    c.text_centered(static_cast<int>(cx), 312, "Könyvműhely", pale);
    return c.to_image();
}

}  // namespace

bool extra_generator(const std::string& name, const params& p, const std::string&, image& out, std::string& err,
                     bool& ok) {
    if (name != "frame" && name != "credits" && name != "info-photo" && name != "info-picture") return false;
    ok = false;
    if (name == "info-photo") {
        const auto n = p.find("n");
        if (p.size() != 1 || n == p.end() || n->second.size() != 1 || n->second[0] < '0' || n->second[0] > '3') {
            err = "@info-photo takes n=0, 1, 2 or 3";
            return true;
        }
        static image (*const photos[4])() = {photo_editor, photo_programmer, photo_artist, photo_reader};
        out = photos[n->second[0] - '0']();
    } else if (!p.empty()) {
        err = "@" + name + " takes no parameters";
        return true;
    } else {
        out = name == "frame" ? make_frame() : name == "credits" ? make_credits() : make_info_picture();
    }
    ok = true;
    return true;
}

}  // namespace art
