#include "graphics/ParticleDrawer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "effects/ParticleSystem.h"
#include "world/MathService.h"

namespace pelra {
namespace {

using Corners = std::array<Vec3, 4>;

Vec3 Edge(Vec3 from, Vec3 to) { return {to.x - from.x, to.y - from.y, to.z - from.z}; }

void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// The top edge from left to right, and the left edge from bottom to top.
Vec3 TopEdge(const Corners& corners) { return Edge(corners[0], corners[1]); }
Vec3 LeftEdge(const Corners& corners) { return Edge(corners[3], corners[0]); }

Particle Sprite(float size, bool billboard, bool upright, Vec3 rotation = {}, float tilt = 0.0f) {
    Particle particle;
    particle.drawKind = 1;
    particle.size = size;
    particle.billboard = billboard;
    particle.upright = upright;
    particle.rotation = rotation;
    particle.tilt = tilt;
    return particle;
}

struct ViewCase {
    const char* name;
    Vec3 view;
};

const auto views = testing::Values(ViewCase{"Ahead", {0, 0, 0}}, ViewCase{"TurnedLeft", {0, 90, 0}},
                                   ViewCase{"LookingDown", {-30, 0, 0}}, ViewCase{"DownAndBehind", {-30, 180, 0}},
                                   ViewCase{"DownAndAside", {-25, 135, 0}}, ViewCase{"UpAndRolled", {20, -60, 10}});

auto ViewName = [](const testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); };

class BillboardTest : public testing::TestWithParam<ViewCase> {};

// The square lies across the view: its edges run along the view's right and
// up, so it is seen whole and the right way up from every direction.
TEST_P(BillboardTest, FacesTheView) {
    const Vec3 view = GetParam().view;
    const Corners corners = SpriteCorners(Sprite(0.5f, true, false), view);
    ExpectNear(TopEdge(corners), MathService::Rotate({1, 0, 0}, view), "top edge along the view's right");
    ExpectNear(LeftEdge(corners), MathService::Rotate({0, 1, 0}, view), "left edge along the view's up");
    ExpectNear(MathService::Add(corners[0], corners[2]), {}, "centred on the position");
}

// An upright billboard follows the view's heading only: it stands straight
// however far the view looks up or down.
TEST_P(BillboardTest, UprightStandsStraightAndTurnsWithTheHeading) {
    const Vec3 view = GetParam().view;
    const Corners corners = SpriteCorners(Sprite(0.5f, true, true), view);
    ExpectNear(TopEdge(corners), MathService::Rotate({1, 0, 0}, {0, view.y, 0}), "top edge level, to the right");
    ExpectNear(LeftEdge(corners), {0, 1, 0}, "left edge upright");
}

INSTANTIATE_TEST_SUITE_P(Views, BillboardTest, views, ViewName);

struct TurnCase {
    const char* name;
    Vec3 rotation;
};

class TurnedSpriteTest : public testing::TestWithParam<TurnCase> {};

// A sprite that is no billboard lies in the plane of its own forward and up
// directions, its cell running along the forward: a rain streak along its
// fall, a splat turned by 90 degrees flat on the ground.
TEST_P(TurnedSpriteTest, LiesAlongItsOwnForwardAndUp) {
    const Vec3 rotation = GetParam().rotation;
    const Corners corners = SpriteCorners(Sprite(0.25f, false, false, rotation), {-30, 45, 0});
    ExpectNear(TopEdge(corners), MathService::Scale(MathService::Forward(rotation), 0.5f), "top edge along the forward");
    ExpectNear(LeftEdge(corners), MathService::Scale(MathService::Rotate({0, 1, 0}, rotation), 0.5f), "left edge along the up");
}

INSTANTIATE_TEST_SUITE_P(Rotations, TurnedSpriteTest,
                         testing::Values(TurnCase{"Unturned", {0, 0, 0}}, TurnCase{"Heading", {0, 90, 0}},
                                         TurnCase{"FallingStreak", {-80, 30, 0}}, TurnCase{"FlatSplat", {0, 0, 90}},
                                         TurnCase{"AllThree", {20, -70, 35}}),
                         [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

TEST(SpriteCornersTest, SizeIsHalfTheEdge) {
    const Corners corners = SpriteCorners(Sprite(0.5f, false, false), {});
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(MathService::Length(Edge(corners[k], corners[(k + 1) % 4])), 1.0f, 1e-5f) << k;
    }
}

// Tilt spins the square in its own plane: each quarter turn moves every
// corner on to the place of the one before it.
TEST(SpriteCornersTest, TiltSpinsTheSpriteInItsPlane) {
    for (const bool billboard : {true, false}) {
        const Vec3 rotation{-40, 120, 0};
        const Vec3 view{-20, 60, 0};
        const Corners plain = SpriteCorners(Sprite(0.5f, billboard, false, rotation), view);
        for (int quarter = 1; quarter <= 3; ++quarter) {
            const Corners tilted = SpriteCorners(Sprite(0.5f, billboard, false, rotation, 90.0f * quarter), view);
            for (int k = 0; k < 4; ++k) {
                ExpectNear(tilted[k], plain[(k + 4 - quarter) % 4],
                           (billboard ? "billboard" : "turned") + std::string(", quarter ") + std::to_string(quarter));
            }
        }
    }
}

struct NearEyeCase {
    const char* name;
    float size;
    Vec3 position;  // the eye is at (1, 2, 3)
    float zoom;
    float sizes;
    bool tooNear;
};

class SpriteNearTheEyeTest : public testing::TestWithParam<NearEyeCase> {};

// A rain streak of size 0.18 kept 16 sizes clear is left out within 2.88
// units of the eye, and further when the camera zooms in; a wide-angle view
// never brings it nearer. Other sprites are drawn at any distance.
TEST_P(SpriteNearTheEyeTest, IsLeftOutWithinItsSizes) {
    Particle particle = Sprite(GetParam().size, false, false);
    particle.position = GetParam().position;
    EXPECT_EQ(SpriteTooNearTheEye(particle, {1.0f, 2.0f, 3.0f}, GetParam().zoom, GetParam().sizes),
              GetParam().tooNear);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteNearTheEyeTest,
                         testing::Values(NearEyeCase{"atTheEye", 0.18f, {1, 2, 3}, 1.0f, 16.0f, true},
                                         NearEyeCase{"justInside", 0.18f, {1, 2, 3 - 2.8f}, 1.0f, 16.0f, true},
                                         NearEyeCase{"justOutside", 0.18f, {1, 2 + 2.0f, 3 + 2.1f}, 1.0f, 16.0f, false},
                                         NearEyeCase{"farAway", 0.18f, {20, -5, 40}, 1.0f, 16.0f, false},
                                         NearEyeCase{"zoomedIn", 0.18f, {1, 2, 3 + 4.0f}, 2.0f, 16.0f, true},
                                         NearEyeCase{"wideAngle", 0.18f, {1, 2, 3 - 2.8f}, 0.5f, 16.0f, true},
                                         NearEyeCase{"largerSprite", 1.0f, {1, 2, 3 + 10.0f}, 1.0f, 16.0f, true},
                                         NearEyeCase{"anyDistance", 0.18f, {1, 2, 3.1f}, 1.0f, 0.0f, false}),
                         [](const testing::TestParamInfo<NearEyeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelra
