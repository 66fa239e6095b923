/*
 * Checks the MathService helpers against hand-worked values: heading and pitch, shortest turns,
 * forward movement, inclusive containment, push-out from boxes and cylinders, angle wrapping,
 * random ranges and the fade ramp. Two parameterized suites cover the directions and the box
 * sides, and single tests cover the rest. Most calls go through the alias M, while RandomRange is
 * called on an instance.
 */
#include "world/MathService.h"

#include <gtest/gtest.h>

#include <string>

namespace pelra {
namespace {

using M = MathService;

struct HeadingCase {
    Vec3 to;
    float yaw;
};

class HeadingTest : public testing::TestWithParam<HeadingCase> {};

// A third argument of 1 gives yaw: -z is 0, -x is 90, +z is 180 and +x is -90.
TEST_P(HeadingTest, YawFromOrigin) { EXPECT_NEAR(M::HeadingTo({}, GetParam().to, 1), GetParam().yaw, 1e-3); }

INSTANTIATE_TEST_SUITE_P(Directions, HeadingTest,
                         testing::Values(HeadingCase{{0, 0, -1}, 0.0f}, HeadingCase{{1, 0, 0}, -90.0f},
                                         HeadingCase{{-1, 0, 0}, 90.0f}, HeadingCase{{0, 0, 1}, 180.0f},
                                         HeadingCase{{0, 5, -1}, 0.0f}));  // height is ignored

TEST(MathTest, PitchLooksUpAndDown) {
    // A third argument of 0 gives pitch, so rising 1 over 1 of ground is 45 and straight down is
    // -90; with 2 the result is 0.
    EXPECT_NEAR(M::HeadingTo({}, {0, 1, -1}, 0), 45.0f, 1e-3);
    EXPECT_NEAR(M::HeadingTo({}, {0, -1, 0}, 0), -90.0f, 1e-3);
    EXPECT_EQ(M::HeadingTo({}, {1, 1, 1}, 2), 0.0f);
}

TEST(MathTest, AngleDiffTakesTheShortWayAndItsSide) {
    std::int16_t side = 0;
    // From 350 to 10 the difference goes the short way across 360, so it is 20 degrees and not
    // 340.
    EXPECT_FLOAT_EQ(M::AngleDiff(350.0f, 10.0f, side), 20.0f);
    EXPECT_EQ(side, TURN_ADD);
    EXPECT_FLOAT_EQ(M::AngleDiff(10.0f, 350.0f, side), 20.0f);
    EXPECT_EQ(side, TURN_SUBTRACT);
    EXPECT_FLOAT_EQ(M::AngleDiff(30.0f, 30.0f, side), 0.0f);
    EXPECT_EQ(side, TURN_SUBTRACT);
}

TEST(MathTest, ForwardIsMinusZTurnedByTheRotation) {
    const Vec3 ahead = M::Forward({0, 90, 0});
    EXPECT_NEAR(ahead.x, -1.0f, 1e-5);
    EXPECT_NEAR(ahead.z, 0.0f, 1e-5);
    Vec3 position{1, 0, 1};
    // A pitch of 30 and a distance of 2 add 2 sin 30 = 1 to y and take z to 1 − 2 cos 30 ≈ −0.732.
    M::MoveForward({30, 0, 0}, position, 2.0f);
    EXPECT_NEAR(position.y, 1.0f, 1e-5);  // d sin ax
    EXPECT_NEAR(position.z, 1.0f - 2.0f * std::cos(30.0 * M::pi / 180.0), 1e-5);
}

TEST(MathTest, ContainmentIncludesItsBounds) {
    // Here x = 2 sits exactly on the face of half-width 2, and it still counts as inside.
    EXPECT_TRUE(M::InBox({2, 0, 0}, 0, {}, 2, 1, 1, 0));   // on a face, at the bottom
    EXPECT_FALSE(M::InBox({2.01f, 0, 0}, 0, {}, 2, 1, 1, 0));
    EXPECT_TRUE(M::InBox({2.5f, 1, 0}, 0.5f, {}, 2, 1, 1, 0));
    // The point {3,0,4} is exactly 5 from the axis, equal to the radius, so it is inside.
    EXPECT_TRUE(M::InCylinder({3, 0, 4}, 0, {}, 5, 1, 1));
    EXPECT_FALSE(M::InCylinder({3, 2, 4}, 0, {}, 5, 1, 1));
}

// A box centred at the origin; the body moved from previous to position.
struct PushOutCase {
    const char* name;
    Vec3 position;
    Vec3 previous;
    float r;
    float halfX;
    float halfZ;
    Vec3 expected;
};

class BoxPushOutTest : public testing::TestWithParam<PushOutCase> {};

// Each case changes only x or only z, so y must come back as it went in.
TEST_P(BoxPushOutTest, LandsOnTheSideTheBodyCameThrough) {
    Vec3 body = GetParam().position;
    M::PushOutOfBox(body, GetParam().previous, GetParam().r, {}, GetParam().halfX, GetParam().halfZ);
    EXPECT_FLOAT_EQ(body.x, GetParam().expected.x);
    EXPECT_FLOAT_EQ(body.y, GetParam().expected.y);
    EXPECT_FLOAT_EQ(body.z, GetParam().expected.z);
}

// FromTheFront came from z = -3, so it lands on the -z face at -1. FromTheLeft lands at -halfX - r
// = -2 - 0.25 = -2.25.
INSTANTIATE_TEST_SUITE_P(
    Sides, BoxPushOutTest,
    testing::Values(PushOutCase{"FromTheFront", {0.5f, 0, -0.5f}, {0, 0, -3}, 0, 2, 1, {0.5f, 0, -1}},
                    PushOutCase{"FromTheLeft", {-1.5f, 0, 0.2f}, {-3, 0, 0}, 0.25f, 2, 1, {-2.25f, 0, 0.2f}},
                    // On a diagonal the +z half goes to an x side, the -z half to a z side.
                    PushOutCase{"OnTheDiagonalBehind", {1.5f, 0, 0.5f}, {4, 0, 2}, 0, 2, 1, {2, 0, 0.5f}},
                    PushOutCase{"OnTheDiagonalInFront", {1.5f, 0, -0.5f}, {4, 0, -2}, 0, 2, 1, {1.5f, 0, -1}},
                    // A box of no depth is a wall: each face pushes back its own way.
                    PushOutCase{"ThinWallFromBehind", {0.3f, 1, -0.1f}, {0.3f, 1, 0.2f}, 0.5f, 2, 0, {0.3f, 1, 0.5f}},
                    PushOutCase{"ThinWallFromTheFront", {0.3f, 0, 0.1f}, {0.3f, 0, -0.2f}, 0.5f, 2, 0, {0.3f, 0, -0.5f}},
                    PushOutCase{"PastTheEndOfAThinWall", {1.9f, 0, 0}, {2.4f, 0, 0}, 0.5f, 2, 0, {2.5f, 0, 0}},
                    PushOutCase{"ThinWallAlongZ", {-0.1f, 0, 0.3f}, {0.2f, 0, 0.3f}, 0.5f, 0, 2, {0.5f, 0, 0.3f}}),
    [](const testing::TestParamInfo<PushOutCase>& info) { return std::string(info.param.name); });

TEST(MathTest, CylinderPushOutLandsOnTheWidenedCircle) {
    Vec3 position{0.5f, 0, 0};
    // The point starts 0.5 from the axis and moves out along +x to 1 + 0.5 = 1.5.
    M::PushOutOfCylinder(position, 0.5f, {}, 1.0f);
    EXPECT_NEAR(position.x, 1.5f, 1e-5);
    EXPECT_NEAR(position.z, 0.0f, 1e-5);
}

TEST(MathTest, SmallHelpers) {
    EXPECT_TRUE(Equal(M::Normalize({}), Vec3{}));
    EXPECT_FLOAT_EQ(M::WrapAngle(-30.0f), 330.0f);
    EXPECT_FLOAT_EQ(M::WrapAngle(725.0f), 5.0f);
    // In float, −1e-9 + 360 rounds to 360, and the result must still stay below 360.
    EXPECT_LT(M::WrapAngle(-1e-9f), 360.0f);
    MathService math;
    for (int i = 0; i < 1000; ++i) {
        const float r = math.RandomRange(2.0f, 4.0f);
        ASSERT_GE(r, 2.0f);
        ASSERT_LE(r, 4.0f);
    }
}

// The saving notice's ramp: in at 3, out at 7, over 3 units each way.
TEST(MathTest, FadeWindowRisesHoldsAndFalls) {
    // At 8.5, which is 1.5 past the end at 7, the opacity is 1 − 1.5/3 = 0.5. Before 0 and beyond
    // 10 it stays 0.
    const std::pair<float, float> expected[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {1.5f, 0.5f}, {3.0f, 1.0f},
                                                {7.0f, 1.0f},  {8.5f, 0.5f}, {10.0f, 0.0f}, {10.5f, 0.0f}};
    for (const auto& [t, opacity] : expected) EXPECT_NEAR(M::FadeWindow(3.0f, 7.0f, t), opacity, 1e-6f) << t;
}

}  // namespace
}  // namespace pelra
