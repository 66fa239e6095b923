/*
 * Builds the solids of a model as outward-facing polygons, gives them texture coordinates, moves
 * or mirrors them, and splits them into flat-shaded triangles. MakeBox and MakeCylinder produce
 * polygon lists; MakeCylinder goes through MakePrism, which builds along +z and turns each point
 * onto the chosen axis. ProjectUv, Transformed and MirroredX work on single polygons. Triangulate
 * is the last step; it uses AreaNormal for each face's normal and drops anything without area.
 */
#include "Solids.h"

#include <cmath>
#include <stdexcept>

namespace pelra::modelgen {

namespace {

constexpr double epsilon = 1e-9;

Polygon Quad(V3 a, V3 b, V3 c, V3 d) { return Polygon{{a, b, c, d}, {}}; }

// Maps a point built along +z (profile in x, y) onto the named axis.
V3 OntoAxis(V3 p, const std::string& axis) {
    if (axis == "z") return p;
    if (axis == "x") return {p.z, p.x, p.y};
    if (axis == "y") return {p.y, p.z, p.x};
    if (axis == "-z") return {-p.x, p.y, -p.z};
    if (axis == "-x") return {-p.z, p.x, -p.y};
    if (axis == "-y") return {p.y, -p.z, -p.x};
    throw std::runtime_error("unknown axis '" + axis + "' (x, y, z, -x, -y or -z)");
}

// Twice the signed area of triangle o, a, b: positive when going from a to b turns left about o.
double Cross2(const std::array<double, 2>& o, const std::array<double, 2>& a, const std::array<double, 2>& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Corners closer than this are treated as one point when triangulating.
bool Same(V3 a, V3 b) { return Length(a - b) < 1e-7; }

}  // namespace

std::vector<Polygon> MakeBox(const BoxShape& box) {
    const V3 lo = box.min;
    const V3 hi = box.max;
    if (!(hi.x > lo.x && hi.y > lo.y && hi.z > lo.z)) throw std::runtime_error("a box needs max above min on every axis");
    const double cx = (lo.x + hi.x) / 2.0 + box.topShift[0];
    const double cz = (lo.z + hi.z) / 2.0 + box.topShift[1];
    const double hx = (hi.x - lo.x) / 2.0 * box.topScale[0];
    const double hz = (hi.z - lo.z) / 2.0 * box.topScale[1];
    const V3 b0{lo.x, lo.y, lo.z}, b1{hi.x, lo.y, lo.z}, b2{hi.x, lo.y, hi.z}, b3{lo.x, lo.y, hi.z};
    const V3 t0{cx - hx, hi.y, cz - hz}, t1{cx + hx, hi.y, cz - hz}, t2{cx + hx, hi.y, cz + hz}, t3{cx - hx, hi.y, cz + hz};
    // The bottom corners run along x and then z, which seen from below is counter-clockwise, so
    // its normal points to -y; the top lists its corners in reverse for +y. With x from 0 to 2 and
    // topScale x of 0, hx is 0 and the top shrinks to a line at x = 1.
    return {Quad(b0, b1, b2, b3), Quad(t0, t3, t2, t1), Quad(b0, t0, t1, b1),
            Quad(b1, t1, t2, b2), Quad(b2, t2, t3, b3), Quad(b3, t3, t0, b0)};
}

bool IsConvexCounterClockwise(const Profile& profile) {
    const std::size_t n = profile.size();
    if (n < 3) return false;
    double area = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = profile[i];
        const auto& b = profile[(i + 1) % n];
        area += a[0] * b[1] - b[0] * a[1];
        // A right turn beyond epsilon at any corner means a reflex corner or clockwise order;
        // collinear corners pass.
        if (Cross2(a, b, profile[(i + 2) % n]) < -epsilon) return false;
    }
    // The shoelace sum is twice the signed area: 2 for the unit square listed counter-clockwise,
    // and negative for clockwise order.
    return area > epsilon;
}

std::vector<Polygon> MakePrism(const Profile& profile, const std::string& axis, double length, double endScale) {
    if (!IsConvexCounterClockwise(profile)) throw std::runtime_error("a prism profile must be convex and counter-clockwise");
    if (!(length > 0.0)) throw std::runtime_error("a prism needs a positive length");
    if (endScale < 0.0) throw std::runtime_error("a prism's end scale cannot be negative");
    const std::size_t n = profile.size();
    std::vector<V3> near, far;
    for (const auto& p : profile) {
        near.push_back(OntoAxis({p[0], p[1], 0.0}, axis));
        far.push_back(OntoAxis({p[0] * endScale, p[1] * endScale, length}, axis));
    }
    std::vector<Polygon> faces;
    Polygon farCap{far, {}};
    // The near cap faces back along the axis, so its corners are reversed to stay
    // counter-clockwise from outside.
    Polygon nearCap{std::vector<V3>(near.rbegin(), near.rend()), {}};
    faces.push_back(nearCap);
    faces.push_back(farCap);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        // With endScale 0 every far corner is one point, so the far cap and the sides' far edges
        // have no area; Triangulate drops them later.
        faces.push_back(Quad(near[i], near[j], far[j], far[i]));
    }
    return faces;
}

