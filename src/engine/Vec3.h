#pragma once

namespace pelra {

// A point, direction or rotation (angles in degrees). y is up.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// All three components equal.
inline bool Equal(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Each component replaced by 1 - component.
inline Vec3 Complement(Vec3 v) { return {1.0f - v.x, 1.0f - v.y, 1.0f - v.z}; }

}  // namespace pelra
