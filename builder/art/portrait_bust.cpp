// SPDX-License-Identifier: MIT
// The engraved bust. The sitter is modelled as a relief: groups of ellipsoids
// (skull, nose, shoulders, curls ...) seen from the front, blended smoothly
// within a group and overlapping between groups. Light on that relief sets
// how dark each pixel should be, and the darkness is engraved as lines whose
// width grows with it, bent by the relief so that they follow the form.
#include "builder/art/portrait_bust.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "builder/art/canvas.h"

namespace art::portrait {
namespace {

constexpr double pi = 3.14159265358979323846;
// Marks a pixel that no surface has reached. The == tests on it hold because the same float is
// assigned and compared, and modelled depths stay near 0.
constexpr float none_z = -1e9f;

// The axes used throughout: x runs to the right of the picture, y runs down it and z comes towards
// the viewer. So a larger z is nearer, and points above the middle of the head have a negative y.
struct v3 {
    double x = 0, y = 0, z = 0;
};
v3 operator+(v3 a, v3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
v3 operator-(v3 a, v3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
v3 operator*(v3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(v3 a, v3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
v3 normalized(v3 a) {
    const double l = std::sqrt(dot(a, a));
    return l > 0 ? a * (1 / l) : v3{0, 0, 1};
}

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
// Gives 0 at e0 and 1 at e1, flat at both ends. The edges may also be passed in falling order,
// which turns the ramp round: smoothstep(0.3, -0.8, z) is 0 from z = 0.3 up and 1 from -0.8 down.
// Equal edges would divide by zero.
double smoothstep(double e0, double e1, double v) {
    const double t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
double frac(double v) { return v - std::floor(v); }

// Rotation: turn about the vertical axis (yaw), then nod (pitch), then tilt (roll).
struct m3 {
    double a[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    v3 mul(v3 v) const {
        return {a[0][0] * v.x + a[0][1] * v.y + a[0][2] * v.z, a[1][0] * v.x + a[1][1] * v.y + a[1][2] * v.z,
                a[2][0] * v.x + a[2][1] * v.y + a[2][2] * v.z};
    }
    // Multiplies by the transpose, which undoes mul only while the matrix is a pure rotation. A
    // scale put into a would break to_local.
    v3 mul_t(v3 v) const {
        return {a[0][0] * v.x + a[1][0] * v.y + a[2][0] * v.z, a[0][1] * v.x + a[1][1] * v.y + a[2][1] * v.z,
                a[0][2] * v.x + a[1][2] * v.y + a[2][2] * v.z};
    }
};
m3 product(const m3& p, const m3& q) {
    m3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r.a[i][j] = 0;
            for (int k = 0; k < 3; ++k) r.a[i][j] += p.a[i][k] * q.a[k][j];
        }
    return r;
}
// Applied to a vector, the roll works first, then the pitch, then the yaw. A positive yaw carries
// the front point (0, 0, 1) to the right, a positive pitch lifts it, since y runs down, and a
// positive roll turns the picture clockwise.
m3 rotation(double yaw, double pitch = 0, double roll = 0) {
    m3 y, x, z;
    const double cy = std::cos(yaw), sy = std::sin(yaw);
    y.a[0][0] = cy, y.a[0][2] = sy, y.a[2][0] = -sy, y.a[2][2] = cy;
    const double cp = std::cos(pitch), sp = std::sin(pitch);
    x.a[1][1] = cp, x.a[1][2] = -sp, x.a[2][1] = sp, x.a[2][2] = cp;
    const double cr = std::cos(roll), sr = std::sin(roll);
    z.a[0][0] = cr, z.a[0][1] = -sr, z.a[1][0] = sr, z.a[1][1] = cr;
    return product(y, product(x, z));
}

struct frame {
    v3 origin;
    m3 m;
    v3 to_world(v3 l) const { return origin + m.mul(l); }
    v3 to_local(v3 w) const { return m.mul_t(w - origin); }
};

// How a surface is engraved.
enum class texture { lines, contours, strands, curls, fur, lace };

struct style {
    texture tex = texture::lines;
    double albedo = 0.1;    // darkness of the material itself, 0 white .. 1 black
    double angle = 60;      // of the engraved lines, degrees
    double period = 3.6;    // pixels between lines
    double warp = 0.8;      // how much the relief bends the lines
    double cross = 0.55;    // darkness from which a second set crosses them
    double contrast = 1.0;  // how strongly light and shade differ
    double sheen = 0.0;     // highlight on the lit side (silk, hair)
    double floor = 0.0;     // the lightest and darkest tone the material takes:
    double ceiling = 1.0;   // skin keeps a fine line in the light and never goes black
    double gamma = 1.0;     // above 1 keeps the half-lights light
};

struct blob {
    v3 c, r;
    m3 m;
    double k = 0.15;  // smoothness of the blend with what the group already has
};

// A patch of another material on a group. The test uses x and y alone, so the patch goes straight
// through from front to back. Where patches overlap, the one added first wins, which makes the
// order of the push_back calls part of the drawing.
struct region {
    std::vector<point> poly;  // in the group's local x, y
    style st;
    double lift = 0;          // raised above the surface it lies on
};

using field = std::function<double(const v3&)>;
using test = std::function<bool(const v3&)>;

struct group {
    const frame* fr = nullptr;
    style st;
    std::vector<blob> blobs;
    std::vector<field> bumps;
    test keep;
    std::vector<region> regions;
    field darken;      // extra shade, such as the shadow the jaw casts on the neck
    field across;      // strands: the coordinate that is constant along a strand
    double strands = 0; // strands per unit of `across`
    double bias = 0;    // favoured when two groups meet at about the same depth
    bool outline = true;
    double meet = 1.0;  // the line where it lies over another surface: hair ends in its strands
    double rim = 1.0;   // the line against the ground
};

// Even-odd test: a ray to the right flips the answer at each side it crosses, so the winding
// doesn't matter. The first half of the condition also keeps level sides, where a.y equals b.y,
// away from the division. An empty polygon contains nothing.
bool inside(const std::vector<point>& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const point& a = poly[i];
        const point& b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Compact bump of amplitude a around (cx, cy) with radii rx, ry.
field bump(double cx, double cy, double rx, double ry, double a, double min_z = -10) {
    return [=](const v3& l) {
        if (l.z < min_z) return 0.0;
        // The height falls from a at the centre to 0 on the ellipse, where its slope is 0 too, so
        // no ridge shows in the shading. Half way out, q is 0.25 and the height 0.5625 a.
        const double q = ((l.x - cx) / rx) * ((l.x - cx) / rx) + ((l.y - cy) / ry) * ((l.y - cy) / ry);
        if (q >= 1) return 0.0;
        return a * (1 - q) * (1 - q);
    };
}

// Turns groups into per-pixel results seen straight from the front, without perspective. Add the
// groups first and then call render, which fills owner, depth and look. The entries of look point
// at styles inside the groups, so a group's regions must not change afterwards.
class scene {
public:
    scene(int w, int h, double cx, double cy, double unit) : w_(w), h_(h), cx_(cx), cy_(cy), u_(unit) {}

    // The group sits behind a unique_ptr, so the reference handed out stays valid while more
    // groups are added. Builders rely on this when they go on filling one group after creating
    // another.
    group& add(const frame* fr, style st) {
        groups.push_back(std::make_unique<group>());
        groups.back()->fr = fr;
        groups.back()->st = st;
        return *groups.back();
    }

    double px(double wx) const { return cx_ + wx * u_; }
    double py(double wy) const { return cy_ + wy * u_; }
    // The way back from pixels starts at the middle of the pixel, hence the 0.5. With cx_ = 100
    // and u_ = 60, pixel 100 stands for 0.5 / 60, about 0.008, and px(wx(p)) gives p + 0.5.
    double wx(double px) const { return (px + 0.5 - cx_) / u_; }
    double wy(double py) const { return (py + 0.5 - cy_) / u_; }
    double unit() const { return u_; }
    int width() const { return w_; }
    int height() const { return h_; }

    void render(uint32_t seed, ink_layer& out);

    // Results, per pixel.
    std::vector<int> owner;  // group index or -1
    std::vector<float> depth;
    std::vector<const style*> look;
    std::vector<std::unique_ptr<group>> groups;

private:
    int w_, h_;
    double cx_, cy_, u_;
};

// A maximum with its corner rounded off. Two equal depths with k = 0.4 give a result 0.1 above
// them, a quarter of k; once they differ by k or more it is the plain maximum. So blending adds
// material in the seam and takes none away.
double smooth_max(double a, double b, double k) {
    if (k <= 0) return std::max(a, b);
    const double h = std::max(k - std::fabs(a - b), 0.0) / k;
    return std::max(a, b) + h * h * k * 0.25;
}

void scene::render(uint32_t seed, ink_layer& out) {
    const size_t n = size_t(w_) * h_;
    owner.assign(n, -1);
    depth.assign(n, none_z);
    look.assign(n, nullptr);
    std::vector<float> zbuf(n);
    std::vector<int16_t> bbuf(n);
    std::vector<float> best(n, none_z);
    std::vector<int16_t> best_blob(n, -1);
    const v3 down{0, 0, -1};
    constexpr double z0 = 20;

    for (size_t gi = 0; gi < groups.size(); ++gi) {
        const group& g = *groups[gi];
        std::fill(zbuf.begin(), zbuf.end(), none_z);
        std::fill(bbuf.begin(), bbuf.end(), int16_t(-1));
        int gx0 = w_, gy0 = h_, gx1 = -1, gy1 = -1;
        const v3 dl = g.fr->m.mul_t(down);
        for (size_t bi = 0; bi < g.blobs.size(); ++bi) {
            const blob& b = g.blobs[bi];
            const v3 wc = g.fr->to_world(b.c);
            const double rad = std::max({b.r.x, b.r.y, b.r.z});
            const int x0 = std::max(0, int(std::floor(px(wc.x - rad))));
            const int x1 = std::min(w_ - 1, int(std::ceil(px(wc.x + rad))));
            const int y0 = std::max(0, int(std::floor(py(wc.y - rad))));
            const int y1 = std::min(h_ - 1, int(std::ceil(py(wc.y + rad))));
            if (x0 > x1 || y0 > y1) continue;
            gx0 = std::min(gx0, x0), gy0 = std::min(gy0, y0), gx1 = std::max(gx1, x1), gy1 = std::max(gy1, y1);
            v3 db = b.m.mul_t(dl);
            db = {db.x / b.r.x, db.y / b.r.y, db.z / b.r.z};
            const double a = dot(db, db);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const v3 ol = g.fr->to_local({wx(x), wy(y), z0});
                    v3 ob = b.m.mul_t(ol - b.c);
                    ob = {ob.x / b.r.x, ob.y / b.r.y, ob.z / b.r.z};
                    const double bq = dot(ob, db), cq = dot(ob, ob) - 1;
                    const double disc = bq * bq - a * cq;
                    if (disc < 0) continue;
                    const double z = z0 - (-bq - std::sqrt(disc)) / a;
                    const size_t i = size_t(y) * w_ + x;
                    if (zbuf[i] == none_z) {
                        zbuf[i] = float(z);
                        bbuf[i] = int16_t(bi);
                    } else {
                        if (z > zbuf[i]) bbuf[i] = int16_t(bi);
                        zbuf[i] = float(smooth_max(zbuf[i], z, b.k));
                    }
                }
        }
        for (int y = gy0; y <= gy1; ++y)
            for (int x = gx0; x <= gx1; ++x) {
                const size_t i = size_t(y) * w_ + x;
                if (zbuf[i] == none_z) continue;
                v3 l = g.fr->to_local({wx(x), wy(y), zbuf[i]});
                double dz = 0;
                for (const field& f : g.bumps) dz += f(l);
                l = g.fr->to_local({wx(x), wy(y), zbuf[i] + dz});
                if (g.keep && !g.keep(l)) continue;
                double z = zbuf[i] + dz;
                const style* st = &g.st;
                for (const region& r : g.regions)
                    if (inside(r.poly, l.x, l.y)) {
                        st = &r.st;
                        z += r.lift;
                        break;
                    }
                if (z + g.bias > best[i]) {
                    best[i] = float(z + g.bias);
                    depth[i] = float(z);
                    owner[i] = int(gi);
                    look[i] = st;
                    best_blob[i] = bbuf[i];
                }
            }
    }

    // Normals from the depth of neighbours of the same group.
    auto z_at = [&](int x, int y, int gi, float fallback) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return fallback;
        const size_t i = size_t(y) * w_ + x;
        return owner[i] == gi ? depth[i] : fallback;
    };
    // Shade in creases: how far a pixel lies below the mean depth of its
    // surroundings on the same surface.
    std::vector<float> mean(n, 0.f), whole(n, 0.f);
    {
        const int r = std::max(2, int(u_ * 0.12));
        std::vector<double> row_sum(n), row_cnt(n), ps(std::max(w_, h_) + 1), pc(std::max(w_, h_) + 1);
        for (int gi = 0; gi < int(groups.size()); ++gi) {
            for (int y = 0; y < h_; ++y) {
                ps[0] = pc[0] = 0;
                for (int x = 0; x < w_; ++x) {
                    const size_t i = size_t(y) * w_ + x;
                    const bool v = owner[i] == gi;
                    ps[x + 1] = ps[x] + (v ? depth[i] : 0);
                    pc[x + 1] = pc[x] + (v ? 1 : 0);
                }
                for (int x = 0; x < w_; ++x) {
                    const int a = std::max(0, x - r), b = std::min(w_, x + r + 1);
                    row_sum[size_t(y) * w_ + x] = ps[b] - ps[a];
                    row_cnt[size_t(y) * w_ + x] = pc[b] - pc[a];
                }
            }
            for (int x = 0; x < w_; ++x) {
                ps[0] = pc[0] = 0;
                for (int y = 0; y < h_; ++y) {
                    ps[y + 1] = ps[y] + row_sum[size_t(y) * w_ + x];
                    pc[y + 1] = pc[y] + row_cnt[size_t(y) * w_ + x];
                }
                for (int y = 0; y < h_; ++y) {
                    const size_t i = size_t(y) * w_ + x;
                    if (owner[i] != gi) continue;
                    const int a = std::max(0, y - r), b = std::min(h_, y + r + 1);
                    const double c = pc[b] - pc[a];
                    mean[i] = c > 0 ? float((ps[b] - ps[a]) / c) : depth[i];
                    whole[i] = float(c / double((2 * r + 1) * (2 * r + 1)));
                }
            }
        }
    }

    const v3 light = normalized({-0.5, -0.55, 0.68});
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const size_t i = size_t(y) * w_ + x;
            const int gi = owner[i];
            if (gi < 0) continue;
            const group& g = *groups[gi];
            const style& st = *look[i];
            const float z = depth[i];
            const float zl = z_at(x - 1, y, gi, z), zr = z_at(x + 1, y, gi, z);
            const float zu = z_at(x, y - 1, gi, z), zd = z_at(x, y + 1, gi, z);
            const double sx = (zr - zl) * u_ * 0.5, sy = (zd - zu) * u_ * 0.5;
            const v3 nrm = normalized({-sx, -sy, 1});
            const double lit = std::max(0.0, dot(nrm, light));
            double d = st.albedo + (1 - st.albedo) * (1 - (0.22 + 0.78 * lit)) * st.contrast;
            d -= st.sheen * std::pow(lit, 6);
            // near the edge of a surface only its inner side is counted: no crease there
            const double crease = std::max(0.0, double(mean[i] - z)) * 3.2 * smoothstep(0.8, 0.97, whole[i]);
            d += crease;
            const v3 l = g.fr->to_local({wx(x), wy(y), z});
            if (g.darken) d += g.darken(l);
            // paper stays bare in the light; shade starts a little below it
            // and, on skin, deepens late, so that a face keeps its lights
            d = clamp01((d - 0.12) / 0.88);
            if (st.gamma != 1) d = std::pow(d, st.gamma);
            d = st.floor + (st.ceiling - st.floor) * d;
            double ink = 0;
            const double a = st.angle * pi / 180;
            const double along = (x * std::cos(a + pi / 2) + y * std::sin(a + pi / 2));
            // Lines bow round the form as a cylinder's would: the offset grows
            // with the square of the distance along the line from the part's
            // middle. Offsets by the depth itself crowd the lines into
            // contour stripes wherever the surface turns away.
            auto bend = [&](double angle, double warp) {
                const double t = std::clamp(l.x * std::cos(angle) + l.y * std::sin(angle), -1.6, 1.6);
                return -warp * u_ * 0.3 * t * t;
            };
            auto line_cover = [](double phase, double width, double period) {
                const double f = frac(phase);
                const double dist = std::min(f, 1 - f) * period;
                return std::min(clamp01(width), clamp01(width * 0.5 - dist + 0.5));
            };
            switch (st.tex) {
            case texture::lace: {
                // fine lines broken into openwork
                const double ph = (along + bend(a, st.warp)) / 2.4;
                const double open = frac((x * std::cos(a) + y * std::sin(a)) / 3.0 + 0.5 * std::floor(ph));
                ink = open < 0.55 ? line_cover(ph, (0.35 + 0.65 * d) * 2.4 * 0.6, 2.4) : 0.0;
                break;
            }
            case texture::lines: {
                // one set of lines up to the crossing tone, then a second
                // set across them, rather than ever fatter lines
                const double ph = (along + bend(a, st.warp)) / st.period;
                const double first = d <= st.cross ? d / st.cross * 0.6 : 0.6 + 0.3 * (d - st.cross) / (1 - st.cross);
                ink = line_cover(ph, first * st.period, st.period);
                if (d > st.cross) {
                    const double a2 = a + pi * 0.36;
                    const double ph2 = (x * std::cos(a2) + y * std::sin(a2) + bend(a2 - pi / 2, st.warp * 0.6)) /
                                       st.period;
                    ink = std::max(ink, line_cover(ph2, (d - st.cross) / (1 - st.cross) * st.period * 0.75,
                                                   st.period));
                }
                break;
            }
            case texture::contours: {
                // Lines where tilted planes cut the relief: straight where it
                // faces the viewer, bowed over every swelling and hollow, as
                // an engraver lays them round a face. Each line keeps its own
                // width in pixels; where they gather closer than about two
                // pixels every other one ends, where they spread a new one
                // begins between them.
                auto one_set = [&](double ang, double tone, double max_width) {
                    const double ca = std::cos(ang), sa = std::sin(ang), tip = st.warp;
                    // the relief smoothed, so that the lines follow the large
                    // forms and not every fold
                    auto cut = [&](int xx, int yy) {
                        float zz = float(mean[i]);
                        if (xx >= 0 && yy >= 0 && xx < w_ && yy < h_ && owner[size_t(yy) * w_ + xx] == gi)
                            zz = mean[size_t(yy) * w_ + xx];
                        return (wx(xx) * ca + wy(yy) * sa + tip * zz) * u_ / st.period;
                    };
                    const double ph = cut(x, y);
                    double spacing = 1 / std::max(1e-3, std::hypot(cut(x + 1, y) - ph, cut(x, y + 1) - ph));
                    double lines = ph;
                    for (int k = 0; k < 3 && spacing < 2.1; ++k) lines *= 0.5, spacing *= 2;
                    for (int k = 0; k < 2 && spacing > st.period * 1.9; ++k) lines *= 2, spacing *= 0.5;
                    const double width = clamp01(tone) * std::min(spacing, st.period * 1.3) * max_width;
                    const double f = frac(lines);
                    return std::min(clamp01(width), clamp01(width * 0.5 - std::min(f, 1 - f) * spacing + 0.5));
                };
                const double first = d <= st.cross ? d / st.cross : 1.0;
                ink = one_set(a + pi / 2, first, 0.6);
                if (d > st.cross)
                    ink = std::max(ink, one_set(a + pi / 2 + pi * 0.36, (d - st.cross) / (1 - st.cross), 0.5));
                break;
            }
            case texture::strands: {
                // Engraved strands: lines along the hair's flow, counted by
                // `across`, each a fine line of its own width in pixels
                // whatever the spacing; where the flow gathers them closer
                // than the graver can cut, every other line ends.
                auto phase = [&](int xx, int yy) {
                    const float zz = z_at(xx, yy, gi, z);
                    const v3 q = g.fr->to_local({wx(xx), wy(yy), zz});
                    return (g.across ? g.across(q) : q.x) * g.strands;
                };
                // Locks of a few strands each, every lock waving a little on
                // its own: lit along its middle, shaded where it meets the next.
                auto phase_with_locks = [&](int xx, int yy) {
                    const double p0 = phase(xx, yy);
                    const double lock = std::floor(p0 / 5);
                    return p0 + 0.6 * std::sin(l.y * 7 + lock * 2.3);
                };
                const double raw = phase(x, y);
                const double ph = phase_with_locks(x, y);
                const double gx = phase_with_locks(x + 1, y) - ph, gy = phase_with_locks(x, y + 1) - ph;
                double spacing = 1 / std::max(1e-3, std::hypot(gx, gy));
                double lines = ph;
                for (int k = 0; k < 4 && spacing < 2.3; ++k) lines *= 0.5, spacing *= 2;
                if (spacing > 6) spacing = 6;
                const double in_lock = std::fabs(frac(raw / 5 + 0.3 * value_noise(raw * 0.1, l.y * 2, seed + 9)) * 2 -
                                                 1);
                double dd = d + 0.35 * (in_lock * in_lock * in_lock - 0.25);
                // a strand breaks off now and then in the light
                const double brk = value_noise(lines * 1.7, (l.y + l.x) * 6, seed + 7);
                if (dd < 0.45 && brk < 0.3) dd *= 0.4;
                const double width = std::clamp(dd, 0.0, 1.0) * spacing * 0.6;
                const double f = frac(lines);
                const double dist = std::min(f, 1 - f) * spacing;
                ink = dd <= 0.02 ? 0.0 : clamp01(std::max(0.45, width) * 0.5 - dist + 0.5);
                break;
            }
            case texture::curls: {
                const int bi = best_blob[i];
                double ang = 0, rad = 0;
                if (bi >= 0) {
                    const blob& b = g.blobs[size_t(bi)];
                    const double dx = (l.x - b.c.x) / b.r.x, dy = (l.y - b.c.y) / b.r.y;
                    ang = std::atan2(dy, dx);
                    rad = std::sqrt(dx * dx + dy * dy);
                }
                // a curl: one and a half turns of a spiral, a dark crescent on its shaded side
                const double ph = rad * 1.6 + ang / (2 * pi) + 0.25 * value_noise(x * 0.3, y * 0.3, seed);
                const double f = frac(ph);
                const double dist = std::min(f, 1 - f);
                ink = clamp01((d * 0.45 - dist) * 3.5 + 0.5) * (rad < 1.0 ? 1.0 : 0.0);
                if (rad > 0.72 && std::cos(ang - 0.8) > 0.2) ink = std::max(ink, clamp01(d * 1.4));
                break;
            }
            case texture::fur: {
                const double nz = value_noise(x * 0.45, y * 0.18, seed + 11);
                const double ph = (along * 0.6 + nz * 6) / 2.4;
                ink = line_cover(ph, d * 2.2, 2.4);
                const double gap = value_noise(x * 0.5 + 9, y * 0.5, seed + 12);
                if (gap < 0.35 - d * 0.4) ink *= 0.2;
                break;
            }
            }
            out.ink[i] = float(std::max<double>(out.ink[i], ink));
            out.figure[i] = 1;
        }

    // Outlines where one group or material overlaps another or the ground.
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const size_t i = size_t(y) * w_ + x;
            const int gi = owner[i];
            if (gi < 0) continue;
            double edge = 0;
            const int nx[4] = {-1, 1, 0, 0}, ny[4] = {0, 0, -1, 1};
            for (int k = 0; k < 4; ++k) {
                const int xx = x + nx[k], yy = y + ny[k];
                if (xx < 0 || yy < 0 || xx >= w_ || yy >= h_) continue;
                const size_t j = size_t(yy) * w_ + xx;
                if (owner[j] < 0) {
                    edge = std::max(edge, groups[gi]->rim);
                } else if (owner[j] != gi || look[j] != look[i]) {
                    // the line belongs to the farther surface
                    if (depth[j] > depth[i] ||
                        (depth[j] == depth[i] && j < i)) {
                        const bool soft = !groups[gi]->outline || !groups[owner[j]]->outline;
                        const double meet = std::min(groups[gi]->meet, groups[owner[j]]->meet);
                        edge = std::max(edge, (soft ? 0.55 : 1.0) * meet);
                    }
                } else if (depth[j] - depth[i] > 0.18) {
                    edge = std::max(edge, 0.7);
                }
            }
            out.ink[i] = float(std::max<double>(out.ink[i], edge));
        }
}

// ---------------------------------------------------------------------------
// Drawing on the ink layer: strokes with soft edges, kept to some groups.

class pen {
public:
    // Keeps references to both, so it must not outlive them. The scene has to be rendered first,
    // because put reads its owners.
    pen(ink_layer& out, const scene& sc) : out_(out), sc_(sc) {}
    // Only pixels owned by these groups take ink (none: any figure pixel).
    void only(std::vector<int> groups) { only_ = std::move(groups); }

    // Coordinates and radius are in pixels, with pixel centres at .5. A radius of 0.5 on a centre
    // fills just that pixel: 0.5 - 0 + 0.5 = 1 there and 0.5 - 1 + 0.5 = 0 beside it. draw_eye
    // uses this for the iris.
    void dab(double x, double y, double radius, double strength = 1) {
        const int x0 = int(std::floor(x - radius - 1)), x1 = int(std::ceil(x + radius + 1));
        const int y0 = int(std::floor(y - radius - 1)), y1 = int(std::ceil(y + radius + 1));
        for (int yy = y0; yy <= y1; ++yy)
            for (int xx = x0; xx <= x1; ++xx) {
                if (xx < 0 || yy < 0 || xx >= out_.width || yy >= out_.height) continue;
                const double d = std::hypot(xx + 0.5 - x, yy + 0.5 - y);
                put(xx, yy, clamp01(radius - d + 0.5) * strength);
            }
    }
    // A stroke whose radius goes from r0 to r1.
    void stroke(double x0, double y0, double x1, double y1, double r0, double r1, double strength = 1) {
        const double len = std::hypot(x1 - x0, y1 - y0);
        // Three dabs per pixel of length let the soft discs run together into a line. A stroke of
        // no length still gets one step, which avoids a division by zero and leaves a dot.
        const int steps = std::max(1, int(len * 3));
        for (int s = 0; s <= steps; ++s) {
            const double t = double(s) / steps;
            dab(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r0 + (r1 - r0) * t, strength);
        }
    }
    // Here r0 is the radius at both ends and r1 the one in the middle, unlike in stroke, where
    // they are start and end. The taper goes by point number, not by length. Fewer than two points
    // draw nothing.
    void curve(const std::vector<point>& pts, double r0, double r1, double strength = 1) {
        if (pts.size() < 2) return;
        for (size_t k = 0; k + 1 < pts.size(); ++k) {
            const double t0 = double(k) / (pts.size() - 1), t1 = double(k + 1) / (pts.size() - 1);
            // taper towards both ends from the middle
            auto rad = [&](double t) { return r0 + (r1 - r0) * std::sin(pi * t); };
            stroke(pts[k].x, pts[k].y, pts[k + 1].x, pts[k + 1].y, rad(t0), rad(t1), strength);
        }
    }
    void fill(double cx, double cy, double rx, double ry, double strength = 1) {
        for (int yy = int(cy - ry - 1); yy <= int(cy + ry + 1); ++yy)
            for (int xx = int(cx - rx - 1); xx <= int(cx + rx + 1); ++xx) {
                if (xx < 0 || yy < 0 || xx >= out_.width || yy >= out_.height) continue;
                const double dx = (xx + 0.5 - cx) / rx, dy = (yy + 0.5 - cy) / ry;
                const double q = std::sqrt(dx * dx + dy * dy);
                put(xx, yy, clamp01((1 - q) * std::min(rx, ry) + 0.5) * strength);
            }
    }
    // Takes ink away with a soft edge. It writes to the layer directly and not through put, so the
    // groups given to only don't hold it back. Call it after the dark part it should lighten.
    void erase(double cx, double cy, double r) {
        for (int yy = int(cy - r - 1); yy <= int(cy + r + 1); ++yy)
            for (int xx = int(cx - r - 1); xx <= int(cx + r + 1); ++xx) {
                if (xx < 0 || yy < 0 || xx >= out_.width || yy >= out_.height) continue;
                const double d = std::hypot(xx + 0.5 - cx, yy + 0.5 - cy);
                const double k = clamp01(r - d + 0.5);
                float& v = out_.ink[size_t(yy) * out_.width + xx];
                v = float(v * (1 - k));
            }
    }

private:
    void put(int x, int y, double v) {
        if (v <= 0) return;
        const size_t i = size_t(y) * out_.width + x;
        // With an empty list the owner isn't looked at, so ink can also land beside the figure.
        // The maximum below lets the overlapping dabs of a stroke cover each other without growing
        // darker.
        if (!only_.empty() && std::find(only_.begin(), only_.end(), sc_.owner[i]) == only_.end()) return;
        out_.ink[i] = float(std::max<double>(out_.ink[i], v));
    }
    ink_layer& out_;
    const scene& sc_;
    std::vector<int> only_;
};


// ---------------------------------------------------------------------------
// The sitter.

style skin_style(const features& f) {
    style s;
    s.tex = texture::contours;
    s.albedo = 0.0;
    s.angle = f.yaw >= 0 ? 58 : 122;
    s.period = 3.1;
    s.warp = 0.3;
    s.cross = 0.8;
    s.contrast = f.female ? 0.65 : 0.95;
    s.floor = 0.1;
    s.ceiling = f.female ? 0.8 : 0.9;
    s.gamma = f.female ? 1.8 : 1.5;
    return s;
}

double hair_albedo(int tone) {
    static const double a[5] = {0.78, 0.62, 0.46, 0.26, 0.06};
    return a[std::clamp(tone, 0, 4)];
}

style hair_look(int tone, texture t = texture::strands) {
    style s;
    s.tex = t;
    s.albedo = hair_albedo(tone);
    s.contrast = 0.85;
    s.sheen = 0.35;
    // white hair still shows its strands; black keeps a glint between them
    s.floor = 0.22;
    s.ceiling = 0.92;
    return s;
}

style cloth(double albedo, double angle = 112, double period = 3.6) {
    style s;
    s.albedo = albedo;
    s.angle = angle;
    s.period = period;
    s.warp = 0.4;
    s.cross = 0.62;
    s.contrast = 0.95;
    s.sheen = 0.12;
    return s;
}

style linen(double angle = 8) {
    style s;
    s.albedo = 0.0;
    s.angle = angle;
    s.period = 3.0;
    s.warp = 0.4;
    s.cross = 0.85;
    s.contrast = 0.72;
    return s;
}

style fur_look(double albedo) {
    style s;
    s.tex = texture::fur;
    s.albedo = albedo;
    s.contrast = 0.8;
    return s;
}

blob ball(v3 c, v3 r, double k = 0.15, double yaw = 0, double pitch = 0, double roll = 0) {
    blob b;
    b.c = c;
    b.r = r;
    b.k = k;
    b.m = rotation(yaw, pitch, roll);
    return b;
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// A size as the portrait stresses it: a little more than life, as an
// engraver sharpens what sets a face apart at the size of a plate.
double stressed(double v, double k = 1.5) { return 1 + (v - 1) * k; }

// Where the hair begins on the head, by the angle round it (0 in front, pi
// behind): the forehead line, the temples, above the ear, the nape.
struct hairline {
    // Heights in head units. With these defaults the line lies at -0.62 in front, -0.42 at 0.9
    // radians, 0.02 at 1.5 and 0.7 from 2.3 on. Each stretch begins with the value the one before
    // ended on; a changed limit must keep that, or the hair gets a step.
    double front = -0.62, temple = 0.2, ear = 0.02, nape = 0.7;
    double at(double phi) const {
        const double a = std::fabs(phi);
        if (a < 0.9) return front + temple * smoothstep(0.25, 0.9, a);
        if (a < 1.5) return lerp(front + temple, ear, smoothstep(0.9, 1.5, a));
        return lerp(ear, nape, smoothstep(1.5, 2.3, a));
    }
};

// Strands are counted by functions that grow steadily across the visible
// surface: an angle round an axis through the head, or a place on the
// picture. One of the face's own width or height alone would peak where
// the head turns away and ring that place with closed lines.
double azimuth(const v3& l) { return std::atan2(l.x, l.z + 0.05); }
// The angle from the forehead over the crown to the nape.
double over_crown(const v3& l) { return std::atan2(l.z + 0.1, -(l.y + 0.2)); }

struct sitter {
    explicit sitter(const features& ff, int w, int h, double cx, double cy, double unit)
        : f(ff), sc(w, h, cx, cy, unit) {
        head.origin = {0, 0, 0};
        head.m = rotation(f.yaw, 0.05, f.tilt - f.yaw * 0.08);
        torso.origin = {0, 2.0, -0.55};
        torso.m = rotation(f.yaw * 0.35);
        fw = f.face_width * (f.female ? 0.95 : 1.0);
        fl = f.face_length * (f.female ? 0.94 : 1.0);
        jaw = f.jaw * (f.female ? 0.92 : 1.0);
        ex = 0.34 * fw * f.eye_spacing;
        // the nose: its root between the eyes, its tip, by its form
        const double n = f.nose * (f.female ? 0.9 : 1.0);
        tip_y = (0.53 + 0.2 * (n - 1)) * fl;
        tip_z = 0.97 + 0.14 * (n - 1);
        if (f.nose_kind == nose_form::snub) tip_y -= 0.05, tip_z -= 0.06;
        if (f.nose_kind == nose_form::hooked) tip_y += 0.03;
        mouth_y = std::max(tip_y + 0.24, 0.845 * fl);
        chin_y = 1.18 * fl;
    }
    features f;
    scene sc;
    frame head, torso;
    int skin = -1, neck = -1;
    std::vector<int> hair_groups;
    std::vector<int> beard_groups;
    double hair_t = 0;  // how far the hair stands off the skull
    double fw = 1, fl = 1, jaw = 1;
    double ex = 0.34;                 // the eyes' distance from the middle
    static constexpr double ey = 0.035;
    double tip_y = 0.54, tip_z = 0.98;  // the tip of the nose
    double mouth_y = 0.845, chin_y = 1.18;
    // The ridge of the nose from its root (t 0) to its tip (1): the form
    // bends it out (aquiline, hooked) or hollows it (snub).
    static constexpr double root_y = 0.03;
    double root_z() const { return 0.76 + 0.04 * (f.deep - 0.5); }
    double hump() const {
        switch (f.nose_kind) {
        case nose_form::aquiline: return 0.045;
        case nose_form::hooked: return 0.075;
        case nose_form::snub: return -0.055;
        default: return 0.0;
        }
    }
    v3 ridge(double t) const {
        return {0, root_y + (tip_y - root_y) * t,
                root_z() + (tip_z - root_z()) * t + hump() * std::sin(pi * std::min(1.0, t * 1.1))};
    }
    double ridge_width(double t) const { return (0.055 + 0.04 * t) * nose_wide(); }
    double tip_size() const { return f.nose_tip * (f.nose_kind == nose_form::bulbous ? 1.35 : 1.0); }
    double nose_wide() const {
        return stressed(f.nose_width) * (f.nose_kind == nose_form::broad ? 1.25 : 1.0) * (f.female ? 0.88 : 1.0);
    }
    int tone(int t) const { return std::clamp(t < 0 ? f.hair_tone : t, 0, 4); }

    point at(v3 l) const {
        const v3 w = head.to_world(l);
        return {sc.px(w.x), sc.py(w.y)};
    }
    // Whether a point of the face is seen, not hidden behind the head.
    bool visible(v3 l, double tolerance = 0.3) const {
        // Gives an answer only after render. The pixel must belong to the skin group, which rules
        // out points under hair, hat or beard; the depth test rejects points that have a nearer
        // part of the face, such as the nose, more than tolerance in front. Points off the picture
        // count as hidden.
        const v3 w = head.to_world(l);
        const int x = int(std::floor(sc.px(w.x))), y = int(std::floor(sc.py(w.y)));
        if (x < 0 || y < 0 || x >= sc.width() || y >= sc.height()) return false;
        const size_t i = size_t(y) * sc.width() + x;
        return sc.owner[i] == skin && sc.depth[i] <= w.z + tolerance;
    }
    point at_torso(v3 l) const {
        const v3 w = torso.to_world(l);
        return {sc.px(w.x), sc.py(w.y)};
    }
    int index_of(const group& g) const {
        for (size_t i = 0; i < sc.groups.size(); ++i)
            if (sc.groups[i].get() == &g) return int(i);
        return -1;
    }
};

// How many lines age has drawn across the forehead, and where.
int forehead_lines(const features& f) { return f.age > 0.75 ? 3 : f.age > 0.55 ? 2 : 0; }
double forehead_line_y(const features& f, int k) { return -0.42 - 0.1 * k - 0.06 * (f.forehead - 1); }

void build_head(sitter& s) {
    const features& f = s.f;
    const double fw = s.fw, fl = s.fl, jaw = s.jaw;
    const double dome = f.forehead - 1;
    group& g = s.sc.add(&s.head, skin_style(f));
    // the skull, taller and rounder over a high forehead
    g.blobs.push_back(ball({0, -0.2 - 0.12 * dome, -0.05 - 0.04 * dome}, {0.88 * fw, 1.0 + 0.14 * dome, 0.98}, 0));
    // the face from the cheekbones down, by the jaw's form
    const jaw_form jf = f.jaw_kind;
    // a square jaw keeps its width further down, a pointed one narrows early
    // The outline stays one smooth curve: the forms differ by the width and
    // the fall of the lower face, not by lumps added to its edge.
    const double lower = jf == jaw_form::pointed ? 0.9
                         : jf == jaw_form::heavy ? 1.1
                         : jf == jaw_form::round ? 1.04
                                                 : 1.0;
    const double drop = jf == jaw_form::square    ? 0.05
                        : jf == jaw_form::heavy   ? 0.04
                        : jf == jaw_form::pointed ? -0.03
                                                  : 0.0;
    g.blobs.push_back(ball({0, (0.42 + drop) * fl, 0.1}, {0.76 * fw * jaw * lower, (0.8 - drop) * fl, 0.8}, 0.4));
    if (jf == jaw_form::square)
        for (int side = -1; side <= 1; side += 2)  // the angles of the jaw, inside its outline
            g.blobs.push_back(ball({side * 0.46 * fw * jaw, 0.86 * fl, 0.0}, {0.22, 0.18, 0.42}, 0.35));
    if (jf == jaw_form::round || jf == jaw_form::heavy || f.cheeks > 0.3)
        for (int side = -1; side <= 1; side += 2)  // full lower cheeks
            g.blobs.push_back(ball({side * 0.36 * fw * jaw, 0.68 * fl, 0.36}, {0.28, 0.28, 0.36}, 0.35));
    // the chin: its size and how far it juts
    const double chin = f.chin * (f.female ? 0.85 : 1.0);
    const double chin_w = jf == jaw_form::square ? 0.36 : jf == jaw_form::pointed ? 0.22 : 0.3;
    g.blobs.push_back(ball({0, (1.0 + 0.04 * (chin - 1)) * fl, 0.46 + 0.12 * (chin - 1)},
                           {chin_w * jaw * chin, 0.22 * chin, 0.3}, 0.2));
    for (int side = -1; side <= 1; side += 2) {
        // cheekbones: higher and wider ones stand out under the eyes
        g.blobs.push_back(ball({side * (0.42 + 0.06 * f.cheekbones) * fw, 0.2 - 0.03 * f.cheekbones, 0.5},
                               {0.28, 0.2, 0.3}, 0.18));
        const double ear = f.ears;
        g.blobs.push_back(
            ball({side * 0.86 * fw, 0.17, -0.14}, {0.09 * ear, 0.23 * ear, 0.14}, 0.06, 0, 0, side * 0.12));
    }
    // the brow ridge, stronger over deep-set eyes
    g.blobs.push_back(ball({0, -0.16, 0.6 + 0.05 * (f.deep - 0.5)}, {0.6 * fw, 0.16, 0.3}, 0.2));

    // The nose, laid along its profile from the root to the tip: a row of
    // small ellipsoids whose line the form bends out (aquiline, hooked) or
    // hollows (snub), so that its outline shows against the far cheek.
    const double nw = s.nose_wide();
    const int steps = 7;
    for (int k = 0; k < steps; ++k) {
        const double t = (k + 0.5) / steps * 0.88;
        const v3 r = s.ridge(t);
        g.blobs.push_back(
            ball({0, r.y, r.z - 0.08}, {s.ridge_width(t), (s.tip_y - s.root_y) / steps * 0.9, 0.08}, 0.05));
    }
    const double tip = s.tip_size();
    const double tip_y = s.tip_y + (f.nose_kind == nose_form::hooked ? 0.02 : 0);
    // a snub tip tips up and shows its underside
    g.blobs.push_back(ball({0, tip_y, s.tip_z - 0.09 * tip}, {0.095 * nw * tip, 0.085 * tip, 0.09 * tip}, 0.08, 0,
                           f.nose_kind == nose_form::snub ? -0.5 : 0));
    // the wings beside the tip; a snub nose shows its nostrils from the front
    const double wing_y = s.tip_y + (f.nose_kind == nose_form::snub ? 0.02 : 0.05);
    for (int side = -1; side <= 1; side += 2)
        g.blobs.push_back(ball({side * 0.115 * nw, wing_y, s.tip_z - 0.16}, {0.075 * nw, 0.07, 0.075}, 0.06));

    // the lips
    const double up = f.upper_lip * (f.female ? 1.1 : 1.0), low = f.lower_lip * (f.female ? 1.1 : 1.0);
    const double mw = stressed(f.mouth, 1.6);
    g.blobs.push_back(ball({0, s.mouth_y - 0.055, 0.79 + 0.025 * (up - 1)}, {0.21 * mw, 0.055 * up, 0.1}, 0.06));
    g.blobs.push_back(ball({0, s.mouth_y + 0.05, 0.76 + 0.03 * (low - 1)}, {0.17 * mw, 0.065 * low, 0.1}, 0.06));
    for (int side = -1; side <= 1; side += 2) {
        const double ex = side * s.ex;
        g.bumps.push_back(bump(ex, 0.03, 0.21, 0.14, -0.05 - 0.09 * f.deep, 0.2));                 // eye socket
        g.bumps.push_back(
            bump(ex, 0.04, 0.13 * f.eye_size, 0.08 * f.eye_size, 0.02 + 0.06 * (1 - f.deep), 0.2));    // eyeball
        g.bumps.push_back(bump(side * 0.62 * fw, -0.3, 0.2, 0.25, -0.04, 0.0));                        // temple
        const double hollow = -0.015 - 0.025 * f.age - 0.025 * f.cheekbones + 0.06 * f.cheeks;
        g.bumps.push_back(bump(side * 0.42 * fw, 0.62, 0.2, 0.22, hollow, 0.2));                       // cheek
        g.bumps.push_back(bump(side * 0.52 * fw, 0.3, 0.2, 0.12, 0.045 * f.cheekbones, 0.2));         // cheekbone
        if (f.bags > 0.3 || f.age > 0.7)
            g.bumps.push_back(bump(ex, 0.17, 0.13, 0.05, 0.02 * std::max(f.bags, f.age - 0.5), 0.2));  // pouch
    }
    g.bumps.push_back(bump(0, -0.42 - 0.1 * dome, 0.5, 0.3 + 0.08 * dome, 0.03 + 0.03 * dome, 0.2));  // forehead
    g.bumps.push_back(bump(0, s.mouth_y + 0.135, 0.2, 0.06, -0.03, 0.2));  // under the lower lip
    if (f.cleft) g.bumps.push_back(bump(0, 1.04 * fl, 0.035, 0.07, -0.03, 0.2));
    for (int k = 0; k < forehead_lines(f); ++k)
        g.bumps.push_back(bump(0, forehead_line_y(f, k), 0.34, 0.03, -0.02, 0.2));
    // Shade that the relief alone gives too faintly at this size, laid as
    // an engraver lays it to model a face: the sockets, the flank of the nose
    // turned from the light and the shadow it throws on the lip, the upper
    // lip and the hollow under the lower, the hollows of cheeks and temples,
    // the folds of age and of a smile.
    {
        const double ex = s.ex, deep = f.deep, fl = s.fl;
        const double hollow = std::max(0.0, -f.cheeks) + 0.25 * f.age * (f.cheeks < 0.5 ? 1 : 0);
        const double full = std::max(0.0, f.cheeks);
        const double tip_y = s.tip_y, mouth_y = s.mouth_y, root_y = s.root_y;
        const double far = f.yaw >= 0 ? 1 : -1, up = f.upper_lip, low = f.lower_lip, bony = f.cheekbones;
        const double mw = 0.19 * stressed(f.mouth, 1.6), nw = s.nose_wide(), smile = f.set, age = f.age, bags = f.bags;
        const double eye = f.eye_size, lids = f.lids;
        auto blot = [](double x, double y, double cx, double cy, double rx, double ry) {
            const double q = ((x - cx) / rx) * ((x - cx) / rx) + ((y - cy) / ry) * ((y - cy) / ry);
            return q >= 1 ? 0.0 : (1 - q) * (1 - q);
        };
        g.darken = [=](const v3& l) {
            if (l.z < 0.1) return 0.0;
            double d = 0;
            for (int side = -1; side <= 1; side += 2) {
                const double sx = side * ex;
                // under the brow, above the lid: the socket
                d += (0.05 + 0.75 * deep + 0.2 * lids) * blot(l.x, l.y, sx * 1.02, -0.035, 0.19 * eye, 0.085);
                // at the inner corner beside the nose
                d += (0.15 + 0.4 * deep) * blot(l.x, l.y, side * (ex - 0.16), 0.04, 0.075, 0.1);
                // pouches under the eyes
                d += (0.45 * bags + 0.25 * std::max(0.0, age - 0.5)) * blot(l.x, l.y, sx, 0.15, 0.14, 0.045);
                // below the cheekbone; a full cheek stays in the light
                d += (0.4 * hollow + 0.1 * bony - 0.25 * full) *
                     blot(l.x, l.y, side * 0.5 * (1 + 0.1 * bony), 0.6, 0.28, 0.3);
                // the temple
                d += 0.3 * hollow * blot(l.x, l.y, side * 0.66, -0.22, 0.18, 0.24);
                // the fold from the nose's wing past the corner of the mouth,
                // deeper with age and with a smile
                const double fold = 0.12 + 0.55 * age + 0.35 * std::max(0.0, smile) + 0.2 * hollow;
                for (int k = 0; k < 5; ++k) {
                    const double t = k / 4.0;
                    const double fx = side * (0.17 + 0.05 * nw + 0.09 * t + 0.03 * full * t);
                    const double fy = tip_y + 0.03 + (mouth_y + 0.08 - tip_y) * t;
                    d += fold * (1 - 0.4 * t) * blot(l.x, l.y, fx, fy, 0.035, 0.07);
                }
            }
            // the flank of the nose away from the light, from the root to the wing
            for (int k = 0; k < 6; ++k) {
                const double t = 0.15 + 0.8 * k / 5.0;
                const double y = root_y + (tip_y - root_y) * t;
                d += 0.6 * blot(l.x, l.y, far * (0.05 + 0.05 * t) * nw, y, 0.05 * nw, 0.06);
            }
            // the shadow under the nose, thrown away from the light
            d += 0.7 * blot(l.x, l.y, far * 0.05, tip_y + 0.1, 0.11 * nw, 0.045);
            // the upper lip, turned down from the light, and the hollow under the lower
            d += (0.2 + 0.35 * up) * blot(l.x, l.y, 0, mouth_y - 0.04 * up, mw * 1.05, 0.035 * up + 0.01);
            d += (0.25 + 0.35 * low) * blot(l.x, l.y, 0, mouth_y + 0.1 + 0.04 * low, mw * 0.7, 0.03 + 0.01 * low);
            // the chin's own shadow under a jutting chin
            d += 0.25 * blot(l.x, l.y, far * 0.05, 1.12 * fl, 0.22, 0.06);
            // shade, never a blot of cross-hatching of its own
            return std::min(d, 0.5);
        };
    }
    s.skin = s.index_of(g);
    // The neck apart from the head, so that the jaw stands out against it
    // and casts its shadow down the throat.
    group& nk = s.sc.add(&s.head, skin_style(f));
    const double thick = (f.female ? 0.82 : 1.0) * (jf == jaw_form::heavy ? 1.12 : 1.0) * (0.92 + 0.08 * fw);
    nk.blobs.push_back(ball({0, 1.3, -0.14}, {0.52 * thick, 0.8, 0.5}, 0));
    if (jf == jaw_form::heavy)  // the fold of a double chin
        nk.blobs.push_back(ball({0, 1.24 * fl, 0.22}, {0.4 * fw, 0.2, 0.38}, 0.2));
    nk.bias = -0.04;
    const double chin_y = s.chin_y;
    nk.darken = [chin_y](const v3& l) {
        const double below = l.y - (chin_y - 0.25 * l.x * l.x);
        return below < 0 ? 0.45 : 0.45 * std::max(0.0, 1 - below / 0.3);
    };
    s.neck = s.index_of(nk);
}

// Eyes, brows, mouth, nostrils and the lines of age, engraved over the
// modelled face. Each is left out where the turn of the head hides it.
std::vector<point> trace(const sitter& s, int steps, const std::function<v3(double)>& at) {
    std::vector<point> pts;
    for (int k = 0; k <= steps; ++k) pts.push_back(s.at(at(double(k) / steps)));
    return pts;
}

// A line of even width through the points.
void engrave(pen& p, const std::vector<point>& pts, double r, double strength = 1) {
    for (size_t k = 0; k + 1 < pts.size(); ++k)
        p.stroke(pts[k].x, pts[k].y, pts[k + 1].x, pts[k + 1].y, r, r, strength);
}

void draw_eye(sitter& s, pen& p, int side) {
    const features& f = s.f;
    const double u = s.sc.unit();
    const double ex = side * s.ex, ey = s.ey, ez = 0.68 + 0.04 * (0.5 - f.deep);
    const double size = stressed(f.eye_size, 1.6);
    const double hw = 0.165 * size;
    // the lids never open so far that the iris stands free in the white
    const double hh = std::min(0.08,
                               (f.female ? 0.072 : 0.062) * size * stressed(f.eye_open, 1.4) * (1.1 - 0.2 * f.deep));
    // t runs from the inner corner (0) to the outer (1); a slant lifts or
    // drops the outer corner
    auto lid = [&](double t, double h) {
        const double x = ex + side * (-hw + 2 * hw * t);
        const double slant = -f.eye_slant * 0.035 * (t - 0.3);
        return v3{x, ey + h + slant, ez - 0.8 * (x - ex) * (x - ex)};
    };
    // a heavy lid comes down over the top of the eye
    const double drop = f.lids * 0.4;
    const auto upper_h = [&](double t) { return -hh * (1 - drop) * std::pow(std::sin(pi * t), 0.8); };
    const auto lower_h = [&](double t) { return hh * 0.75 * std::sin(pi * t) * (1 + 0.2 * (1 - f.deep)); };
    const std::vector<point> upper = trace(s, 16, [&](double t) { return lid(t, upper_h(t)); });
    const std::vector<point> lower = trace(s, 16, [&](double t) { return lid(t, lower_h(t)); });
    std::vector<point> almond = upper;
    almond.insert(almond.end(), lower.rbegin(), lower.rend());
    // the iris, looking a little towards where the head turns, or away
    const double look = (f.yaw > 0 ? 1 : -1) * (0.03 + 0.04 * f.gaze);
    const point ic = s.at({ex + look, ey + 0.004, ez + 0.05});
    const double ir = 0.074 * u * stressed(f.eye_size, 1.3);
    const double squeeze = std::max(0.55, std::cos(f.yaw + side * 0.35));
    for (int yy = int(ic.y - ir - 2); yy <= int(ic.y + ir + 2); ++yy)
        for (int xx = int(ic.x - ir - 2); xx <= int(ic.x + ir + 2); ++xx) {
            if (!inside(almond, xx + 0.5, yy + 0.5)) continue;
            const double dx = (xx + 0.5 - ic.x) / (ir * squeeze), dy = (yy + 0.5 - ic.y) / ir;
            const double q = std::sqrt(dx * dx + dy * dy);
            if (q < 1.1) p.dab(xx + 0.5, yy + 0.5, 0.5, q < 0.8 ? 1.0 : clamp01((1.1 - q) * 4));
        }
    p.erase(ic.x - ir * 0.35, ic.y - ir * 0.35, 0.8);
    // the upper lid, heavy in the middle; lashes make it heavier on women
    const double lash = (f.female ? 0.25 : 0.0) + 0.2 * f.lids;
    for (size_t k = 0; k + 1 < upper.size(); ++k) {
        const double t0 = double(k) / (upper.size() - 1), t1 = double(k + 1) / (upper.size() - 1);
        p.stroke(upper[k].x, upper[k].y, upper[k + 1].x, upper[k + 1].y, 0.55 + lash + 0.65 * std::sin(pi * t0),
                 0.55 + lash + 0.65 * std::sin(pi * t1));
    }
    p.curve(lower, 0.25, 0.45 + 0.2 * (1 - f.deep), 0.45 + 0.35 * (1 - f.deep));
    if (f.female)  // lashes at the outer corner
        for (int k = 0; k < 3; ++k) {
            const double t = 0.72 + 0.1 * k;
            const point a = s.at(lid(t, upper_h(t)));
            const point b = s.at(lid(t + 0.06, upper_h(t) - 0.035 - 0.01 * k));
            p.stroke(a.x, a.y, b.x, b.y, 0.4, 0.2, 0.9);
        }
    // the fold of the upper lid: close over a heavy lid, higher and
    // shaded over a deep-set eye
    const double fold = hh * (1 - drop) + 0.03 + 0.03 * f.deep - 0.02 * f.lids;
    p.curve(trace(s, 10, [&](double t) { return lid(0.05 + 0.9 * t, -fold - 0.025 * std::sin(pi * t)); }), 0.2,
            0.45 + 0.25 * f.lids + 0.15 * f.deep, 0.55 + 0.4 * std::max(f.lids, f.deep - 0.4));
    // pouches under the eyes, with age or by nature
    const double pouch = std::max(f.bags, (f.age - 0.35) * 1.1);
    if (pouch > 0.05)
        p.curve(
            trace(s, 8,
                  [&](double t) { return lid(0.12 + 0.8 * t, hh + 0.05 + 0.03 * std::sin(pi * t) + 0.02 * f.bags); }),
            0.15, 0.35 + 0.15 * f.bags, std::min(1.0, pouch));
    if (f.age > 0.55)
        for (int k = -1; k <= 1; ++k) {
            const point a = s.at({ex + side * hw * 1.15, ey + 0.01 * k, ez - 0.08});
            const point b = s.at({ex + side * hw * 1.6, ey + 0.05 * k - 0.01, ez - 0.18});
            p.stroke(a.x, a.y, b.x, b.y, 0.35, 0.15, std::min(1.0, (f.age - 0.5) * 1.6));
        }
}

void draw_brow(sitter& s, pen& p, int side) {
    const features& f = s.f;
    const double ex = side * s.ex, ey = s.ey, ez = 0.7;
    const int tone = std::min(s.tone(f.brow_tone), 3);
    // grey brows are drawn in lighter strokes, dark ones in full ink
    const double ink = std::min(1.0, 0.55 + 0.5 * hair_albedo(tone) + 0.25 * f.brow);
    const double rise = 0.012 + 0.065 * f.arch;  // the arch's height
    const double above = 0.15 * f.brow_height;
    const double band = (f.female ? 0.01 : 0.022) + (f.female ? 0.02 : 0.045) * f.brow;  // its depth at the head
    const int hairs = 16 + int(12 * f.brow) + int(10 * f.bushy);
    rng rnd(f.seed * 31u + uint32_t(side + 2));
    for (int k = 0; k < hairs; ++k) {
        const double t = (k + rnd.uniform()) / hairs;  // 0 at the nose
        const double x = ex - side * 0.19 + side * 0.43 * t;
        // heavy brows sit low and draw together over the nose; a frown
        // pulls the inner ends down, worry lifts them
        const double mid = ey - above + 0.02 * f.brow - rise * std::sin(pi * std::min(1.0, t * 1.1)) -
                           f.brow_slope * 0.05 * (1 - t) * (1 - t);
        const double depth = band * (1.1 - 0.7 * t);  // the brow thins towards its tail
        const double y = mid + depth * rnd.range(-0.5, 0.5);
        // each hair slants out and up from the nose; shaggy ones are longer and stray
        const double len = 0.04 + 0.045 * f.bushy * rnd.uniform();
        const double lift = 0.012 + 0.03 * f.bushy * rnd.range(-0.3, 1.0);
        const point a = s.at({x, y + depth * 0.3, ez});
        const point b = s.at({x + side * len, y - lift, ez});
        const double thick = (f.female ? 0.3 : 0.38) + 0.25 * f.brow;
        p.stroke(a.x, a.y, b.x, b.y, thick, thick * 0.6, ink);
    }
}

// The nose drawn as an engraver draws it turned away: a line down its far
// flank from below the brow, round the tip and back into the wing. In a
// three-quarter view the ridge shows its form in that line: the hump of an
// aquiline nose, the hollow and the lifted tip of a snub one.
void draw_nose_line(sitter& s, pen& p) {
    const features& f = s.f;
    const double far = f.yaw >= 0 ? 1 : -1;
    std::vector<point> flank;
    for (int k = 0; k <= 12; ++k) {
        const double t = 0.18 + 0.8 * k / 12.0;
        const v3 r = s.ridge(t);
        flank.push_back(s.at({far * s.ridge_width(t) * 0.85, r.y, r.z - 0.025}));
    }
    for (size_t k = 0; k + 1 < flank.size(); ++k) {
        const double t = double(k) / (flank.size() - 1);
        p.stroke(flank[k].x, flank[k].y, flank[k + 1].x, flank[k + 1].y, 0.35 + 0.35 * t, 0.35 + 0.35 * t,
                 0.8 + 0.2 * t);
    }
    // round the tip and under it to the wing
    const double tip = s.tip_size(), nw = s.nose_wide();
    const double up = f.nose_kind == nose_form::snub ? 0.5 : 0.0;
    const v3 c{0, s.tip_y + (f.nose_kind == nose_form::hooked ? 0.02 : 0), s.tip_z - 0.09 * tip};
    const double rr = 0.09 * tip;
    engrave(p, trace(s, 10, [&](double t) {
                const double a = -0.3 + (1.9 - up) * t;  // from the far side of the tip down under it
                return v3{far * 0.095 * nw * tip * std::cos(a) * 0.9, c.y + rr * std::sin(a) * 0.95, c.z + rr * 0.55};
            }),
            0.55, 1.0);
}

void draw_face(sitter& s, ink_layer& out) {
    const features& f = s.f;
    pen p(out, s.sc);
    p.only({s.skin});
    draw_nose_line(s, p);
    const double u = s.sc.unit();
    const double fl = s.fl;
    const double nw = s.nose_wide();
    const bool snub = f.nose_kind == nose_form::snub;
    for (int side = -1; side <= 1; side += 2) {
        if (s.visible({side * s.ex, s.ey, 0.68})) draw_eye(s, p, side);
        if (s.visible({side * s.ex, -0.12, 0.7})) draw_brow(s, p, side);
        // the nostril and the wing of the nose; the nostrils of a snub nose
        // open towards the viewer
        const v3 nostril{side * 0.07 * nw, s.tip_y + (snub ? 0.05 : 0.075), s.tip_z - 0.08};
        if (s.visible(nostril)) {
            const point nl = s.at(nostril);
            const double open = snub ? 1.5 : 1.0;
            p.fill(nl.x, nl.y, 0.05 * u * nw * std::max(0.5, std::cos(f.yaw + side * 0.6)), 0.024 * u * open,
                   f.female ? 0.7 : 0.95);
            p.curve(trace(s, 8, [&](double t) {
                        const double a = pi * (0.15 + 0.9 * t);
                        return v3{side * (0.1 * nw + 0.085 * std::sin(a)), s.tip_y + 0.04 - 0.08 * std::cos(a),
                                  s.tip_z - 0.14};
                    }),
                    0.25, 0.55, 0.75);
        }
        // the fold from nose to mouth deepens with age, and with a smile
        const double fold = (f.female ? 0.2 : 0.35) + 0.35 * f.age + 0.2 * std::max(0.0, f.set);
        if (f.age > 0.2 || f.set > 0.3)
            if (s.visible({side * 0.26, 0.72 * fl, 0.78}))
                p.curve(trace(
                            s, 10,
                            [&](double t) {
                    return v3{side * (0.19 + 0.04 * nw + 0.1 * t + 0.04 * std::sin(pi * t) + 0.04 * f.cheeks * t),
                              s.tip_y + 0.02 + (s.mouth_y + 0.1 - s.tip_y) * t, 0.84 - 0.1 * t};
                            }),
                        0.2, fold, std::min(1.0, fold + 0.2));
        const v3 ear{side * (0.86 * s.fw + 0.07), 0.17, -0.12};
        if (s.visible(ear))
            p.curve(trace(s, 10, [&](double t) {
                        const double a = -pi * 0.4 + pi * 1.2 * t;
                        return v3{ear.x, 0.17 - 0.15 * f.ears * std::cos(a), -0.12 + 0.05 * std::sin(a)};
                    }),
                    0.2, 0.5, 0.7);
    }
    // mouth: its width, the set of its corners and the fullness of the lips
    const double mw = (f.female ? 0.16 : 0.19) * stressed(f.mouth, 1.6);
    const double up = f.upper_lip * (f.female ? 1.1 : 1.0), low = f.lower_lip * (f.female ? 1.1 : 1.0);
    auto mouth_y = [&](double t) {
        const double edge = 1 - std::sin(pi * t);  // 0 in the middle, 1 at the corners
        return s.mouth_y - 0.008 * std::sin(pi * t) - f.set * 0.035 * edge;
    };
    const bool covered = f.moustache_kind == moustache::walrus;
    p.curve(trace(s, 16, [&](double t) {
                const double x = -mw + 2 * mw * t;
                return v3{x, mouth_y(t), 0.84 - 0.9 * x * x};
            }),
            0.35, 0.5 + 0.2 * std::min(1.4, up) + 0.15 * std::min(1.4, low), covered ? 0.6 : 1.0);
    for (int side = -1; side <= 1; side += 2) {
        const v3 corner{side * (mw + 0.015), mouth_y(side < 0 ? 0.0 : 1.0) - 0.01, 0.8 - 0.9 * mw * mw};
        if (s.visible(corner)) {
            const point c = s.at(corner);
            p.dab(c.x, c.y, 0.7, 0.8);
            // a stern mouth has a short crease down from each corner, a
            // smiling one a dimple beside it
            if (f.set < -0.3) {
                const point e = s.at({corner.x + side * 0.02, corner.y + 0.09, corner.z - 0.03});
                p.stroke(c.x, c.y, e.x, e.y, 0.35, 0.15, std::min(1.0, -f.set));
            } else if (f.set > 0.3) {
                const point e = s.at({corner.x + side * 0.035, corner.y - 0.03, corner.z - 0.03});
                p.stroke(c.x, c.y, e.x, e.y, 0.3, 0.15, f.set * 0.8);
            }
        }
    }
    const bool bearded = f.beard_kind == beard::full || f.beard_kind == beard::long_full ||
                         f.beard_kind == beard::short_full || f.beard_kind == beard::long_pointed;
    // the upper lip's edge when it is full; the shade under the lower lip
    if (up > 1.05 && f.moustache_kind == moustache::none)
        p.curve(trace(s, 12, [&](double t) {
                    const double x = -mw * 0.85 + 1.7 * mw * t;
                    return v3{x, s.mouth_y - 0.05 * up - 0.012 * std::cos(pi * 2 * t) * (f.female ? 1 : 0.5),
                              0.86 - 0.9 * x * x};
                }),
                0.15, 0.3 + 0.2 * (up - 1), 0.5);
    if (!bearded)
        p.curve(trace(s, 10, [&](double t) {
                    const double x = -mw * 0.65 + 1.3 * mw * t;
                    return v3{x, s.mouth_y + 0.05 + 0.055 * low + 0.012 * std::sin(pi * t), 0.8 - 0.9 * x * x};
                }),
                0.15, 0.3 + 0.35 * std::max(0.0, low - 0.7), 0.5 + 0.3 * std::max(0.0, low - 1));
    // the dimple under the lower lip, and a cleft chin
    if (!bearded) {
        p.curve(trace(
                    s, 8,
                    [&](double t) {
            return v3{-0.08 + 0.16 * t, s.mouth_y + 0.12 + 0.06 * low + 0.01 * std::sin(pi * t), 0.76};
                    }),
                0.15, 0.45, 0.6);
        if (f.cleft)
            p.curve(trace(
                        s, 6,
                        [&](double t) {
                return v3{0.005 * std::sin(pi * t), (1.0 + 0.09 * t) * fl, 0.74};
                        }),
                    0.2, 0.45, 0.8);
        if (f.jaw_kind == jaw_form::heavy)  // the fold under the chin
            p.curve(trace(s, 10, [&](double t) {
                        const double x = -0.3 + 0.6 * t;
                        return v3{x, s.chin_y + 0.02 - 0.06 * std::cos(pi * (t - 0.5)), 0.5 - 0.4 * x * x};
                    }),
                    0.2, 0.5, 0.8);
    }
    // the upright lines of a frown between the brows
    if (f.brow_slope < -0.25 || (f.age > 0.6 && f.brow > 0.6))
        for (int side = -1; side <= 1; side += 2)
            engrave(p,
                    trace(
                        s, 5,
                        [&](double t) {
                return v3{side * (0.045 + 0.01 * t), -0.06 - 0.12 * t, 0.8};
                        }),
                    0.3, 0.85);
}

// ---------------------------------------------------------------------------
// Hair.

// A cap of hair over the skull, thickness t, kept inside the hair line.
group& hair_cap(sitter& s, double t, hairline hl, style st) {
    group& g = s.sc.add(&s.head, st);
    g.blobs.push_back(ball({0, -0.22, -0.07}, {0.88 * s.fw + t, 1.0 + t, 0.98 + t}, 0));
    s.hair_t = std::max(s.hair_t, t);
    // locks: a lumpy surface, and a ragged edge where the hair meets the skin
    const uint32_t seed = s.f.seed;
    g.bumps.push_back([t, seed](const v3& l) {
        return t * 0.7 * (value_noise(azimuth(l) * 4 + 10, l.y * 5, seed + 3) - 0.5);
    });
    g.keep = [hl, seed](const v3& l) {
        const double phi = azimuth(l);
        return l.y < hl.at(phi) + 0.06 * (value_noise(phi * 9, 1.5, seed + 5) - 0.5);
    };
    // strands run from the forehead over the crown: along the meridians
    g.across = [](const v3& l) { return azimuth(l); };
    g.strands = 15;
    g.bias = 0.02;
    g.meet = 0.3;
    g.rim = 0.6;
    s.hair_groups.push_back(s.index_of(g));
    return g;
}

void add_curls(group& g, const std::vector<v3>& at, double r, double k = 0.03) {
    for (const v3& c : at) g.blobs.push_back(ball(c, {r, r * 0.9, r * 0.8}, k));
}

void build_hair(sitter& s) {
    const features& f = s.f;
    const int tone = f.hair_tone;
    rng rnd(f.seed * 7919u + 13);
    const bool hidden_top = f.hat_kind == hat::cap_ears || f.hat_kind == hat::hood || f.hat_kind == hat::fur_cap;
    switch (f.hair_kind) {
    case hair::hidden:
        break;
    case hair::curly:
    case hair::classical: {
        hairline hl;
        hl.front = f.hair_kind == hair::curly ? -0.6 : -0.55;
        hl.ear = f.hair_kind == hair::classical ? 0.25 : 0.05;
        hl.nape = 0.85;
        group& g = s.sc.add(&s.head, hair_look(tone, texture::curls));
        std::vector<v3> pts;
        for (int row = 0; row < 5; ++row)
            for (int k = 0; k < 14; ++k) {
                const double a = -pi * 0.95 + 2 * pi * 0.95 * k / 13 + row * 0.2;
                const double y = -1.02 + row * 0.28;
                const double rr = std::sqrt(std::max(0.05, 1 - (y + 0.22) * (y + 0.22) / 1.1));
                pts.push_back(
                    {std::sin(a) * 0.9 * s.fw * rr, y + rnd.range(-0.04, 0.04), std::cos(a) * 0.92 * rr - 0.07});
            }
        add_curls(g, pts, f.hair_kind == hair::curly ? 0.16 : 0.19);
        g.keep = [hl](const v3& l) { return l.y < hl.at(azimuth(l)) + 0.05; };
        g.bias = 0.02;
        s.hair_groups.push_back(s.index_of(g));
        break;
    }
    case hair::roman: {
        hairline hl;
        hl.front = -0.58;
        hl.temple = 0.1;
        group& g = hair_cap(s, 0.08, hl, hair_look(tone));
        // combed forward into a fringe of locks over the brow
        g.keep = [hl](const v3& l) {
            const double phi = azimuth(l);
            const double lock = std::fabs(phi) < 1.0 ? 0.07 * std::fabs(std::sin(phi * 11)) : 0;
            return l.y < hl.at(phi) + lock;
        };
        g.across = [](const v3& l) { return azimuth(l) + 0.03 * std::sin(l.y * 7); };
        g.strands = 14;
        break;
    }
    case hair::tonsure: {
        hairline hl;
        hl.front = -0.6;
        hl.ear = 0.0;
        group& g = hair_cap(s, 0.07, hl, hair_look(tone));
        g.keep = [hl](const v3& l) { return l.y < hl.at(azimuth(l)) && l.y > -0.8 - 0.1 * std::max(0.0, -l.z); };
        g.across = [](const v3& l) { return azimuth(l); };
        g.strands = 17;
        break;
    }
    case hair::bob: {
        hairline hl;
        hl.front = -0.52;
        hl.temple = 0.05;
        hl.ear = 0.45;
        hl.nape = 0.6;
        group& g = hair_cap(s, 0.12, hl, hair_look(tone));
        g.blobs.push_back(ball({0, 0.0, -0.15}, {0.98 * s.fw, 0.62, 0.95}, 0.25));
        g.across = [](const v3& l) { return azimuth(l) * 0.9 + 0.1 * std::sin(l.y * 5); };
        g.strands = 17;
        break;
    }
    case hair::long_straight:
    case hair::long_back:
    case hair::tied:
    case hair::swept:
    case hair::side_part:
    case hair::cropped:
    case hair::unruly:
    case hair::receding:
    case hair::bald_fringe: {
        hairline hl;
        double t = 0.08;
        switch (f.hair_kind) {
        case hair::cropped: t = 0.035, hl.front = -0.66, hl.ear = -0.05, hl.nape = 0.45; break;
        case hair::receding: t = 0.06, hl.front = -0.92, hl.temple = 0.3; break;
        case hair::bald_fringe: t = 0.07, hl.front = -0.6, hl.ear = 0.05; break;
        case hair::unruly: t = 0.16, hl.front = -0.6, hl.ear = 0.15; break;
        case hair::long_straight: t = 0.1, hl.front = -0.66, hl.ear = 0.6, hl.nape = 1.2; break;
        case hair::long_back: t = 0.12, hl.front = -0.7, hl.ear = 0.45, hl.nape = 1.0; break;
        case hair::tied: t = 0.07, hl.front = -0.68, hl.ear = 0.0; break;
        default: break;
        }
        if (hidden_top) hl.front = -0.45;
        group& g = hair_cap(s, t, hl, hair_look(tone));
        if (f.hair_kind == hair::bald_fringe) {
            g.keep = [hl](const v3& l) {
                return l.y < hl.at(azimuth(l)) && std::fabs(azimuth(l)) > 1.2 && l.y > -0.75;
            };
            g.across = [](const v3& l) { return l.y * 1.4 + 0.2 * std::sin(azimuth(l) * 4); };
        } else if (f.hair_kind == hair::side_part) {
            // parted on the far side: strands swept across the crown from the parting
            const double part = f.yaw >= 0 ? 0.45 : -0.45;
            const double lean = part > 0 ? 0.25 : -0.25;
            g.across = [lean](const v3& l) { return over_crown(l) + lean * azimuth(l); };
            g.strands = 16;
        } else if (f.hair_kind == hair::unruly) {
            for (int k = 0; k < 26; ++k) {
                const double a = -pi * 0.75 + 1.5 * pi * rnd.uniform();
                const double y = -1.0 + 0.7 * rnd.uniform() * std::fabs(std::sin(a)) + rnd.range(-0.05, 0.05);
                const double rr = std::sqrt(std::max(0.1, 1 - (y + 0.22) * (y + 0.22)));
                g.blobs.push_back(ball({std::sin(a) * 0.86 * s.fw * rr, y, std::cos(a) * 0.84 * rr - 0.1},
                                       {0.2, 0.15, 0.2}, 0.06, a, 0, rnd.range(-0.6, 0.6)));
            }
            g.across = [](const v3& l) { return azimuth(l) + 0.1 * std::sin(l.y * 5 + azimuth(l) * 3); };
        } else if (f.hair_kind == hair::receding) {
            g.across = [](const v3& l) { return azimuth(l) * 0.8 + l.y * 0.2; };
        }
        if (f.hair_kind == hair::long_straight || f.hair_kind == hair::long_back) {
            // the fall of hair behind the ears and onto the shoulders
            const double len = f.hair_kind == hair::long_straight ? 1.0 : 0.65;
            for (int side = -1; side <= 1; side += 2)
                g.blobs.push_back(
                    ball({side * 0.72 * s.fw, 0.5 + len * 0.3, -0.16}, {0.38, 0.62 + len * 0.45, 0.58}, 0.3));
            g.blobs.push_back(ball({0, 0.4 + len * 0.3, -0.42}, {0.98, 0.72 + len * 0.45, 0.58}, 0.3));
            const double fw = s.fw;
            const uint32_t seed = f.seed;
            // locks curling at the ends
            for (int side = -1; side <= 1; side += 2)
                for (int k = 0; k < 4; ++k)
                    g.blobs.push_back(ball({side * (0.72 + 0.14 * k) * s.fw, 0.75 + len * 0.55 + rnd.range(-0.08, 0.08),
                                            -0.05 - 0.1 * k},
                                           {0.15, 0.2, 0.18}, 0.12));
            g.keep = [hl, fw, seed](const v3& l) {
                const double phi = azimuth(l);
                if (l.y < hl.at(phi) + 0.06 * (value_noise(phi * 9, 1.5, seed + 5) - 0.5)) return true;
                // beside the face, never over it; the inner edge waves and
                // draws away from the jaw as the hair falls
                const double edge = 0.7 * fw + 0.05 * std::sin(l.y * 9 + seed % 7) + 0.12 * std::max(0.0, l.y - 0.3);
                return std::fabs(l.x) > edge || l.z < -0.15;
            };
            // over the head along it, then straight down the picture as it falls
            g.across = [fr = &s.head](const v3& l) {
                const double m = smoothstep(-0.4, 0.3, l.y);
                return azimuth(l) * (1 - m) + fr->to_world(l).x * 1.1 * m;
            };
            g.bias = 0.15;
        }
        break;
    }
    case hair::periwig:
    case hair::bag_wig: {
        const bool full = f.hair_kind == hair::periwig;
        hairline hl;
        hl.front = full ? -0.66 : -0.68;
        hl.temple = 0.12;
        hl.ear = full ? 0.6 : 0.1;
        hl.nape = 1.0;
        group& top = hair_cap(s, full ? 0.18 : 0.09, hl, hair_look(tone));
        if (full) {
            top.blobs.push_back(ball({-0.28, -1.0, 0.1}, {0.5, 0.32, 0.6}, 0.2));
            top.blobs.push_back(ball({0.28, -1.0, 0.1}, {0.5, 0.32, 0.6}, 0.2));
            top.across = [fr = &s.head](const v3& l) {
                const double m = smoothstep(-0.5, 0.1, l.y);
                return azimuth(l) * 1.2 * (1 - m) + fr->to_world(l).x * 1.2 * m;
            };
        } else {
            top.across = [](const v3& l) { return azimuth(l) * 1.1; };
        }
        group& c = s.sc.add(&s.head, hair_look(tone, texture::curls));
        std::vector<v3> pts;
        if (full) {
            // the wig's mass falls beside the face onto the shoulders, curled all over
            for (int side = -1; side <= 1; side += 2)
                top.blobs.push_back(ball({side * 0.98 * s.fw, 0.55, -0.2}, {0.42, 1.05, 0.55}, 0.3));
            const double fw = s.fw;
            top.keep = [hl, fw](const v3& l) {
                return l.y < hl.at(azimuth(l)) || std::fabs(l.x) > 0.74 * fw || l.z < -0.1;
            };
            for (int side = -1; side <= 1; side += 2)
                for (int k = 0; k < 17; ++k) {
                    const double y = -0.6 + k * 0.13 + rnd.range(-0.04, 0.04);
                    const double x = side * (0.86 * s.fw + 0.16 + 0.22 * (k % 3) * 0.5 + 0.04 * y) +
                                     rnd.range(-0.05, 0.05);
                    pts.push_back({x, y, 0.2 - 0.08 * (k % 3) - 0.05 * std::max(0.0, y)});
                }
        } else {
            // two rolls above each ear, running back along the side of the head
            for (int side = -1; side <= 1; side += 2)
                for (int row = 0; row < 2; ++row)
                    pts.push_back({side * (0.88 * s.fw + 0.07), -0.16 + row * 0.25, -0.14});
        }
        for (const v3& p : pts)
            c.blobs.push_back(full ? ball(p, {0.17 + rnd.range(0.0, 0.05), 0.14, 0.16}, 0.04)
                                   : ball(p, {0.14, 0.12, 0.32}, 0.02));
        c.bias = 0.45;
        s.hair_groups.push_back(s.index_of(c));
        break;
    }
    case hair::empire_curls:
    case hair::bun:
    case hair::updo: {
        // parted in the middle, drawn back in waves over the ears
        hairline hl;
        hl.front = -0.6;
        hl.temple = 0.1;
        // piled hair is drawn up clear of the ears; the others come down over them
        const bool up = f.hair_kind == hair::updo;
        hl.ear = up ? -0.12 : 0.3;
        hl.nape = up ? 0.2 : 0.6;
        group& g = hair_cap(s, 0.11, hl, hair_look(tone));
        const double fw = s.fw;
        if (!up)
            for (int side = -1; side <= 1; side += 2)
                g.blobs.push_back(ball({side * 0.8 * fw, -0.1, -0.08}, {0.3, 0.42, 0.62}, 0.3));
        const uint32_t seed = f.seed;
        g.keep = [hl, fw, seed, up](const v3& l) {
            const double phi = azimuth(l);
            if (l.y < hl.at(phi) + 0.04 * (value_noise(phi * 9, 1.5, seed + 5) - 0.5)) return true;
            return !up && std::fabs(l.x) > 0.72 * fw && l.y < 0.32;
        };
        // drawn back from a parting in the middle: over the crown and down
        // towards the ears, in waves; piled hair is drawn up instead
        if (f.hair_kind == hair::updo)
            g.across = [](const v3& l) { return azimuth(l) + 0.04 * std::sin(l.y * 9); };
        else
            g.across = [](const v3& l) { return over_crown(l) * (l.x < 0 ? -1 : 1) + 0.05 * std::sin(azimuth(l) * 8); };
        g.strands = 14;
        if (f.hair_kind == hair::updo) {
            // a full mass swept up from the brow, puffed out over the temples
            g.blobs.push_back(ball({0, -1.06, 0.18}, {0.86, 0.46, 0.76}, 0.3));
            for (int side = -1; side <= 1; side += 2)
                g.blobs.push_back(ball({side * 0.64, -0.78, 0.22}, {0.4, 0.42, 0.52}, 0.25));
        }
        if (f.hair_kind == hair::bun) g.blobs.push_back(ball({0, -1.1, -0.35}, {0.42, 0.34, 0.38}, 0.25));
        if (f.hair_kind == hair::empire_curls) {
            // a knot high at the back, and clusters of curls at the temples
            g.blobs.push_back(ball({0, -1.18, -0.25}, {0.42, 0.3, 0.4}, 0.25));
            group& c = s.sc.add(&s.head, hair_look(tone, texture::curls));
            std::vector<v3> pts;
            for (int side = -1; side <= 1; side += 2)
                for (int k = 0; k < 5; ++k) {
                    const double a = 0.75 + 0.22 * k + rnd.range(-0.05, 0.05);
                    pts.push_back({side * std::sin(a) * 0.84 * fw, -0.6 + 0.16 * k + rnd.range(-0.03, 0.03),
                                   std::cos(a) * 0.9 + 0.02});
                }
            for (int k = -1; k <= 1; ++k) pts.push_back({k * 0.2, -0.66 + 0.03 * std::abs(k), 0.82});
            for (const v3& pt : pts) c.blobs.push_back(ball(pt, {0.13, 0.12, 0.11}, 0.03));
            c.bias = 0.06;
            s.hair_groups.push_back(s.index_of(c));
        }
        break;
    }
    }
}

// ---------------------------------------------------------------------------
// Beards.

void build_beard(sitter& s) {
    const features& f = s.f;
    style st = hair_look(s.tone(f.beard_tone), texture::strands);
    st.sheen = 0.15;
    // a beard reads as hair against the skin even when it is white
    st.floor = 0.34;
    const double fw = s.fw, fl = s.fl, jaw = s.jaw;
    const beard kind = f.beard_kind;
    const bool full = kind == beard::short_full || kind == beard::full || kind == beard::long_full ||
                      kind == beard::long_pointed;
    const bool long_one = kind == beard::long_full || kind == beard::long_pointed;
    // where the beard ends below the chin, and the point its strands run to
    double bottom = s.chin_y + 0.05;
    if (kind == beard::full) bottom = s.chin_y + 0.3;
    if (long_one) bottom = s.chin_y + 0.95;
    if (kind == beard::pointed) bottom = s.chin_y + 0.3;
    if (kind == beard::goatee) bottom = s.chin_y + 0.12;
    if (kind != beard::none) {
        group& g = s.sc.add(&s.head, st);
        // a shell over the jaw and chin, thickened below
        const double t = kind == beard::short_full ? 0.06 : full ? 0.1 : 0.05;
        if (full || kind == beard::sideburns)
            g.blobs.push_back(ball({0, 0.42 * fl, 0.1}, {0.74 * fw * jaw + t, 0.8 * fl + t, 0.8 + t}, 0));
        if (kind == beard::sideburns)
            for (int side = -1; side <= 1; side += 2)  // up the temples to meet the hair
                g.blobs.push_back(ball({side * 0.8 * fw, 0.15, 0.02}, {0.16, 0.6, 0.42}, 0.2));
        g.blobs.push_back(ball({0, 1.0 * fl, 0.46 + 0.12 * (f.chin - 1)}, {0.3 * jaw + t, 0.22 + t, 0.3 + t}, 0.2));
        if (full && kind != beard::short_full) {
            g.blobs.push_back(ball({0, s.chin_y - 0.05, 0.4}, {0.5 * fw * jaw, 0.3, 0.38}, 0.25));
            // under the jaw as far as the beard hangs
            g.blobs.push_back(ball({0, s.chin_y + 0.15, -0.05}, {0.55 * fw, 0.4, 0.45}, 0.25));
        }
        if (long_one) {
            const double w = kind == beard::long_pointed ? 0.62 : 1.0;
            g.blobs.push_back(ball({0, s.chin_y + 0.35, 0.38}, {0.5 * w * fw, 0.45, 0.36}, 0.3));
            g.blobs.push_back(ball({0, s.chin_y + 0.7, 0.32}, {0.34 * w, 0.4, 0.28}, 0.3));
        }
        if (kind == beard::pointed)
            g.blobs.push_back(ball({0, s.chin_y + 0.08, 0.42}, {0.17, 0.28, 0.22}, 0.2));
        if (kind == beard::goatee)
            g.blobs.push_back(ball({0, s.chin_y - 0.04, 0.45}, {0.13, 0.18, 0.2}, 0.15));
        const double mouth_y = s.mouth_y;
        g.keep = [kind, fw, fl, bottom, mouth_y](const v3& l) {
            const double ax = std::fabs(l.x);
            if (l.y > bottom + 0.03 * std::cos(l.x * 12)) return false;
            if (l.z < -0.25 && l.y < 1.2) return false;
            if (kind == beard::sideburns) {
                // whiskers from the hair above the ear down the cheek, widening
                // towards the jaw and ending in a rounded line above it
                const double inner = fw * (0.7 - 0.2 * smoothstep(-0.2, 0.7, l.y));
                const double end = 0.8 * fl - 0.9 * std::max(0.0, inner + 0.16 - ax);
                return ax > inner && l.y > -0.45 && l.y < end && l.z < 0.55;
            }
            if (kind == beard::goatee) return l.y > mouth_y + 0.1 && ax < 0.15 - 0.05 * (l.y - mouth_y);
            if (kind == beard::pointed) return l.y > mouth_y + 0.08 && ax < 0.26 - 0.12 * std::max(0.0, l.y - 1.0);
            // the beard line on the cheek runs from the ear down to the mouth corner
            const double cheek = 0.05 + (mouth_y - 0.12) * smoothstep(0.85 * fw, 0.24, ax);
            if (l.y < cheek) return false;
            if (ax < 0.24 && l.y < mouth_y + 0.085) return false;  // the lower lip stays bare
            return true;
        };
        // the strands run down the cheeks and gather towards the beard's end
        if (kind == beard::sideburns)
            // straight down the picture: counted by the head's own width or
            // depth they would ring the cheek's fullest point
            g.across = [fr = &s.head](const v3& l) { return fr->to_world(l).x; };
        else {
            // rays on the picture towards a point below the beard: a
            // pointed one gathers to its tip, a short one barely
            const v3 sink = s.head.to_world({0, bottom + (long_one || kind == beard::pointed ? 0.3 : 1.4), 0.4});
            const double reach = sink.y - s.head.to_world({0, 0, 0}).y;
            g.across = [fr = &s.head, sink, reach](const v3& l) {
                const v3 w = fr->to_world(l);
                return std::atan2(w.x - sink.x, sink.y - w.y) * reach;
            };
        }
        g.strands = 20;
        g.bias = 0.1;
        g.outline = false;
        g.meet = 0.3;
        s.hair_groups.push_back(s.index_of(g));
        s.beard_groups.push_back(s.index_of(g));
    }
    if (f.moustache_kind != moustache::none) {
        group& m = s.sc.add(&s.head, st);
        const moustache mk = f.moustache_kind;
        const double spread = mk == moustache::walrus ? 0.2 : mk == moustache::full ? 0.16 : 0.13;
        const double drop = mk == moustache::walrus ? 0.05 : mk == moustache::full ? 0.025 : 0.0;
        const double y = s.mouth_y - 0.09 + drop;
        for (int side = -1; side <= 1; side += 2)
            m.blobs.push_back(ball({side * spread * 0.72, y, 0.86},
                                   {spread, mk == moustache::trim ? 0.045 : 0.07, 0.09}, 0.05, 0, 0,
                                   side * (mk == moustache::walrus ? 0.5 : 0.3)));
        // strands from the middle of the lip out and down
        const v3 root = s.head.to_world({0, s.tip_y + 0.01, 0.9});
        m.across = [fr = &s.head, root](const v3& l) {
            const v3 w = fr->to_world(l);
            return std::atan2(w.x - root.x, w.y - root.y) * 0.6;
        };
        m.strands = 11;
        m.st.floor = 0.45;
        m.bias = 0.12;
        m.meet = 0.5;
        s.hair_groups.push_back(s.index_of(m));
        s.beard_groups.push_back(s.index_of(m));
    }
}

// ---------------------------------------------------------------------------
// Head-dress.

void build_hat(sitter& s) {
    const features& f = s.f;
    const double fw = s.fw, ht = s.hair_t + 0.04;
    style felt = cloth(0.74, f.yaw >= 0 ? 40 : 140, 3.6);
    felt.sheen = 0.25;
    // a stiff cap of silk or card, its lines at `angle` turned with the head,
    // on a shell fitting the head `grow` clear of the hair
    auto stiff_cap = [&](double albedo, double angle, double grow) -> group& {
        style st = cloth(albedo, f.yaw >= 0 ? angle : 180 - angle, 3.2);
        st.sheen = 0.3;
        group& g = s.sc.add(&s.head, st);
        g.blobs.push_back(ball({0, -0.3, -0.07}, {0.88 * fw + ht + grow, 1.0 + ht, 0.98 + ht + grow}, 0));
        return g;
    };
    switch (f.hat_kind) {
    case hat::none:
        return;
    case hat::skullcap: {
        style velvet = cloth(0.9, f.yaw >= 0 ? 30 : 150, 3.0);
        velvet.cross = 0.5;
        velvet.sheen = 0.4;
        group& g = s.sc.add(&s.head, velvet);
        g.blobs.push_back(ball({0, -0.24, -0.07}, {0.88 * fw + ht, 1.0 + ht, 0.98 + ht}, 0));
        g.keep = [](const v3& l) { return l.y < -0.74 + 0.25 * smoothstep(0.3, -0.8, l.z); };
        g.bias = 0.15;
        break;
    }
    case hat::flat_cap:
    case hat::beret: {
        const bool beret = f.hat_kind == hat::beret;
        group& g = s.sc.add(&s.head, felt);
        g.blobs.push_back(ball({0, -0.82, -0.06}, {0.88 * fw + ht + 0.02, 0.16, 0.98 + ht + 0.02}, 0));
        g.blobs.push_back(ball({beret ? -0.12 : 0, beret ? -1.1 : -1.0, beret ? 0.05 : -0.02},
                               {beret ? 1.2 : 1.08, beret ? 0.3 : 0.2, beret ? 1.1 : 1.05}, 0.12, 0, beret ? 0.1 : 0.05,
                               beret ? 0.16 : 0.04));
        g.bumps.push_back([](const v3& l) { return 0.008 * std::sin(std::atan2(l.x, l.z) * 7); });
        g.bias = 0.08;
        break;
    }
    case hat::cap_ears: {
        group& g = s.sc.add(&s.head, felt);
        g.blobs.push_back(ball({0, -0.26, -0.07}, {0.88 * fw + ht + 0.02, 1.0 + ht, 0.98 + ht + 0.02}, 0));
        g.blobs.push_back(ball({0, -0.95, -0.05}, {0.95 * fw, 0.3, 1.02}, 0.15));
        g.keep = [](const v3& l) {
            const double a = std::fabs(azimuth(l));
            const double edge = a < 0.9 ? -0.5 + 0.08 * a : lerp(-0.43, 0.42, smoothstep(0.9, 1.45, a));
            return l.y < edge;
        };
        g.bias = 0.1;
        break;
    }
    case hat::fur_cap: {
        group& g = s.sc.add(&s.head, fur_look(0.55));
        g.blobs.push_back(ball({0, -0.75, -0.05}, {0.9 * fw + ht + 0.06, 0.5, 1.0 + ht + 0.06}, 0));
        g.blobs.push_back(ball({0, -1.1, -0.05}, {0.95 * fw, 0.42, 1.0}, 0.2));
        g.keep = [](const v3& l) { return l.y < -0.5 + 0.1 * std::fabs(azimuth(l)); };
        g.bias = 0.12;
        break;
    }
    case hat::biretta: {
        // a stiff cap, square on the head, with ridges across its crown
        group& g = stiff_cap(0.78, 35, 0.02);
        g.blobs.push_back(ball({0, -1.05, -0.05}, {0.8 * fw, 0.3, 0.85}, 0.1));
        for (int k = -1; k <= 1; ++k)
            g.blobs.push_back(ball({k * 0.3, -1.28, 0.1 - 0.1 * std::abs(k)}, {0.08, 0.16, 0.55}, 0.04));
        g.keep = [](const v3& l) { return l.y < -0.66 + 0.12 * smoothstep(0.3, -0.8, l.z); };
        g.bias = 0.12;
        break;
    }
    case hat::mitre: {
        // the bishop's mitre: a tall stiff front rising to a point, a band
        // round the head and one up the middle
        group& g = stiff_cap(0.3, 75, 0.03);
        g.blobs.push_back(ball({0, -1.25, 0.0}, {0.8 * fw, 0.7, 0.85}, 0.2));
        g.keep = [fw](const v3& l) {
            if (l.y > -0.62) return false;
            const double rise = (-0.62 - l.y) / 1.1;  // 0 at the band, 1 at the tip
            return std::fabs(l.x) < fw * 0.95 * (1 - rise * rise);
        };
        const std::vector<point> band = {{-2, -0.86}, {2, -0.86}, {2, -0.62}, {-2, -0.62}};
        const std::vector<point> upright = {{-0.09, -2.0}, {0.09, -2.0}, {0.09, -0.86}, {-0.09, -0.86}};
        style trim = cloth(0.55, 90, 2.8);
        trim.sheen = 0.4;
        g.regions.push_back({band, trim, 0.03});
        g.regions.push_back({upright, trim, 0.03});
        g.bias = 0.12;
        break;
    }
    case hat::hood: {
        // a chaperon: a padded roll round the head, a soft crown in it and
        // a length of cloth falling to the shoulder
        style st = cloth(0.52, f.yaw >= 0 ? 100 : 80, 3.4);
        group& g = s.sc.add(&s.head, st);
        for (int k = 0; k < 14; ++k) {
            const double a = 2 * pi * k / 14;
            g.blobs.push_back(
                ball({std::sin(a) * (0.88 * fw + ht + 0.08), -0.72, std::cos(a) * (0.98 + ht + 0.08) - 0.07},
                     {0.3, 0.24, 0.3}, 0.25));
        }
        g.blobs.push_back(ball({0.1, -1.02, -0.05}, {0.85, 0.32, 0.9}, 0.3, 0, 0, 0.12));
        g.bumps.push_back([](const v3& l) { return 0.035 * std::sin(std::atan2(l.x, l.z) * 10 + l.y * 4); });
        g.bias = 0.1;
        group& tail = s.sc.add(&s.head, st);
        const double away = f.yaw >= 0 ? -1 : 1;
        tail.blobs.push_back(ball({away * 1.0, 0.3, -0.25}, {0.34, 0.9, 0.42}, 0, 0, 0, away * -0.2));
        tail.blobs.push_back(ball({away * 1.15, 1.2, -0.2}, {0.42, 0.6, 0.45}, 0.3));
        tail.bumps.push_back([](const v3& l) { return 0.04 * std::sin(l.x * 18 + l.y * 2); });
        tail.bias = 0.3;
        break;
    }
    }
}

// ---------------------------------------------------------------------------
// Dress.

struct dress_parts {
    group* body = nullptr;
    // Drawings put off until after render, since a pen needs the owners found there. They hold the
    // sitter by reference and must run while it is alive.
    std::vector<std::function<void(pen&)>> decor;
};

// The base of all the dresses. A woman's torso is narrower by 0.86 in the chest and in the offsets
// of shoulders and arms, while the arms keep their thickness.
group& torso_body(sitter& s, style st) {
    group& g = s.sc.add(&s.torso, st);
    const double w = s.f.female ? 0.86 : 1.0;
    g.blobs.push_back(ball({0, 0.0, -0.25}, {1.75 * w, 0.55, 0.65}, 0));
    g.blobs.push_back(ball({0, 0.9, 0.3}, {1.35 * w, 1.5, 0.8}, 0.4));
    for (int side = -1; side <= 1; side += 2) {
        g.blobs.push_back(ball({side * 0.6 * w, -0.22, -0.3}, {0.6, 0.35, 0.5}, 0.3));
        g.blobs.push_back(ball({side * 1.55 * w, 0.35, -0.2}, {0.6, 0.6, 0.6}, 0.35));
        g.blobs.push_back(ball({side * 1.85 * w, 1.45, -0.25}, {0.55, 1.2, 0.6}, 0.35));
    }
    g.bias = -0.05;
    return g;
}

// A ring of cloth around the neck, from height top down to bottom.
group& neck_band(sitter& s, style st, double top, double bottom, double spread = 1.0) {
    group& g = s.sc.add(&s.torso, st);
    // a tall ellipsoid cut to the band looks like a cylinder from the front
    const double cy = (top + bottom) / 2, ry = (bottom - top) * 1.6;
    // The ellipsoid is 3.2 times as tall as the band, so at the band's edges it still has sqrt(1 -
    // 0.3125 * 0.3125) = 0.95 of its width. The value of top must be the smaller one, as y runs
    // down, or ry would not be positive.
    g.blobs.push_back(ball({0, cy, 0.43}, {0.6 * spread, ry, 0.6 * spread}, 0));
    g.keep = [top, bottom](const v3& l) { return l.z > 0.1 && l.y > top && l.y < bottom; };
    g.bias = 0.02;
    return g;
}

std::vector<point> mirror_x(const std::vector<point>& p) {
    std::vector<point> m;
    for (auto it = p.rbegin(); it != p.rend(); ++it) m.push_back({-it->x, it->y});
    return m;
}

void add_buttons(sitter& s, dress_parts& d, double x, double y0, double y1, int count, double r = 0.045) {
    for (int k = 0; k < count; ++k) {
        const double y = y0 + (y1 - y0) * k / std::max(1, count - 1);
        // The depth follows the chest, which falls back below y = -0.5: 0.92 there and 0.77 at y =
        // 0.5. A single button lands on y0, because k is 0 and the divisor is held at 1.
        d.decor.push_back([&s, x, y, r](pen& p) {
            const point c = s.at_torso({x, y, 0.92 - 0.15 * (y + 0.5) * (y + 0.5)});
            const double rr = r * s.sc.unit();
            p.fill(c.x, c.y, rr, rr, 1.0);
            p.erase(c.x - rr * 0.3, c.y - rr * 0.3, rr * 0.45);
        });
    }
}

field folds(double dx, double dy, double wavelength, double amplitude, double phase = 0) {
    // (dx, dy) points across the folds and is brought to length 1, so wavelength is in torso
    // units; it must not be (0, 0). folds(1, 0, 0.5, 0.04) makes upright folds half a unit apart
    // that rise and sink by 0.04.
    const double l = std::hypot(dx, dy);
    dx /= l, dy /= l;
    return [=](const v3& p) { return amplitude * std::sin(2 * pi * ((p.x * dx + p.y * dy) / wavelength + phase)); };
}

void build_dress(sitter& s, dress_parts& d) {
    const features& f = s.f;
    const double side = f.yaw >= 0 ? 1 : -1;
    auto lapels = [&](group& g, style st, double depth, double width, double lift = 0.03) {
        const std::vector<point> left = {{-0.3, -0.9}, {-0.02, depth}, {-0.1, depth}, {-0.3 - width, -0.25},
                                         {-0.3 - width * 0.55, -0.35}, {-0.42 - width * 0.6, -0.6}, {-0.48, -0.9}};
        region a{left, st, lift}, b{mirror_x(left), st, lift};
        g.regions.push_back(a);
        g.regions.push_back(b);
    };
    switch (f.dress_kind) {
    case dress::himation:
    case dress::toga: {
        const bool toga = f.dress_kind == dress::toga;
        group& g = torso_body(s, cloth(0.14, toga ? 20 : 130, 3.5));
        g.st.cross = 0.7;
        if (toga) {
            g.bumps.push_back([](const v3& p) {
                const double r = std::hypot(p.x - 0.9, p.y + 1.6);
                return 0.09 * std::sin(r * 2 * pi / 0.42) * smoothstep(1.0, 1.4, r);
            });
        } else {
            g.bumps.push_back(folds(0.55, -0.85 * side, 0.55, 0.04));
            g.bumps.push_back(folds(1, 0.2, 0.9, 0.03));
        }
        // the tunic at the neck
        const std::vector<point> neck = {{-0.55, -1.2}, {0.55, -1.2}, {0.3, -0.45}, {0.0, -0.3}, {-0.3, -0.45}};
        style tun = cloth(0.12, 90, 3.2);
        tun.warp = 2.0;
        g.regions.push_back({neck, tun, -0.02});
        g.bumps.push_back([](const v3& p) {
            return std::fabs(p.x) < 0.6 && p.y < -0.3 ? 0.03 * std::sin(p.x * 30) : 0.0;
        });
        d.body = &g;
        break;
    }
    case dress::habit:
    case dress::friar:
    case dress::humanist: {
        const bool friar = f.dress_kind == dress::friar;
        const bool humanist = f.dress_kind == dress::humanist;
        group& g = torso_body(s, cloth(friar ? 0.12 : humanist ? 0.42 : 0.6, 100));
        g.bumps.push_back(folds(1, 0.12, 0.5, 0.06));
        if (friar) {
            // black cape over the white habit and scapular
            const std::vector<point> cape_l = {{-3, -2}, {-0.42, -2}, {-0.42, -0.5}, {-0.55, 3}, {-3, 3}};
            g.regions.push_back({cape_l, cloth(0.66, 105), 0.04});
            g.regions.push_back({mirror_x(cape_l), cloth(0.66, 75), 0.04});
        }
        // the cowl lies in thick folds about the neck
        group& c = s.sc.add(&s.torso, cloth(friar ? 0.1 : humanist ? 0.38 : 0.58, 20, 3.8));
        c.blobs.push_back(ball({0, -0.42, 0.2}, {0.95, 0.36, 0.75}, 0));
        c.blobs.push_back(ball({0, -0.25, 0.45}, {0.7, 0.3, 0.5}, 0.2));
        c.bumps.push_back([](const v3& p) { return 0.05 * std::sin(std::atan2(p.x, p.z) * 7); });
        c.keep = [](const v3& l) { return l.z > -0.2; };
        c.bias = 0.05;
        d.body = &g;
        break;
    }
    case dress::fur_gown: {
        group& g = torso_body(s, cloth(0.62, 108));
        g.bumps.push_back(folds(1, 0.05, 0.55, 0.05));
        const std::vector<point> shirt = {{-0.22, -1.2}, {0.22, -1.2}, {0.2, -0.55}, {-0.2, -0.55}};
        g.regions.push_back({shirt, linen(), 0});
        const std::vector<point> doublet = {{-0.42, -1.2}, {0.42, -1.2}, {0.35, 2}, {-0.35, 2}};
        g.regions.push_back({doublet, cloth(0.72, 60, 3.6), 0});
        const std::vector<point> fur_l = {{-0.42, -1.0}, {-0.35, 2.0}, {-1.05, 2.0}, {-1.25, -0.1}, {-1.3, -0.55},
                                          {-0.75, -0.95}};
        g.regions.push_back({fur_l, fur_look(0.45), 0.12});
        g.regions.push_back({mirror_x(fur_l), fur_look(0.45), 0.12});
        d.body = &g;
        break;
    }
    case dress::cope: {
        // the cope over the alb: a broad embroidered border down each side
        // of its opening, held by a clasp on the chest
        group& g = torso_body(s, cloth(0.45, 100, 3.5));
        g.bumps.push_back(folds(1, 0.1, 0.55, 0.05));
        const std::vector<point> alb = {{-0.3, -1.2}, {0.3, -1.2}, {0.22, 2}, {-0.22, 2}};
        g.regions.push_back({alb, linen(90), 0});
        const std::vector<point> border_l = {{-0.62, -1.1}, {-0.3, -1.1}, {-0.22, 2}, {-0.56, 2}};
        style gold = cloth(0.35, 30, 2.6);
        gold.tex = texture::lace;
        g.regions.push_back({border_l, gold, 0.05});
        g.regions.push_back({mirror_x(border_l), gold, 0.05});
        neck_band(s, linen(), -0.74, -0.4, 1.02);
        d.decor.push_back([&s](pen& p) {
            const point c = s.at_torso({0, 0.05, 1.0});
            const double r = 0.13 * s.sc.unit();
            p.fill(c.x, c.y, r * 1.4, r, 0.9);
            p.erase(c.x, c.y, r * 0.45);
        });
        d.body = &g;
        break;
    }
    case dress::cardinal: {
        group& g = torso_body(s, cloth(0.42, 95, 3.5));
        const std::vector<point> cape = {{-3, -2},  {3, -2},      {3, 0.15}, {1.2, 0.35},
                                         {0, 0.42}, {-1.2, 0.35}, {-3, 0.15}};
        g.regions.push_back({cape, cloth(0.46, 120, 3.8), 0.06});
        neck_band(s, linen(), -0.74, -0.46, 1.02);
        add_buttons(s, d, 0, -0.72, 1.0, 8, 0.035);
        d.body = &g;
        break;
    }
    case dress::puritan:
    case dress::bands: {
        const bool bands = f.dress_kind == dress::bands;
        group& g = torso_body(s, cloth(0.68, 104));
        g.bumps.push_back(folds(1, 0.08, 0.6, 0.06));
        if (bands) {
            neck_band(s, linen(), -0.72, -0.34, 1.02);
            group& t = s.sc.add(&s.torso, linen(90));
            t.blobs.push_back(ball({-0.09, -0.12, 0.86}, {0.09, 0.45, 0.05}, 0));
            t.blobs.push_back(ball({0.09, -0.12, 0.86}, {0.09, 0.45, 0.05}, 0));
            t.keep = [](const v3& l) { return l.y < 0.3 && l.y > -0.6; };
            t.bias = 0.3;
        } else {
            const std::vector<point> collar = {{-0.5, -1.2}, {0.5, -1.2}, {0.98, -0.55}, {0.92, -0.28}, {0.5, -0.12},
                                               {0.03, -0.15}, {0, -0.25}, {-0.03, -0.15}, {-0.5, -0.12},
                                               {-0.92, -0.28}, {-0.98, -0.55}};
            g.regions.push_back({collar, linen(f.yaw >= 0 ? 15 : 165), 0.07});
        }
        d.body = &g;
        break;
    }
    case dress::coat_jabot:
    case dress::coat18: {
        const bool jabot = f.dress_kind == dress::coat_jabot;
        group& g = torso_body(s, cloth(jabot ? 0.5 : 0.4, 110));
        g.bumps.push_back(folds(1, 0.1, 0.7, 0.05));
        const std::vector<point> vest = {{-0.45, -1.2}, {0.45, -1.2}, {0.52, 2}, {-0.52, 2}};
        g.regions.push_back({vest, cloth(0.3, 70, 3.6), 0.0});
        neck_band(s, linen(), -0.74, -0.34, 1.03);
        group& j = s.sc.add(&s.torso, linen(0));
        j.st.tex = texture::lace;
        j.st.period = 2.6;
        // falls of lace, widening downwards
        for (int k = 0; k < (jabot ? 3 : 2); ++k)
            j.blobs.push_back(ball({0.02 * (k % 2 ? 1 : -1), -0.42 + k * 0.22, 0.92 - 0.03 * k},
                                   {0.17 + 0.04 * k, 0.17, 0.11}, 0.2));
        j.st.angle = 90;
        j.bumps.push_back([](const v3& p) { return 0.02 * std::sin(p.x * 40); });
        j.bias = 0.25;
        add_buttons(s, d, side * 0.5, -0.2, 0.9, 4, 0.04);
        add_buttons(s, d, -0.25 * side, 0.1, 0.9, 3, 0.028);
        d.body = &g;
        break;
    }
    case dress::regency:
    case dress::frock:
    case dress::suit:
    case dress::lavalliere:
    case dress::tunic: {
        const double alb = f.dress_kind == dress::tunic ? 0.36 : f.dress_kind == dress::suit ? 0.5 : 0.62;
        group& g = torso_body(s, cloth(alb, 110));
        g.bumps.push_back(folds(1, 0.1, 0.7, 0.04));
        if (f.dress_kind == dress::tunic) {
            neck_band(s, cloth(0.4, 90, 3.2), -0.8, -0.36, 1.04);
            add_buttons(s, d, 0, -0.22, 1.0, 5, 0.038);
            const std::vector<point> placket = {{-0.07, -0.4}, {0.07, -0.4}, {0.07, 2}, {-0.07, 2}};
            g.regions.push_back({placket, cloth(0.3, 90, 3.2), 0.03});
            const std::vector<point> pocket = {{-0.9, 0.05}, {-0.36, 0.05}, {-0.36, 0.62}, {-0.9, 0.62}};
            g.regions.push_back({pocket, cloth(0.34, 70, 3.8), 0.04});
            g.regions.push_back({mirror_x(pocket), cloth(0.34, 70, 3.8), 0.04});
            d.body = &g;
            break;
        }
        const double vdepth = f.dress_kind == dress::suit ? 0.55 : f.dress_kind == dress::regency ? 0.1 : 0.35;
        const std::vector<point> shirt = {{-0.42, -1.2}, {0.42, -1.2}, {0.07, vdepth}, {-0.07, vdepth}};
        if (f.dress_kind == dress::suit) {
            // the points of the turned-down collar, then the tie
            const std::vector<point> tip = {{-0.05, -0.34}, {-0.36, -0.38}, {-0.18, -0.04}};
            g.regions.push_back({tip, linen(100), 0.08});
            g.regions.push_back({mirror_x(tip), linen(80), 0.08});
            const std::vector<point> tie = {{-0.07, -1.0}, {0.07, -1.0}, {0.11, vdepth + 0.15}, {0, vdepth + 0.25},
                                            {-0.11, vdepth + 0.15}};
            style silk = cloth(0.62, 45, 2.8);
            silk.sheen = 0.3;
            g.regions.push_back({tie, silk, 0.05});
        }
        if (f.dress_kind == dress::frock) {
            const std::vector<point> vest = {{-0.5, -1.2}, {0.5, -1.2}, {0.4, 2}, {-0.4, 2}};
            std::vector<point> vshirt = {{-0.26, -1.2}, {0.26, -1.2}, {0.04, -0.1}, {-0.04, -0.1}};
            g.regions.push_back({vshirt, linen(), 0});
            g.regions.push_back({vest, cloth(0.45, 60, 3.6), 0.0});
            add_buttons(s, d, 0, 0.0, 0.9, 3, 0.03);
        } else {
            g.regions.push_back({shirt, linen(), 0});
        }
        lapels(g, cloth(alb + 0.05, f.yaw >= 0 ? 55 : 125, 3.8), vdepth + 0.1,
               f.dress_kind == dress::regency ? 0.55 : 0.35, f.dress_kind == dress::regency ? 0.07 : 0.04);
        if (f.dress_kind == dress::regency) {
            // the high rolled collar behind the neck and the wrapped cravat
            group& c = s.sc.add(&s.torso, cloth(alb, 20, 3.8));
            c.blobs.push_back(ball({0, -0.8, 0.05}, {0.82, 0.42, 0.62}, 0));
            c.keep = [](const v3& l) { return l.z < 0.35 || std::fabs(l.x) > 0.5; };
            c.bias = -0.02;
            // the neckcloth wound high about the neck, tied in a small bow
            group& k = neck_band(s, linen(2), -0.92, -0.28, 1.04);
            k.bumps.push_back([](const v3& p) { return 0.02 * std::sin(p.y * 40 + p.x * 5); });
            group& bow = s.sc.add(&s.torso, linen(60));
            for (int sd = -1; sd <= 1; sd += 2) {
                bow.blobs.push_back(ball({sd * 0.14, -0.34, 1.06}, {0.15, 0.08, 0.06}, 0.02, 0, 0, sd * 0.25));
                bow.blobs.push_back(ball({sd * 0.07, -0.14, 1.0}, {0.07, 0.16, 0.05}, 0.02, 0, 0, sd * 0.3));
            }
            bow.blobs.push_back(ball({0, -0.34, 1.1}, {0.06, 0.07, 0.05}, 0.02));
            bow.bias = 0.2;
            group& tips = s.sc.add(&s.torso, linen(100));
            for (int sd = -1; sd <= 1; sd += 2)
                tips.blobs.push_back(ball({sd * 0.36, -0.98, 0.7}, {0.16, 0.22, 0.08}, 0, 0, 0, -sd * 0.5));
            tips.keep = [](const v3& l) { return l.y > -1.2; };
            tips.bias = 0.1;
        } else {
            group& c = neck_band(s, linen(), -0.82, -0.3, 1.02);
            (void)c;
            if (f.dress_kind == dress::frock || f.dress_kind == dress::lavalliere) {
                group& bow = s.sc.add(&s.torso, cloth(0.72, 30, 2.8));
                const double big = f.dress_kind == dress::lavalliere ? 1.7 : 1.0;
                for (int sd = -1; sd <= 1; sd += 2)
                    bow.blobs.push_back(
                        ball({sd * 0.12 * big, -0.4, 1.04}, {0.13 * big, 0.07 * big, 0.06}, 0.02, 0, 0, sd * 0.2));
                bow.blobs.push_back(ball({0, -0.4, 1.08}, {0.05, 0.06, 0.05}, 0.02));
                if (f.dress_kind == dress::lavalliere)
                    for (int sd = -1; sd <= 1; sd += 2)
                        bow.blobs.push_back(ball({sd * 0.09, -0.15, 1.0}, {0.07, 0.25, 0.05}, 0.02, 0, 0, sd * 0.25));
                bow.bias = 0.2;
            } else {
                group& knot = s.sc.add(&s.torso, cloth(0.62, 45, 2.8));
                knot.blobs.push_back(ball({0, -0.38, 1.04}, {0.075, 0.08, 0.05}, 0));
                knot.bias = 0.2;
            }
        }
        if (f.dress_kind != dress::regency) add_buttons(s, d, side * 0.12, vdepth + 0.35, vdepth + 0.35, 1, 0.045);
        d.body = &g;
        break;
    }
    case dress::empire_gown:
    case dress::blouse:
    case dress::dress_collar: {
        const bool blouse = f.dress_kind == dress::blouse;
        const double alb = blouse ? 0.12 : f.dress_kind == dress::empire_gown ? 0.3 : 0.62;
        group& g = torso_body(s, cloth(alb, 100, 3.5));
        g.bumps.push_back(folds(1, 0.0, blouse ? 0.22 : 0.5, blouse ? 0.03 : 0.04));
        if (f.dress_kind == dress::empire_gown) {
            // a shawl about the shoulders
            const std::vector<point> shawl = {{-3, -2}, {-0.6, -2}, {-0.5, -0.8}, {-0.15, 0.6}, {-0.6, 3}, {-3, 3}};
            g.regions.push_back({shawl, cloth(0.5, 130, 3.5), 0.06});
            g.regions.push_back({mirror_x(shawl), cloth(0.5, 50, 3.5), 0.06});
            group& ruff = s.sc.add(&s.torso, linen(0));
            ruff.st.tex = texture::lace;
            ruff.blobs.push_back(ball({0, -0.72, 0.43}, {0.62, 0.2, 0.62}, 0));
            ruff.bumps.push_back([](const v3& p) { return 0.04 * std::sin(std::atan2(p.x, p.z) * 16); });
            ruff.keep = [](const v3& l) { return l.z > 0.1; };
            ruff.bias = 0.05;
        } else if (blouse) {
            neck_band(s, linen(90), -1.0, -0.5, 0.98);
            d.decor.push_back([&s](pen& p) {
                const point c = s.at_torso({0, -0.52, 1.02});
                p.fill(c.x, c.y, 0.1 * s.sc.unit(), 0.08 * s.sc.unit(), 0.9);
                p.erase(c.x - 1.2, c.y - 1.2, 1.6);
            });
            const std::vector<point> jacket_l = {{-3, -2}, {-0.62, -2}, {-0.5, -0.6}, {-0.4, 3}, {-3, 3}};
            g.regions.push_back({jacket_l, cloth(0.64, 105), 0.05});
            g.regions.push_back({mirror_x(jacket_l), cloth(0.64, 75), 0.05});
        } else {
            const std::vector<point> collar = {{-0.45, -1.2}, {0.45, -1.2}, {0.8, -0.7}, {0.7, -0.45}, {0.08, -0.35},
                                               {0, -0.5}, {-0.08, -0.35}, {-0.7, -0.45}, {-0.8, -0.7}};
            style lace = linen(0);
            lace.tex = texture::lace;
            g.regions.push_back({collar, lace, 0.06});
            group& band = neck_band(s, lace, -0.95, -0.4, 0.97);
            band.bumps.push_back([](const v3& p) { return 0.02 * std::sin(std::atan2(p.x, p.z) * 20); });
        }
        d.body = &g;
        break;
    }
    }
}

}  // namespace

void draw_bust(const features& f, double cx, double cy, double unit, ink_layer& out) {
    sitter s(f, out.width, out.height, cx, cy, unit);
    for (int k = 0; k < 2; ++k) {
        const point e = s.at({(k ? 1 : -1) * s.ex, s.ey, 0.68});
        out.eye_x[k] = e.x, out.eye_y[k] = e.y;
    }
    const point m = s.at({0, s.mouth_y, 0.84});
    out.mouth_x = m.x, out.mouth_y = m.y;
    build_head(s);
    build_hair(s);
    build_beard(s);
    build_hat(s);
    dress_parts d;
    build_dress(s, d);
    s.sc.render(f.seed, out);
    // the face: skin, throat and beard
    for (size_t i = 0; i < out.figure.size(); ++i) {
        const int o = s.sc.owner[i];
        if (o >= 0 && (o == s.skin || o == s.neck ||
                       std::find(s.beard_groups.begin(), s.beard_groups.end(), o) != s.beard_groups.end()))
            out.figure[i] = 2;
    }
    draw_face(s, out);
    pen p(out, s.sc);
    if (d.body) p.only({s.index_of(*d.body)});
    for (auto& fn : d.decor) fn(p);
    if (f.glasses != spectacles::none) {
        // the rims follow the eyes on the face; pince-nez have no sides
        pen g(out, s.sc);
        const bool round = f.glasses == spectacles::round, clip = f.glasses == spectacles::pince_nez;
        const double rx = round ? 0.15 : clip ? 0.14 : 0.17, ry = round ? 0.15 : clip ? 0.11 : 0.12;
        const double rim = clip ? 0.45 : 0.55;
        for (int side = -1; side <= 1; side += 2) {
            std::vector<point> ring;
            for (int k = 0; k <= 24; ++k) {
                const double a = 2 * pi * k / 24;
                ring.push_back(s.at({side * s.ex + rx * std::cos(a), s.ey + 0.015 + ry * std::sin(a), 0.82}));
            }
            engrave(g, ring, rim);
            if (!clip) {
                const point a = s.at({side * (s.ex + rx), s.ey, 0.8});
                const point b = s.at({side * 0.88 * s.fw, 0.0, 0.05});
                g.stroke(a.x, a.y, b.x, b.y, 0.45, 0.45, 0.9);
            }
        }
        std::vector<point> bridge;
        const double inner = s.ex - rx;
        for (int k = 0; k <= 6; ++k) {
            const double t = k / 6.0;
            bridge.push_back(
                s.at({-inner + 2 * inner * t, s.ey - 0.02 - (clip ? 0.0 : 0.03) * std::sin(pi * t), 0.92}));
        }
        g.curve(bridge, 0.45, 0.5);
    }
}

}  // namespace art::portrait
