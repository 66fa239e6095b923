/*
 * Supplies the engine's geometry and randomness: degree-based trigonometry, vector helpers, pitch
 * and yaw headings, turning toward a target by bounded steps, and the tests and push-outs that
 * keep bodies out of boxes and cylinders. Angles are in degrees, yaw 0 faces -z, and rotations
 * turn about z, then x, then y. Random numbers come from one mt19937 per instance, unless SetDraws
 * has supplied chosen draws. Push-outs work in the x-z plane and keep y.
 */
#include "world/MathService.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace pelra {

namespace {

double Radians(float degrees) { return degrees * MathService::pi / 180.0; }
float Degrees(double radians) { return static_cast<float>(radians / MathService::pi * 180.0); }

// Steps one angle toward its wanted value, at most by step.
void TurnAngle(float& angle, float wanted, float step) {
    // A zero step leaves the angle alone, however far it is from the wanted value.
    if (step == 0.0f) return;
    std::int16_t side = 0;
    const float difference = MathService::AngleDiff(angle, wanted, side);
    // AngleDiff picks the shorter way round. Angle 350, wanted 10, step 5 gives a difference of 20
    // on the add side and a new angle of 355, while step 30 snaps straight to 10. The result is
    // not wrapped, so it can pass 360 or drop below 0.
    if (step <= difference) {
        angle += side == TURN_SUBTRACT ? -step : step;
    } else {
        angle = wanted;
    }
}

}  // namespace

// Reseeds from the clock, replacing the random_device seed given at construction; Seed can later
// fix the sequence.
void MathService::Init() { generator.seed(static_cast<unsigned>(std::time(nullptr))); }

void MathService::Shutdown() {}

float MathService::Root(float a) { return std::sqrt(a); }
float MathService::SinDeg(float a) { return static_cast<float>(std::sin(Radians(a))); }
float MathService::CosDeg(float a) { return static_cast<float>(std::cos(Radians(a))); }
float MathService::AsinDeg(float a) { return Degrees(std::asin(a)); }
float MathService::AcosDeg(float a) { return Degrees(std::acos(a)); }

float MathService::RandomRange(float a, float b) {
    // Chosen draws are clamped to 0 to largestDraw, so they cannot push the result outside a to b.
    const int r = chosenDraws ? std::clamp(chosenDraws(), 0, largestDraw)
                              : std::uniform_int_distribution<int>(0, largestDraw)(generator);
    // r = 0 gives exactly a and r = 32767 exactly b; for a 0, b 10, r 16384 gives about 5.0002.
    return a + (b - a) * static_cast<float>(r) / static_cast<float>(largestDraw);
}

int MathService::RandomInteger(int low, int high) {
    // The range runs to high + 1 so that high gets a full share of draws. Only the top draw
    // reaches high + 1 itself, and min folds it back: for 1 to 6, r 32767 gives 7, returned as 6.
    const int drawn = static_cast<int>(RandomRange(static_cast<float>(low), static_cast<float>(high + 1)));
    return std::min(drawn, high);
}

// Uses <=, so 100 always succeeds and 0 succeeds only when the draw is exactly 0.
bool MathService::Chance(float percent) { return RandomRange(0.0f, 100.0f) <= percent; }

float MathService::Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vec3 MathService::Normalize(Vec3 v) {
    const float length = Length(v);
    // A zero vector comes back unchanged rather than divided by zero.
    return length == 0.0f ? v : Scale(v, 1.0f / length);
}

float MathService::DistanceXZ(Vec3 a, Vec3 b) { return std::sqrt(Square(b.x - a.x) + Square(b.z - a.z)); }

float MathService::WrapAngle(float a) {
    // NaN and infinities become 0. fmod keeps the sign, so -90 stays -90 and is then shifted to
    // 270.
    if (!std::isfinite(a)) return 0.0f;
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a >= 360.0f ? 0.0f : a;  // a tiny negative angle rounds up to 360
}

MathService::Rotation::Rotation(Vec3 angles)
    : sx(SinDeg(angles.x)), cx(CosDeg(angles.x)), sy(SinDeg(angles.y)), cy(CosDeg(angles.y)), sz(SinDeg(angles.z)),
      cz(CosDeg(angles.z)) {}

