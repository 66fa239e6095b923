#pragma once

#include <array>
#include <cmath>

namespace pelra::modelgen {

// Double-precision vector used while building; written out as floats.
struct V3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 operator-(V3 a) { return {-a.x, -a.y, -a.z}; }
inline double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Length(V3 a) { return std::sqrt(Dot(a, a)); }
inline V3 Normalised(V3 a) {
    const double length = Length(a);
    return length > 0.0 ? a * (1.0 / length) : V3{};
}

constexpr double pi = 3.14159265358979323846;
inline double Radians(double degrees) { return degrees * pi / 180.0; }
inline V3 Radians(V3 degrees) { return {Radians(degrees.x), Radians(degrees.y), Radians(degrees.z)}; }

// A rigid transform: 3x3 rotation rows and a translation, applied as
// r * p + t. Products follow the game's joint arithmetic.
struct Affine {
    std::array<std::array<double, 3>, 3> r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    V3 t;
};

// Rz(z) * Ry(y) * Rx(x), angles in radians: the rotation of a joint or key.
inline Affine Rotation(V3 angles) {
    const double sr = std::sin(angles.x), cr = std::cos(angles.x);
    const double sp = std::sin(angles.y), cp = std::cos(angles.y);
    const double sy = std::sin(angles.z), cy = std::cos(angles.z);
    Affine m;
    m.r[0] = {cp * cy, sr * sp * cy - cr * sy, cr * sp * cy + sr * sy};
    m.r[1] = {cp * sy, sr * sp * sy + cr * cy, cr * sp * sy - sr * cy};
    m.r[2] = {-sp, sr * cp, cr * cp};
    return m;
}

inline Affine Rotation(V3 angles, V3 translation) {
    Affine m = Rotation(angles);
    m.t = translation;
    return m;
}

inline V3 Rotate(const Affine& m, V3 p) {
    return {m.r[0][0] * p.x + m.r[0][1] * p.y + m.r[0][2] * p.z, m.r[1][0] * p.x + m.r[1][1] * p.y + m.r[1][2] * p.z,
            m.r[2][0] * p.x + m.r[2][1] * p.y + m.r[2][2] * p.z};
}

// The transposed rotation applied to p (the inverse of a pure rotation).
inline V3 RotateBack(const Affine& m, V3 p) {
    return {m.r[0][0] * p.x + m.r[1][0] * p.y + m.r[2][0] * p.z, m.r[0][1] * p.x + m.r[1][1] * p.y + m.r[2][1] * p.z,
            m.r[0][2] * p.x + m.r[1][2] * p.y + m.r[2][2] * p.z};
}

inline V3 Apply(const Affine& m, V3 p) { return Rotate(m, p) + m.t; }

inline Affine operator*(const Affine& a, const Affine& b) {
    Affine m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m.r[i][j] = a.r[i][0] * b.r[0][j] + a.r[i][1] * b.r[1][j] + a.r[i][2] * b.r[2][j];
        }
    }
    m.t = Rotate(a, b.t) + a.t;
    return m;
}

}  // namespace pelra::modelgen
