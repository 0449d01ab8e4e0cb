// SPDX-License-Identifier: MIT
// "@portrait born=... died=...": an engraved plate of the person in the menu
// line. The plate is printed in one ink on paper: the bust in an oval
// medallion against ruled lines, hatched spandrels, an ornamental border of
// the period, and the name with the dates lettered in the book's own font.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "builder/art/canvas.h"
#include "builder/art/generators.h"
#include "builder/art/portrait_people.h"
#include "screen/ui.h"

namespace art {
namespace {

using portrait::ink;
using portrait::motif;
using portrait::person;

constexpr double pi = 3.14159265358979323846;
constexpr int plate_height = 356;

// Palette: one ramp from the paper (first) to the full ink (last). Only a
// few steps of it are used, so that runs stay long.
constexpr int paper = first_picture_pixel;
constexpr int ramp_last = 38;
constexpr int ink_steps = ramp_last - paper;

int ink_index(double coverage) {
    // four steps: paper, light, dark, full
    static const int steps[4] = {0, 11, 21, 31};
    const int k = std::clamp(int(coverage * 3 + 0.5), 0, 3);
    return paper + steps[k];
}

struct colours {
    rgb paper, ink;
};

colours colours_of(ink tone) {
    switch (tone) {
    case ink::sepia: return {{244, 236, 218}, {74, 46, 28}};
    case ink::bistre: return {{240, 234, 220}, {52, 40, 30}};
    case ink::slate: return {{236, 236, 230}, {30, 40, 62}};
    case ink::green: return {{238, 238, 224}, {28, 50, 40}};
    case ink::sanguine: return {{246, 236, 222}, {112, 44, 30}};
    case ink::violet: return {{240, 234, 230}, {54, 34, 58}};
    case ink::black: break;
    }
    return {{242, 240, 232}, {22, 22, 24}};
}

// ---------------------------------------------------------------------------
// A year as the source writes it: "1592"; "Kr.e.469" for 469 BC; "kb." in
// front of either for a year that is not known for certain.

struct year {
    int value = 0;  // negative before Christ
    std::string lettered;
};

bool parse_year(const std::string& text, year& y) {
    std::string lettered;
    if (!letter_year(text, lettered, y.value)) return false;
    y.lettered = lettered;
    return true;
}

// ---------------------------------------------------------------------------
// Ornaments of the border: ink coverage at (t, v), t counting motif cells
// along the band (the fraction is the place within a cell), v across it
// from 0 (outer edge) to 1 (inner edge). cell is a cell's length in pixels,
// band the band's width.

double stroke_cover(double dist, double half_width) { return std::clamp(half_width - dist + 0.5, 0.0, 1.0); }

double seg_dist(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

double motif_ink(motif m, double t, double v, double cell, double band) {
    const double f = t - std::floor(t);
    const double x = f * cell, y = v * band;  // pixels within the cell
    const double mid = band / 2;
    switch (m) {
    case motif::beads: {
        const double r = std::hypot(x - cell / 2, y - mid);
        const double rad = band * 0.34;
        if (r > rad + 0.5) return 0;
        const double rim = stroke_cover(std::fabs(r - rad + 0.4), 0.7);
        // lit from the upper left: the lower right of each bead in shade
        const double shade = (x - cell / 2) * 0.6 + (y - mid) * 0.8 > rad * 0.2 ? 0.67 : 0.0;
        return std::max(rim, r < rad ? shade : 0.0);
    }
    case motif::meander: {
        // a running key: a hook in each cell on a common base line
        const double h = band - 2, top = 1;
        const double pts[][2] = {{0, top + h},
                                 {0, top},
                                 {cell * 0.78, top},
                                 {cell * 0.78, top + h * 0.66},
                                 {cell * 0.3, top + h * 0.66},
                                 {cell * 0.3, top + h * 0.34},
                                 {cell * 0.52, top + h * 0.34}};
        double d = seg_dist(x, y, 0, top + h, cell, top + h);
        for (int k = 0; k + 1 < 7; ++k)
            d = std::min(d, seg_dist(x, y, pts[k][0], pts[k][1], pts[k + 1][0], pts[k + 1][1]));
        return stroke_cover(d, 0.85);
    }
    case motif::laurel: {
        double cover = stroke_cover(std::fabs(y - mid), 0.45);
        for (int side = -1; side <= 1; side += 2) {
            // a leaf pointing along the band, leaning out from the stem
            const double cx = cell * 0.45, cy = mid + side * band * 0.2;
            const double a = side * 0.6;
            const double dx = x - cx, dy = y - cy;
            const double u = dx * std::cos(a) + dy * std::sin(a), w = -dx * std::sin(a) + dy * std::cos(a);
            const double q = (u / (cell * 0.5)) * (u / (cell * 0.5)) + (w / (band * 0.17)) * (w / (band * 0.17));
            if (q < 1) cover = std::max(cover, q > 0.55 ? 1.0 : (w * side > 0 ? 0.67 : 0.33));
        }
        if (std::hypot(x - cell * 0.95, y - mid) < 1.3) cover = 1;
        return cover;
    }
    case motif::rope: {
        // strands twisted at a slant, each shaded at its lower edge
        const double u = (x + (y - mid) * 0.9) / cell;
        const double g = u - std::floor(u);
        const double edge = std::min(g, 1 - g) * cell;
        if (edge < 0.9) return 1;
        return g > 0.62 ? 0.67 : 0.0;
    }
    case motif::guilloche: {
        const double amp = band * 0.34;
        const double y1 = mid + amp * std::sin(2 * pi * f), y2 = mid - amp * std::sin(2 * pi * f);
        const double slope = std::fabs(std::cos(2 * pi * f)) * amp * 2 * pi / cell;
        const double k = 1 / std::sqrt(1 + slope * slope);
        double c = std::max(stroke_cover(std::fabs(y - y1) * k, 0.7), stroke_cover(std::fabs(y - y2) * k, 0.7));
        // a pearl in each eye of the braid
        const double e = std::hypot(x - cell * 0.25, y - mid) < 1.6 || std::hypot(x - cell * 0.75, y - mid) < 1.6;
        return std::max(c, e);
    }
    case motif::egg_dart: {
        const double ex = cell * 0.42, ey = mid + band * 0.05;
        const double q = std::hypot((x - ex) / (cell * 0.3), (y - ey) / (band * 0.36));
        double c = stroke_cover(std::fabs(q - 1) * cell * 0.3, 0.6);
        if (q < 0.7 && x > ex) c = std::max(c, 0.67);
        // the dart between two eggs
        const double dx = std::fabs(x - cell * 0.92);
        if (y > band * 0.2 && dx < 0.9 * (1 - (y - band * 0.2) / (band * 0.7))) c = 1;
        return c;
    }
    case motif::interlace: {
        const double amp = band * 0.3;
        double c = 0;
        for (int s = 0; s < 2; ++s) {
            const double ph = 2 * pi * f + s * pi;
            const double yc = mid + amp * std::sin(ph);
            const double slope = std::fabs(std::cos(ph)) * amp * 2 * pi / cell;
            const double d = std::fabs(y - yc) / std::sqrt(1 + slope * slope);
            // over and under: the strand rising is broken where the other crosses
            const bool under = std::cos(ph) > 0 && std::fabs(std::sin(ph)) < 0.35;
            if (under) continue;
            if (d < 1.9) c = std::max(c, d > 1.0 ? 1.0 : 0.33);
        }
        return c;
    }
    }
    return 0;
}

// A small rosette at the corners of the border.
double rosette_ink(double x, double y, double size) {
    const double c = size / 2;
    const double r = std::hypot(x - c, y - c);
    const double a = std::atan2(y - c, x - c);
    const double petal = c * (0.55 + 0.3 * std::cos(4 * a));
    double v = stroke_cover(std::fabs(r - petal), 0.6);
    if (r < 1.6) v = 1;
    if (r < petal && std::cos(4 * a) > 0.6 && r > c * 0.3) v = std::max(v, 0.33);
    return v;
}

// ---------------------------------------------------------------------------
// Lettering.

std::vector<std::string> utf8_chars(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Spaced capitals read as an inscription; the spacing shrinks when the name is long.
int lettering_width(const std::string& s, int spacing) {
    const int n = int(utf8_chars(s).size());
    return n * 8 + std::max(0, n - 1) * spacing;
}

void letter(canvas& c, int cx, int y, const std::string& s, int index, int max_width) {
    int spacing = 2;
    while (spacing > 0 && lettering_width(s, spacing) > max_width) --spacing;
    // a name too long for the tablet is cut short rather than run into the border
    std::vector<std::string> chars = utf8_chars(s);
    if (int(chars.size()) * 8 > max_width) {
        chars.resize(std::max(1, max_width / 8 - 1));
        chars.back() = ".";
    }
    const int n = int(chars.size());
    int x = cx - (n * 8 + std::max(0, n - 1) * spacing) / 2;
    for (const std::string& ch : chars) {
        c.text(x, y, ch, index);
        x += 8 + spacing;
    }
}

// ---------------------------------------------------------------------------
// The plate.

image draw_plate(const person& who, const year& born, const year& died) {
    const int w = who.width, h = plate_height;
    canvas c(w, h, paper);
    const colours col = colours_of(who.tone);
    c.ramp(paper, ramp_last, col.paper, col.ink);

    const int full = paper + ink_steps;
    const int dark = ink_index(0.67), light = ink_index(0.33);
    const int tint = paper + 4;

    // Geometry: border band, field, oval medallion, the tablet under it.
    const int band_out = 7, band_w = 12;
    const int field = band_out + band_w + 5;
    const int tablet_top = h - field - 50;
    const double ocx = w / 2.0, orx = w / 2.0 - field - 9;
    const double ory = (tablet_top - field - 10) / 2.0;
    const double ocy = field + 5 + ory;

    auto in_oval = [&](double x, double y, double grow) {
        const double dx = (x + 0.5 - ocx) / (orx + grow), dy = (y + 0.5 - ocy) / (ory + grow);
        return dx * dx + dy * dy < 1;
    };

    // The sitter.
    const portrait::features& f = who.face;
    const double unit = orx * 0.47;
    double crown = 1.25;
    if (f.hat_kind == portrait::hat::beret || f.hat_kind == portrait::hat::flat_cap ||
        f.hat_kind == portrait::hat::fur_cap)
        crown = 1.5;
    if (f.hair_kind == portrait::hair::updo || f.hair_kind == portrait::hair::periwig) crown = 1.42;
    const double head_x = ocx - f.yaw * 0.3 * unit;
    const double head_y = ocy - ory + 16 + crown * unit;
    portrait::ink_layer bust(w, h);
    portrait::draw_bust(f, head_x, head_y, unit, bust);

    // Medallion: ruled ground, darker towards the rim, then the bust.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!in_oval(x, y, 0)) continue;
            const size_t i = size_t(y) * w + x;
            if (bust.figure[i]) {
                c.set(x, y, ink_index(bust.ink[i]));
                continue;
            }
            const double dx = (x + 0.5 - ocx) / orx, dy = (y + 0.5 - ocy) / ory;
            const double q = dx * dx + dy * dy;
            const int row = y % 3;
            if (row == 0 || (row == 1 && q > 0.62 + 0.1 * dx)) c.set(x, y, q > 0.3 ? dark : light);
        }
    // the oval's frame: a strong line, a gap, a fine line
    c.ellipse(ocx, ocy, orx + 1, ory + 1, full, 2.2);
    c.ellipse(ocx, ocy, orx + 4.5, ory + 4.5, dark, 1.0);

    // Spandrels: a flat plate tone between the oval and the field's edge.
    for (int y = field; y < tablet_top; ++y)
        for (int x = field; x < w - field; ++x)
            if (!in_oval(x, y, 7)) c.set(x, y, tint);
    c.rect(field, field, w - field - 1, tablet_top, full, 1);
    // a small fleuron in each corner of the field: four leaves and a boss
    for (const int cy : {field + 12, tablet_top - 12})
        for (const int cx : {field + 12, w - field - 13}) {
            c.fill_ellipse(cx + 0.5, cy + 0.5 - 4.5, 1.7, 3.6, dark);
            c.fill_ellipse(cx + 0.5, cy + 0.5 + 4.5, 1.7, 3.6, dark);
            c.fill_ellipse(cx + 0.5 - 4.5, cy + 0.5, 3.6, 1.7, dark);
            c.fill_ellipse(cx + 0.5 + 4.5, cy + 0.5, 3.6, 1.7, dark);
            for (int k = 0; k < 4; ++k)
                c.fill_ellipse(cx + 0.5 + 5 * std::cos(pi / 4 + k * pi / 2),
                               cy + 0.5 + 5 * std::sin(pi / 4 + k * pi / 2), 1.1, 1.1, light);
            c.fill_ellipse(cx + 0.5, cy + 0.5, 1.8, 1.8, full);
        }

    // The border.
    c.rect(band_out - 2, band_out - 2, w - band_out + 1, h - band_out + 1, full, 2);
    c.rect(band_out + band_w + 1, band_out + band_w + 1, w - band_out - band_w - 2, h - band_out - band_w - 2, full, 1);
    c.rect(1, 1, w - 2, h - 2, light, 1);
    const int side_x = w - 2 * (band_out + band_w), side_y = h - 2 * (band_out + band_w);
    auto cells = [](int len, double want) { return std::max(1.0, std::round(len / want)); };
    const double want = who.border == motif::guilloche ? 16 : who.border == motif::rope ? 6 : 11;
    const double nx = cells(side_x, want), ny = cells(side_y, want);
    for (int y = band_out; y < h - band_out; ++y)
        for (int x = band_out; x < w - band_out; ++x) {
            const int dl = x - band_out, dr = w - band_out - 1 - x, dt = y - band_out, db = h - band_out - 1 - y;
            const int dh = std::min(dl, dr), dv = std::min(dt, db);
            if (dh >= band_w && dv >= band_w) continue;
            double cover = 0;
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx) {
                    const double ox = 0.25 + 0.5 * sx, oy = 0.25 + 0.5 * sy;
                    const double ax = (dl < dr ? dl + ox : dr + 1 - ox), ay = (dt < db ? dt + oy : db + 1 - oy);
                    double v;
                    if (dh < band_w && dv < band_w) {
                        v = rosette_ink(ax, ay, band_w);
                    } else if (dv < band_w) {
                        const double along = x + ox - band_out - band_w;
                        v = motif_ink(who.border, along / side_x * nx, ay / band_w, side_x / nx, band_w);
                    } else {
                        const double along = y + oy - band_out - band_w;
                        v = motif_ink(who.border, along / side_y * ny, ax / band_w, side_y / ny, band_w);
                    }
                    cover += v / 4;
                }
            if (cover > 0.17) c.set(x, y, ink_index(cover));
        }

    // The tablet: name, a rule, the dates.
    const int inner = w - 2 * field - 8;
    const int name_y = tablet_top + 8;
    letter(c, w / 2, name_y, who.plate_name, full, inner);
    const int rule_y = name_y + 19;
    c.line(w / 2 - 40, rule_y + 0.5, w / 2 + 40, rule_y + 0.5, dark, 1);
    c.fill_rect(w / 2 - 1, rule_y - 1, w / 2, rule_y + 1, full);
    const int dates_y = rule_y + 4;
    const int dash = 12;
    const int bw = canvas::text_width(born.lettered), dw = canvas::text_width(died.lettered);
    const int total = bw + dash + 8 + dw;
    int x = w / 2 - total / 2;
    c.text(x, dates_y, born.lettered, dark);
    x += bw + 4;
    c.fill_rect(x, dates_y + 8, x + dash - 1, dates_y + 8, dark);
    x += dash + 4;
    c.text(x, dates_y, died.lettered, dark);
    return c.to_image();
}

}  // namespace

bool letter_year(const std::string& text, std::string& lettered, int& value) {
    std::string digits = text;
    bool about = false, bc = false;
    if (digits.rfind("kb.", 0) == 0) {
        about = true;
        digits = digits.substr(3);
    }
    if (digits.rfind("Kr.e.", 0) == 0) {
        bc = true;
        digits = digits.substr(5);
    }
    if (digits.empty() || digits.size() > 4) return false;
    for (const char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const int v = std::stoi(digits);
    if (bc && v == 0) return false;
    value = bc ? -v : v;
    lettered = std::string(about ? "kb. " : "") + (bc ? "Kr. e. " : "") + std::to_string(v);
    return true;
}

bool portrait_generator(const std::string& name, const params& p, const std::string& title,
                        const book_context& book, image& out, std::string& err, bool& ok) {
    if (name != "portrait") return false;
    ok = false;
    for (const auto& kv : p)
        if (kv.first != "born" && kv.first != "died") {
            err = "@portrait takes born= and died=, not " + kv.first + "=";
            return true;
        }
    const auto b = p.find("born"), d = p.find("died");
    if (b == p.end() || d == p.end()) {
        err = "@portrait needs born= and died=";
        return true;
    }
    year born, died;
    if (!parse_year(b->second, born) || !parse_year(d->second, died)) {
        err = "@portrait: a year is 1 to 4 digits, \"Kr.e.\" before it for a year before Christ, \"kb.\" before that "
              "for an uncertain one";
        return true;
    }
    if (died.value < born.value) {
        err = "@portrait: died before being born";
        return true;
    }
    if (title.empty()) {
        err = "@portrait needs the person's name as its title";
        return true;
    }
    out = draw_plate(portrait::find_person(title, born.value, book.sitters), born, died);
    ok = true;
    return true;
}

}  // namespace art