Vec3 MathService::Rotation::operator()(Vec3 v) const {
    // With angles (0, 90, 0) the forward vector (0, 0, -1) becomes (-1, 0, 0): yaw 90 faces -x.
    const float x1 = v.x * cz - v.y * sz;
    const float y1 = v.x * sz + v.y * cz;
    const float y2 = y1 * cx - v.z * sx;
    const float z2 = y1 * sx + v.z * cx;
    const float z3 = z2 * cy - x1 * sy;
    const float x3 = z2 * sy + x1 * cy;
    return {x3, y2, z3};
}

void MathService::MoveForward(Vec3 angles, Vec3& position, float d) {
    // Forward is -z in the body's own frame.
    position = Add(position, Rotate({0.0f, 0.0f, -d}, angles));
}

void MathService::MoveRight(Vec3 angles, Vec3& position, float d) {
    position = Add(position, Rotate({d, 0.0f, 0.0f}, angles));
}

void MathService::MoveUp(Vec3 angles, Vec3& position, float d) {
    position = Add(position, Rotate({0.0f, d, 0.0f}, angles));
}

void MathService::MoveBy(Vec3 angles, Vec3& position, Vec3 offset) {
    // offset.z is negated so that a positive z moves forward, matching MoveForward.
    position = Add(position, Rotate({offset.x, offset.y, -offset.z}, angles));
}

float MathService::HeadingTo(Vec3 from, Vec3 to, int mode) {
    // Sub(from, to) is the vector from from to to, so dir points at the target. Mode 1 first
    // levels the target to from's height, so yaw ignores height.
    if (mode == 1) to.y = from.y;
    const Vec3 dir = Normalize(Sub(from, to));
    // Pitch is positive when the target is above.
    if (mode == 0) return AsinDeg(dir.y);
    if (mode != 1) return 0.0f;
    // acos gives 0 to 180, so yaw lands in -90 to 270 and is not wrapped: a target along -z gives
    // 0, along -x 90, along +z 180 and along +x -90. Coincident points normalize to zero and give
    // 0.
    const float a = AcosDeg(dir.x);
    return dir.z <= 0.0f ? a - 90.0f : 270.0f - a;
}

float MathService::AngleDiff(float current, float target, std::int16_t& side) {
    // Brings current within 180 of target by one turn of 360. Current 10, target 350: current
    // becomes 370, side subtract, difference 20. Equal angles report subtract and 0.
    if (Abs(current - target) > 180.0f) current += current >= target ? -360.0f : 360.0f;
    side = target <= current ? TURN_SUBTRACT : TURN_ADD;
    return Abs(target - current);
}

float MathService::AngleDiff(float current, float target) {
    std::int16_t side = 0;
    return AngleDiff(current, target, side);
}

float MathService::LateralDistance(Vec3 p, float heading, Vec3 q) {
    // AngleDiff is 0 to 180, so the sine and the result are never negative and do not tell which
    // side q lies on. A q 10 away and 30 degrees off the heading is 5 to the side.
    return DistanceXZ(p, q) * SinDeg(AngleDiff(heading, HeadingTo(p, q, 1)));
}

void MathService::TurnTowards(Vec3 from, Vec3 to, float maxPitchStep, float maxYawStep, float& pitch, float& yaw) {
    // Pitch and yaw each step by at most their own limit, independently.
    TurnAngle(pitch, HeadingTo(from, to, 0), maxPitchStep);
    TurnAngle(yaw, HeadingTo(from, to, 1), maxYawStep);
}

Vec3 MathService::TurnVector(Vec3 angles, float targetPitch, float targetYaw, float maxPitchStep, float maxYawStep) {
    TurnAngle(angles.x, targetPitch, maxPitchStep);
    TurnAngle(angles.y, targetYaw, maxYawStep);
    return angles;
}

