#pragma once

#include <array>

#include "engine/Vec3.h"

namespace pelra {

// An affine transform of joint animation: a 3x3 rotation in the first three
// columns of each row and the translation in the fourth.
struct Matrix34 {
    std::array<std::array<float, 4>, 3> m{{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}}};

    Vec3 Translation() const { return {m[0][3], m[1][3], m[2][3]}; }
    void SetTranslation(Vec3 t) {
        m[0][3] = t.x;
        m[1][3] = t.y;
        m[2][3] = t.z;
    }
};

// Rz(z) * Ry(y) * Rx(x) for angles in radians, no translation.
Matrix34 RotationFromAngles(Vec3 angles);
// a applied after b: rotations multiplied, translation = a.rotation * b.translation + a.translation.
Matrix34 Multiply(const Matrix34& a, const Matrix34& b);
// rotation * v + translation.
Vec3 Transform(const Matrix34& a, Vec3 v);
// rotation * v.
Vec3 Rotate(const Matrix34& a, Vec3 v);
// transpose(rotation) * v, the inverse of a pure rotation.
Vec3 RotateTransposed(const Matrix34& a, Vec3 v);

}  // namespace pelra