std::vector<Polygon> MakeCylinder(int sides, double radius, double radiusEnd, double length, const std::string& axis,
                                  double phaseDegrees) {
    if (sides < 3) throw std::runtime_error("a cylinder needs at least 3 sides");
    if (!(radius > 0.0)) throw std::runtime_error("a cylinder needs a positive radius");
    Profile profile;
    for (int i = 0; i < sides; ++i) {
        const double angle = Radians(phaseDegrees) + 2.0 * pi * i / sides;
        profile.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    // The end radius becomes a scale of the profile: a radiusEnd of 0.5 on a radius of 2 gives an
    // endScale of 0.25. MakePrism rejects a negative radiusEnd.
    return MakePrism(profile, axis, length, radiusEnd / radius);
}

V3 AreaNormal(const std::vector<V3>& corners) {
    V3 n;
    const std::size_t count = corners.size();
    for (std::size_t i = 0; i < count; ++i) {
        const V3 a = corners[i];
        const V3 b = corners[(i + 1) % count];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    // The half sum is a vector whose length equals the polygon's area, for example (0, 0, 1) for a
    // counter-clockwise unit square in the xy plane.
    return n * 0.5;
}

void ProjectUv(Polygon& polygon, double tile) {
    const V3 n = AreaNormal(polygon.corners);
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    polygon.uv.clear();
    for (const V3& p : polygon.corners) {
        std::array<double, 2> uv{};
        // Ties go to y first and then to x, so a face at 45 degrees between the x and y axes is
        // projected onto the xz plane.
        if (ay >= ax && ay >= az) {
            uv = {p.x, p.z};
        } else if (ax >= az) {
            uv = {p.z, p.y};
        } else {
            uv = {p.x, p.y};
        }
        polygon.uv.push_back({uv[0] / tile, uv[1] / tile});
    }
}

Polygon Transformed(const Polygon& polygon, const Affine& transform) {
    Polygon out = polygon;
    for (V3& p : out.corners) p = Apply(transform, p);
    return out;
}

Polygon MirroredX(const Polygon& polygon) {
    Polygon out;
    // Mirroring reverses handedness, so the corners are taken in reverse to keep the outside
    // counter-clockwise; each uv stays with its own corner.
    for (std::size_t i = polygon.corners.size(); i-- > 0;) {
        const V3 p = polygon.corners[i];
        out.corners.push_back({-p.x, p.y, p.z});
        if (i < polygon.uv.size()) out.uv.push_back(polygon.uv[i]);
    }
    return out;
}

std::vector<Face> Triangulate(const std::vector<Polygon>& polygons) {
    std::vector<Face> faces;
    for (const Polygon& polygon : polygons) {
        std::vector<V3> corners;
        std::vector<std::array<double, 2>> uv;
        for (std::size_t i = 0; i < polygon.corners.size(); ++i) {
            if (!corners.empty() && Same(corners.back(), polygon.corners[i])) continue;
            corners.push_back(polygon.corners[i]);
            uv.push_back(i < polygon.uv.size() ? polygon.uv[i] : std::array<double, 2>{0.0, 0.0});
        }
        // A closing corner that repeats the first one is removed too, together with its uv.
        while (corners.size() > 1 && Same(corners.front(), corners.back())) {
            corners.pop_back();
            uv.pop_back();
        }
        if (corners.size() < 3) continue;
        const V3 area = AreaNormal(corners);
        if (Length(area) < 1e-10) continue;
        const V3 normal = Normalised(area);
        // Builds a fan from corner 0: five corners give the triangles (0,1,2), (0,2,3) and
        // (0,3,4), all with the polygon's normal. Slivers among them are skipped.
        for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
            Face face{{corners[0], corners[i], corners[i + 1]}, {uv[0], uv[i], uv[i + 1]}, normal};
            if (Length(Cross(face.corners[1] - face.corners[0], face.corners[2] - face.corners[0])) < 1e-10) continue;
            faces.push_back(face);
        }
    }
    return faces;
}

}  // namespace pelra::modelgen
