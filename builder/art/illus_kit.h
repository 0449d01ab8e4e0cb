// SPDX-License-Identifier: MIT
// Helpers shared by the illustrations and the extras: palette planning,
// the plate every illustration sits on, lighting and a few solids and
// building parts drawn from geometry.
#ifndef LAPOZO_BUILDER_ART_ILLUS_KIT_H
#define LAPOZO_BUILDER_ART_ILLUS_KIT_H

#include <array>
#include <string>
#include <vector>

#include "builder/art/canvas.h"
#include "screen/ui.h"

namespace art::kit {

constexpr double pi = 3.14159265358979323846;

// A ramp of palette entries, dark to light.
struct ramp {
    int first = first_picture_pixel, last = first_picture_pixel;
    int at(double t) const { return grade(t, first, last); }
    int dith(int x, int y, double t) const { return shade(x, y, t, first, last); }
    paint flat(double t) const { return at(t); }
    paint graded(std::function<double(int, int)> t) const { return art::graded(first, last, std::move(t)); }
    paint shaded(std::function<double(int, int)> t) const { return art::shaded(first, last, std::move(t)); }
};

// Hands out palette entries upwards from the first a picture's pixels may
// use (screen/ui.h). Textured ramps belong low: a lone pixel of 0xC0 or
// more costs two bytes in the picture's coding.
class palette_plan {
public:
    explicit palette_plan(canvas& c) : c_(c) {}
    ramp make(int n, const std::vector<rgb>& stops);
    int one(rgb c);
    int used() const { return next_; }

private:
    canvas& c_;
    int next_ = first_picture_pixel;
};

rgb mix(rgb a, rgb b, double t);
rgb scale(rgb a, double f);

// Light from the upper left, a little from the front: brightness 0..1 of a
// surface with normal (nx, ny, nz) (y downwards, z towards the viewer).
double light(double nx, double ny, double nz);
// Brightness of a sphere at (x, y) seen at (cx, cy) with radius r.
double sphere_light(double x, double y, double cx, double cy, double r);
// Brightness across a vertical cylinder: u -1 at its left edge, +1 at its right.
double cylinder_light(double u);

// The plate an illustration sits on: paper, a ruled border and the caption
// below the drawing. `inner` returns the drawing area.
struct plate_style {
    rgb paper{236, 226, 200};
    rgb ink{70, 48, 30};
    bool border = true;
};
struct plate {
    int x0, y0, x1, y1;  // drawing area, inclusive
    int paper, ink;      // palette entries of the paper (its middle tone) and the ink
    ramp paper_ramp;
};
plate start_plate(canvas& c, palette_plan& pal, const plate_style& st, const std::string& caption);

// Solids in a simple oblique view: the front face at (x, y, w, h), the top
// and right side receding by (dx, -dy).
void box(canvas& c, double x, double y, double w, double h, double dx, double dy, const ramp& r, double front = 0.7,
         double top = 0.95, double side = 0.45);
// A shadow ellipse on the ground.
void ground_shadow(canvas& c, double cx, double cy, double rx, double ry, int ink);

// Building parts.
void arched_window(canvas& c, int x, int y, int w, int h, int glass, int frame, int sill);
void hip_roof(canvas& c, double x0, double x1, double base, double top, double inset, const ramp& r);

// Little figures for the scenes: a seated pupil seen from behind, a
// standing figure in a long robe; colours: skin, cloth, dark (hair, outline).
void pupil_back(canvas& c, double cx, double base, double s, int hair, int cloth, int cloth_dark);
void robed_figure(canvas& c, double cx, double feet, double h, int skin, int robe, int robe_dark, int hair,
                  double lean = 0, bool arm_up = false);

rgb hex(uint32_t v);
// A ball and an upright cylinder shaded over a ramp (banded, so cheap).
void ball(canvas& c, double cx, double cy, double r, const ramp& rp);
void cylinder(canvas& c, double cx, double base, double rx, double ry, double h, const ramp& rp);
// A wooden table top from y0 to y1 with grain, and its front edge below.
void table_top(canvas& c, int x0, int x1, int y0, int y1, int edge, const ramp& wood, uint32_t seed);
// An ellipse turned by `angle` degrees, as points (for rings and outlines).
std::vector<point> turned_ellipse(double cx, double cy, double rx, double ry, double angle, double a0 = 0,
                                  double a1 = 360, int steps = 96);

// A simple oblique view for furniture: x along, y up, z away from the
// viewer, who stands at the front right and a little above.
struct view3 {
    double ox, oy;         // screen position of the origin
    double kx = 0.55, ky = 0.38;  // how far one unit of depth shifts right and up
    double scale = 1;             // pixels per unit
    point p(double x, double y, double z) const { return {ox + (x + z * kx) * scale, oy - (y + z * ky) * scale}; }
};
// A face given by its corners; its brightness follows its normal, shifted by `bias`.
void face(canvas& c, const view3& v, const std::vector<std::array<double, 3>>& pts, const ramp& r, double bias = 0);
// A block from (x0, y0, z0) to (x1, y1, z1): its front, top and right faces.
void block(canvas& c, const view3& v, double x0, double y0, double z0, double x1, double y1, double z1, const ramp& r,
           double bias = 0);

// A line of running handwriting from x0 to x1 on baseline y: loops with
// an ascender now and then and gaps between words.
void handwriting(canvas& c, double x0, double x1, double y, int ink, uint32_t seed, double size = 1.0);

// A regular star of `points` rays.
void star(canvas& c, double cx, double cy, double r_out, double r_in, int points, const paint& p, double turn = -90);

// A canvas with its palette plan and plate, ready for drawing.
struct sheet {
    canvas c;
    palette_plan pal;
    plate pl;
    sheet(int w, int h, const plate_style& st, const std::string& caption)
        : c(w, h, first_picture_pixel), pal(c), pl(start_plate(c, pal, st, caption)) {}
    // A tone of the paper, 0 darkest, about 0.72 the paper itself.
    int paper_shadow(double t) const { return pl.paper_ramp.at(t); }
};

}  // namespace art::kit

// The illustrations, one function each; the argument is the caption.
namespace art::illus {
using draw_fn = image (*)(const std::string&);
// Objects of the schoolroom.
image froebel_gifts(const std::string&);
image pink_tower(const std::string&);
image abacus(const std::string&);
image wax_tablet(const std::string&);
image slate(const std::string&);
image hornbook(const std::string&);
image quill(const std::string&);
image globe(const std::string&);
image school_bench(const std::string&);
image school_bell(const std::string&);
image armillary(const std::string&);
image teachers_desk(const std::string&);
image open_book(const std::string&);
image textbooks(const std::string&);
image hourglass(const std::string&);
image certificate(const std::string&);
// Pages, title pages, diagrams and a map.
image abc_page(const std::string&);
image orbis_title(const std::string&);
image ratio_title(const std::string&);
image university_map(const std::string&);
image five_steps(const std::string&);
// Scenes.
image palaestra(const std::string&);
image scriptorium(const std::string&);
image lecture_hall(const std::string&);
image classroom_1900(const std::string&);
// Buildings.
image sarospatak(const std::string&);
image debrecen(const std::string&);
image nagyszombat(const std::string&);
image szarvas(const std::string&);
image georgikon(const std::string&);
image kindergarten(const std::string&);
image village_school(const std::string&);
}  // namespace art::illus

#endif