bool MathService::InBox(Vec3 p, float r, Vec3 c, float halfX, float halfZ, float up, float down) {
    // r widens only x and z. The vertical band from c.y - down to c.y + up is not widened, and all
    // bounds are inclusive.
    return Abs(p.x - c.x) <= halfX + r && Abs(p.z - c.z) <= halfZ + r && p.y <= c.y + up && p.y >= c.y - down;
}

bool MathService::InCylinder(Vec3 p, float r, Vec3 c, float radius, float up, float down) {
    return DistanceXZ(p, c) <= radius + r && p.y <= c.y + up && p.y >= c.y - down;
}

void MathService::PushOutOfCylinder(Vec3& position, float r, Vec3 c, float radius) {
    // The body is put back on the centre and moved out along the bearing from the centre to it,
    // ending exactly radius + r away in x-z. y is kept because MoveForward with pitch 0 moves
    // flat. A body exactly on the centre goes out toward -z.
    const float yaw = HeadingTo(c, position, 1);
    position.x = c.x;
    position.z = c.z;
    MoveForward({0.0f, yaw, 0.0f}, position, radius + r);
}

BoxSide MathService::EntrySide(Vec3 position, Vec3 previous, Vec3 c, float halfX, float halfZ) {
    // The previous position picks the side; position matters only when previous lies on the box's
    // middle line.
    const float dx = previous.x - c.x;
    const float dz = previous.z - c.z;
    // The box's diagonals, drawn on through its corners, part the plane into
    // the regions of its four sides. Compared multiplied out, and with a least
    // thickness, so that a box of no depth or no width still has two sides.
    constexpr float leastHalf = 0.001f;
    // Comparing |dx| x halfZ with |dz| x halfX is |dx|/halfX against |dz|/halfZ without dividing.
    // With halfX 2, halfZ 1 and a previous offset of (3, 1), that is 3 against 2, so an x side,
    // and dx > 0 gives BOX_PLUS_X.
    const float towardX = Abs(dx) * std::max(halfZ, leastHalf);
    const float towardZ = Abs(dz) * std::max(halfX, leastHalf);
    // On a diagonal the +z half goes to the x sides, the -z half to the z sides.
    const bool xSide = towardX > towardZ || (towardX == towardZ && dz > 0.0f);
    return xSide ? SideOn(BOX_X, dx, position.x - c.x) : SideOn(BOX_Z, dz, position.z - c.z);
}

BoxSide MathService::SideOn(BoxAxis axis, float previousOffset, float offset) {
    // Back to the side where previous stood, never across.
    const float side = previousOffset != 0.0f ? previousOffset : offset;
    if (axis == BOX_X) return side > 0.0f ? BOX_PLUS_X : BOX_MINUS_X;
    return side > 0.0f ? BOX_PLUS_Z : BOX_MINUS_Z;
}

void MathService::PushOntoSide(Vec3& position, BoxSide side, float r, Vec3 c, float halfX, float halfZ) {
    // Only the side's own axis changes; the other coordinate and y are kept.
    switch (side) {
        case BOX_MINUS_X: position.x = c.x - halfX - r; return;
        case BOX_PLUS_X: position.x = c.x + halfX + r; return;
        case BOX_MINUS_Z: position.z = c.z - halfZ - r; return;
        case BOX_PLUS_Z: position.z = c.z + halfZ + r; return;
    }
}

void MathService::PushOutOfBox(Vec3& position, Vec3 previous, float r, Vec3 c, float halfX, float halfZ) {
    PushOntoSide(position, EntrySide(position, previous, c, halfX, halfZ), r, c, halfX, halfZ);
}

float MathService::FadeWindow(float in, float out, float t) {
    constexpr float ramp = 3.0f;
    // With in 5 and out 10: t of 2 or less gives 0, 3.5 gives 0.5, 5 to 10 give 1, 11.5 gives 0.5,
    // and past 13 gives 0. Times below 0 give 0 even when in is negative.
    if (t < 0.0f || t > out + ramp) return 0.0f;
    if (t < in) return std::max(0.0f, 1.0f - (in - t) / ramp);
    if (t <= out) return 1.0f;
    return 1.0f - (t - out) / ramp;
}

}  // namespace pelra
