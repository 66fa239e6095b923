/*
 * Provides the 3x4 affine arithmetic used by joint animation, treating each matrix as having an
 * implied bottom row of 0 0 0 1.
 */
#include "graphics/Matrix.h"

#include <cmath>

namespace pelra {

// Example: angles (0, 0, pi/2) give rows (0, -1, 0), (1, 0, 0), (0, 0, 1), which turn the x axis
// onto y.
Matrix34 RotationFromAngles(Vec3 angles) {
    const float sr = std::sin(angles.x);
    const float cr = std::cos(angles.x);
    const float sp = std::sin(angles.y);
    const float cp = std::cos(angles.y);
    const float sy = std::sin(angles.z);
    const float cy = std::cos(angles.z);
    Matrix34 r;
    r.m[0] = {cp * cy, sr * sp * cy - cr * sy, cr * sp * cy + sr * sy, 0.0f};
    r.m[1] = {cp * sy, sr * sp * sy + cr * cy, cr * sp * sy - sr * cy, 0.0f};
    r.m[2] = {-sp, sr * cp, cr * cp, 0.0f};
    return r;
}

// Because of the implied row, b's translation column passes through a's rotation, and a's own
// translation is then added once per row.
Matrix34 Multiply(const Matrix34& a, const Matrix34& b) {
    Matrix34 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        }
        r.m[i][3] += a.m[i][3];
    }
    return r;
}

// The translation is ignored, so this suits directions and offsets.
Vec3 Rotate(const Matrix34& a, Vec3 v) {
    return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
            a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
            a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}

Vec3 Transform(const Matrix34& a, Vec3 v) {
    const Vec3 r = Rotate(a, v);
    return {r.x + a.m[0][3], r.y + a.m[1][3], r.z + a.m[2][3]};
}

// This is the inverse only while the rotation part is orthonormal, as RotationFromAngles builds
// it.
Vec3 RotateTransposed(const Matrix34& a, Vec3 v) {
    return {a.m[0][0] * v.x + a.m[1][0] * v.y + a.m[2][0] * v.z,
            a.m[0][1] * v.x + a.m[1][1] * v.y + a.m[2][1] * v.z,
            a.m[0][2] * v.x + a.m[1][2] * v.y + a.m[2][2] * v.z};
}

}  // namespace pelra
