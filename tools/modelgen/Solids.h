#pragma once

#include <array>
#include <string>
#include <vector>

#include "Math3.h"

namespace pelra::modelgen {

// A flat face of a solid: corners counter-clockwise seen from outside, each
// with texture coordinates (s, t as OpenGL samples them).
struct Polygon {
    std::vector<V3> corners;
    std::vector<std::array<double, 2>> uv;
};

// One flat-shaded triangle ready for the mesh.
struct Face {
    std::array<V3, 3> corners;
    std::array<std::array<double, 2>, 3> uv{};
    V3 normal;
};

using Profile = std::vector<std::array<double, 2>>;

// A box from min to max. The top face (at max.y) may be scaled about its
// centre (topScale x, z) and shifted (topShift x, z): a frustum, a wedge or a
// leaning block. A scale of 0 collapses the top to an edge or a point.
struct BoxShape {
    V3 min;
    V3 max;
    std::array<double, 2> topScale{1.0, 1.0};
    std::array<double, 2> topShift{0.0, 0.0};
};

std::vector<Polygon> MakeBox(const BoxShape& box);

// A convex profile (counter-clockwise in its own u, v plane) pushed along an
// axis ("x", "y", "z", "-x", "-y" or "-z") from 0 to length; the far end's
// profile is scaled by endScale about the profile origin. For the axes x,
// y and z, (u, v) lie along (y, z), (z, x) and (x, y); a negative axis is
// the positive one turned half round. Throws on a profile that is not convex
// and counter-clockwise.
std::vector<Polygon> MakePrism(const Profile& profile, const std::string& axis, double length, double endScale);

// A regular polygon of the given number of sides and radius, turned by
// phase degrees, pushed along an axis: a cylinder, or with radiusEnd a cone
// or a frustum (radiusEnd 0 ends in a point).
std::vector<Polygon> MakeCylinder(int sides, double radius, double radiusEnd, double length, const std::string& axis,
                                  double phaseDegrees);

// True for a profile with at least three corners, convex and counter-clockwise.
bool IsConvexCounterClockwise(const Profile& profile);

// Gives each corner texture coordinates by projecting the face onto the
// plane of its main axis, one texture repeat per tile units.
void ProjectUv(Polygon& polygon, double tile);

Polygon Transformed(const Polygon& polygon, const Affine& transform);
// The mirror image across the plane x = 0, still counter-clockwise outside.
Polygon MirroredX(const Polygon& polygon);

// The newell normal of a polygon, not normalised (zero for a degenerate one).
V3 AreaNormal(const std::vector<V3>& corners);

// Splits faces into triangles (a fan from the first corner after doubled
// corners are dropped), each with the face's unit normal. Faces and
// triangles without area are left out.
std::vector<Face> Triangulate(const std::vector<Polygon>& polygons);

}  // namespace pelra::modelgen
