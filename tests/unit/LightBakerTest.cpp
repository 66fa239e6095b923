#include "LightBaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "world/Light.h"

namespace pelra::roomtool {
namespace {

constexpr Vec3 ambient{0.2f, 0.2f, 0.2f};
constexpr std::uint8_t ambientByte = 51;  // 0.2 of 255

// A square at height y from -half to half, its lit side up (or down).
QuadCorners Square(float half, float y, bool facingUp = true) {
    QuadCorners up{Vec3{-half, y, -half}, Vec3{half, y, -half}, Vec3{half, y, half}, Vec3{-half, y, half}};
    if (!facingUp) std::swap(up[1], up[3]);
    return up;
}

Light Lamp(Vec3 position, float range) {
    Light lamp;
    lamp.lightTypus = 0;
    lamp.enabled = true;
    lamp.position = position;
    lamp.range = range;
    lamp.color = {0.8f, 0.8f, 0.8f};
    return lamp;
}

// The red byte of texel (column, row) of a 9 x 9 bake of the 4 x 4 floor:
// texels every half unit, (4, 4) under the lamp.
struct Floor {
    std::vector<std::uint8_t> pixels;
    int At(int column, int row) const { return pixels[static_cast<std::size_t>((row * 9 + column) * 3)]; }
};

Floor BakeFloor(const std::vector<Light>& lamps, std::vector<QuadCorners> occluders, bool facingUp = true) {
    const QuadCorners floor = Square(2.0f, 0.0f, facingUp);
    occluders.push_back(floor);
    const LightBaker baker(ambient, lamps, occluders);
    return {baker.Bake(floor, 9, 9)};
}

TEST(LightBakerTest, ALampLightsTheFloorBrightestBelowIt) {
    const Floor floor = BakeFloor({Lamp({0.0f, 2.0f, 0.0f}, 4.0f)}, {});
    EXPECT_GT(floor.At(4, 4), floor.At(0, 0));
    EXPECT_GT(floor.At(0, 0), ambientByte);
}

// A table between the lamp and the floor: under it only the ambient light.
TEST(LightBakerTest, AQuadBetweenTheLampAndTheFloorCastsAShadow) {
    const Floor floor = BakeFloor({Lamp({0.0f, 2.0f, 0.0f}, 4.0f)}, {Square(0.5f, 1.0f)});
    EXPECT_EQ(floor.At(4, 4), ambientByte);
    EXPECT_GT(floor.At(0, 0), ambientByte + 20);
}

// The table's shadow ends at x 1 (it stands halfway up to the lamp). The
// texel on that edge averages lit and shadowed points: softer than a step.
TEST(LightBakerTest, AShadowsEdgeIsSoft) {
    const Floor floor = BakeFloor({Lamp({0.0f, 2.0f, 0.0f}, 4.0f)}, {Square(0.5f, 1.0f)});
    const int inside = floor.At(5, 4), edge = floor.At(6, 4), outside = floor.At(7, 4);
    EXPECT_EQ(inside, ambientByte);
    EXPECT_GT(edge, inside);
    EXPECT_LT(edge, outside);
}

struct UnlitCase {
    const char* name;
    Vec3 lamp;
    float range;
    bool floorFacingUp;
};

class UnlitFloorTest : public testing::TestWithParam<UnlitCase> {};

TEST_P(UnlitFloorTest, GetsTheAmbientLightOnly) {
    const Floor floor = BakeFloor({Lamp(GetParam().lamp, GetParam().range)}, {}, GetParam().floorFacingUp);
    EXPECT_TRUE(std::all_of(floor.pixels.begin(), floor.pixels.end(), [](std::uint8_t p) { return p == ambientByte; }));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnlitFloorTest,
                         testing::Values(UnlitCase{"lampBelow", {0.0f, -2.0f, 0.0f}, 4.0f, true},
                                         UnlitCase{"floorFacingAway", {0.0f, 2.0f, 0.0f}, 4.0f, false},
                                         UnlitCase{"outOfReach", {0.0f, 20.0f, 0.0f}, 4.0f, true},
                                         UnlitCase{"noRange", {0.0f, 2.0f, 0.0f}, 0.0f, true}),
                         [](const testing::TestParamInfo<UnlitCase>& info) { return std::string(info.param.name); });

TEST(LightBakerTest, TheCostCountsTheOccludersBetweenTheQuadAndItsLights) {
    const std::vector<Light> lamps{Lamp({0.0f, 2.0f, 0.0f}, 4.0f)};
    const QuadCorners floor = Square(2.0f, 0.0f);
    const LightBaker alone(ambient, lamps, {});
    const LightBaker withTable(ambient, lamps, {Square(0.5f, 1.0f), Square(0.5f, 30.0f)});
    EXPECT_EQ(alone.Cost(floor, 9, 9), 9u * 9u * 9u);
    // The table counts (two triangles); the far square above the lamp does not.
    EXPECT_EQ(withTable.Cost(floor, 9, 9), 9u * 9u * 9u * 3u);
    EXPECT_EQ(LightBaker(ambient, {}, {Square(0.5f, 1.0f)}).Cost(floor, 9, 9), 0u);
}

struct SideCase {
    float length;
    float texelsPerUnit;
    int side;
};

TEST(LightmapSideTest, TakesATexelEveryStepAlongTheEdge) {
    for (const SideCase& c : {SideCase{6.0f, 4.0f, 25}, SideCase{0.0f, 4.0f, 2}, SideCase{0.1f, 2.0f, 2},
                              SideCase{1000.0f, 4.0f, 1024}, SideCase{INFINITY, 4.0f, 1024}, SideCase{NAN, 4.0f, 2}}) {
        EXPECT_EQ(LightmapSide(c.length, c.texelsPerUnit), c.side) << c.length << " at " << c.texelsPerUnit;
    }
}

TEST(CrossesQuadTest, OnlyTheWayBetweenTheEndsCounts) {
    const QuadCorners table = Square(0.5f, 1.0f);
    EXPECT_TRUE(CrossesQuad({0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, table));
    EXPECT_FALSE(CrossesQuad({0.0f, 0.0f, 0.0f}, {0.0f, 0.9f, 0.0f}, table));
    EXPECT_FALSE(CrossesQuad({1.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, table));
}

}  // namespace
}  // namespace pelra::roomtool
