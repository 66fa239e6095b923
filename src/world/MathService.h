#pragma once

#include <cstdint>
#include <functional>
#include <random>

#include "engine/Vec3.h"

namespace pelra {

class Engine;

enum TurnSide : std::int16_t {
    TURN_SUBTRACT = 3,
    TURN_ADD = 4,
};

// The four sides of a box in the x-z plane, and its two axes.
enum BoxSide : std::int16_t { BOX_MINUS_X, BOX_PLUS_X, BOX_MINUS_Z, BOX_PLUS_Z };
enum BoxAxis : std::int16_t { BOX_X, BOX_Z };

// Geometry shared by all spatial code: vectors, angles in degrees, and the
// containment tests and push-outs of tiles, doors, fields and units.
class MathService {
public:
    static constexpr double pi = 3.14159265358;

    Engine* engine = nullptr;

    void Init();
    void Shutdown();

    static float Abs(float a) { return a >= 0.0f ? a : -a; }
    static float Square(float a) { return a * a; }
    static float Root(float a);
    static float SinDeg(float a);
    static float CosDeg(float a);
    static float AsinDeg(float a);
    static float AcosDeg(float a);
    static constexpr int largestDraw = 32767;
    // Starts the random sequence again: the same seed, the same numbers.
    void Seed(std::uint32_t seed) { generator.seed(seed); }
    // Replaces the generator's draws (0 to largestDraw) with chosen ones,
    // so that the ends of a random range can be tried; empty restores it.
    void SetDraws(std::function<int()> draws) { chosenDraws = std::move(draws); }
    // a + (b - a) x r / 32767 with r from 0 to 32767 inclusive.
    float RandomRange(float a, float b);
    // A whole number from low to high, both included.
    int RandomInteger(int low, int high);
    bool Chance(float percent);

    // 0 outside 0 to out + 3; rises over the 3 units before in, falls over the
    // 3 units after out.
    static float FadeWindow(float in, float out, float t);
    static Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    // The vector from a to b.
    static Vec3 Sub(Vec3 a, Vec3 b) { return {b.x - a.x, b.y - a.y, b.z - a.z}; }
    static Vec3 Scale(Vec3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
    static float Length(Vec3 v);
    static Vec3 Normalize(Vec3 v);
    static bool IsNonZero(Vec3 v) { return Length(v) != 0.0f; }
    static float Distance(Vec3 a, Vec3 b) { return Length(Sub(a, b)); }
    static float DistanceXZ(Vec3 a, Vec3 b);
    static Vec3 SetLength(Vec3 v, float l) { return Scale(Normalize(v), l); }
    static float WrapAngle(float a);
    static float AddAngle(float a, float d) { return WrapAngle(a + d); }

    // Turns points as Rotate does (about z, then x, then y), with the sines
    // taken once for many points turned the same way.
    class Rotation {
    public:
        explicit Rotation(Vec3 angles);
        Vec3 operator()(Vec3 v) const;

    private:
        float sx, cx, sy, cy, sz, cz;
    };
    static Vec3 Rotate(Vec3 v, Vec3 angles) { return Rotation(angles)(v); }
    static Vec3 Forward(Vec3 angles) { return Rotate({0.0f, 0.0f, -1.0f}, angles); }
    static void MoveForward(Vec3 angles, Vec3& position, float d);
    static void MoveRight(Vec3 angles, Vec3& position, float d);
    static void MoveUp(Vec3 angles, Vec3& position, float d);
    static void MoveBy(Vec3 angles, Vec3& position, Vec3 offset);
    // Mode 0 pitch, 1 yaw, any other 0.
    static float HeadingTo(Vec3 from, Vec3 to, int mode);
    static Vec3 AnglesTo(Vec3 from, Vec3 to) { return {HeadingTo(from, to, 0), HeadingTo(from, to, 1), 0.0f}; }
    static float AngleDiff(float current, float target, std::int16_t& side);
    static float AngleDiff(float current, float target);
    static float LateralDistance(Vec3 p, float heading, Vec3 q);
    static void TurnTowards(Vec3 from, Vec3 to, float maxPitchStep, float maxYawStep, float& pitch, float& yaw);
    static Vec3 TurnVector(Vec3 angles, float targetPitch, float targetYaw, float maxPitchStep, float maxYawStep);

    static bool InBox(Vec3 p, float r, Vec3 c, float halfX, float halfZ, float up, float down);
    static bool InCylinder(Vec3 p, float r, Vec3 c, float radius, float up, float down);
    static void PushOutOfCylinder(Vec3& position, float r, Vec3 c, float radius);
    // The side of a box through which a body moving from previous to
    // position comes in.
    static BoxSide EntrySide(Vec3 position, Vec3 previous, Vec3 c, float halfX, float halfZ);
    // The side on axis where previous stood, or where the body is when
    // previous was on the middle line.
    static BoxSide SideOn(BoxAxis axis, float previousOffset, float offset);
    // Moves position onto a side of the box widened by r; x and z only.
    static void PushOntoSide(Vec3& position, BoxSide side, float r, Vec3 c, float halfX, float halfZ);
    // Onto the side of the box the body came through, from previous; never across.
    static void PushOutOfBox(Vec3& position, Vec3 previous, float r, Vec3 c, float halfX, float halfZ);

private:
    std::mt19937 generator{std::random_device{}()};
    std::function<int()> chosenDraws;
};

}  // namespace pelra
