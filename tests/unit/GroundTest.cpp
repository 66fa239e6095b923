#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "RoomTestSupport.h"
#include "world/FieldCell.h"
#include "world/MathService.h"
#include "world/Tiles.h"

namespace pelra {
namespace {

class GroundTest : public test::RoomFixture {
protected:
    GroundTest() {
        for (FieldCell& cell : TheRoom().fields) cell.fieldTypus = 1;
    }
    FieldCell& Cell(int x, int z) { return TheRoom().fields[static_cast<std::size_t>(x * FieldCell::gridSize + z)]; }
    void Set(int x, int z, std::int16_t typus, float height, float height2 = 0.0f) {
        Cell(x, z).fieldTypus = typus;
        Cell(x, z).height = height;
        Cell(x, z).height2 = height2;
    }
    // The world point at local (u, v) of cell (x, z).
    float HeightIn(int x, int z, float u, float v) {
        return TheRoom().GroundHeight(static_cast<float>(x - 30) + u, static_cast<float>(z - 30) + v);
    }
};

struct HeightCase {
    const char* name;
    std::int16_t typus;
    float u, v;
    float expected;
};

class GroundHeightTest : public GroundTest, public testing::WithParamInterface<HeightCase> {};

// Cell (10, 10) has height 1 and height2 5; its neighbours at +x 3, at +z 2,
// at +x+z 4, at -x 0.5 and at -z 1.5.
TEST_P(GroundHeightTest, FollowsTheShapeOfTheCell) {
    Set(10, 10, GetParam().typus, 1.0f, 5.0f);
    Set(11, 10, 1, 3.0f);
    Set(10, 11, 1, 2.0f);
    Set(11, 11, 1, 4.0f);
    Set(9, 10, 1, 0.5f);
    Set(10, 9, 1, 1.5f);
    EXPECT_NEAR(HeightIn(10, 10, GetParam().u, GetParam().v), GetParam().expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, GroundHeightTest,
    testing::Values(HeightCase{"NothingIsZero", 0, 0.5f, 0.5f, 0.0f}, HeightCase{"Flat", 1, 0.3f, 0.7f, 1.0f},
                    HeightCase{"BlockedFlat", 2, 0.3f, 0.7f, 1.0f}, HeightCase{"BlockedSecondHeight", 3, 0.3f, 0.7f, 5.0f},
                    HeightCase{"SlopeAtItsCorner", 4, 0.0f, 0.0f, 1.0f},
                    HeightCase{"SlopeMiddle", 4, 0.5f, 0.5f, (1.0f + 3.0f + 2.0f + 4.0f) / 4.0f},
                    HeightCase{"SlopeAlongX", 4, 0.5f, 0.0f, 2.0f}, HeightCase{"BlockedSlope", 5, 0.5f, 0.0f, 2.0f},
                    // A higher neighbour behind starts the ramp at its height; a lower
                    // one (at -x) never pulls it below the cell's own.
                    HeightCase{"RampAlongZStart", 6, 0.4f, 0.0f, 1.5f}, HeightCase{"RampAlongZMiddle", 6, 0.4f, 0.5f, 1.75f},
                    HeightCase{"RampAlongXStart", 7, 0.0f, 0.3f, 1.0f}, HeightCase{"RampAlongXMiddle", 7, 0.5f, 0.3f, 2.0f}),
    [](const testing::TestParamInfo<HeightCase>& info) { return std::string(info.param.name); });

TEST_F(GroundTest, SlopesJoinTheirNeighboursAndUseTheSecondHeightOnTheLastRow) {
    Set(20, 20, 4, 1.0f);
    Set(21, 20, 4, 2.0f);
    Set(20, 21, 4, 1.0f);
    Set(21, 21, 4, 2.0f);
    EXPECT_NEAR(HeightIn(20, 20, std::nextafter(1.0f, 0.0f), 0.0f), HeightIn(21, 20, 0.0f, 0.0f), 1e-4f);
    Set(59, 10, 4, 1.0f, 6.0f);
    EXPECT_FLOAT_EQ(HeightIn(59, 10, 0.5f, 0.5f), 6.0f);
    // A ramp at the grid's edge uses its own height for the missing neighbour.
    Set(10, 59, 6, 2.0f);
    Set(10, 58, 1, 1.0f);
    EXPECT_FLOAT_EQ(HeightIn(10, 59, 0.5f, 0.9f), 2.0f);
    Set(0, 5, 7, 2.0f);
    Set(1, 5, 1, 4.0f);
    EXPECT_FLOAT_EQ(HeightIn(0, 5, 0.5f, 0.5f), 3.0f);
}

TEST_F(GroundTest, OffTheGridTheGroundIsZero) {
    Set(59, 30, 1, 3.0f);
    EXPECT_FLOAT_EQ(TheRoom().GroundHeight(29.999f, 0.2f), 3.0f);
    EXPECT_FLOAT_EQ(TheRoom().GroundHeight(30.0f, 0.2f), 0.0f);
    EXPECT_FLOAT_EQ(TheRoom().GroundHeight(-30.001f, 0.2f), 0.0f);
}

TEST_F(GroundTest, UndefinedShapeIsReportedAndBlocks) {
    Set(5, 5, 9, 1.0f);
    EXPECT_FLOAT_EQ(HeightIn(5, 5, 0.5f, 0.5f), -1.0f);
    EXPECT_FALSE(Cell(5, 5).IsWalkable());
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_FIELD: Undefined field typus!");
}

TEST_F(GroundTest, WalkableShapes) {
    for (std::int16_t typus = 0; typus <= 7; ++typus) {
        Cell(1, 1).fieldTypus = typus;
        EXPECT_EQ(Cell(1, 1).IsWalkable(), typus == 1 || typus == 4 || typus == 6 || typus == 7) << typus;
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(GroundTest, BlockedCellHitsOnlyInsideHalfACellPlusTheRadius) {
    Set(30, 30, 2, 0.0f);  // centre (0.5, 0, 0.5)
    const FieldCell& cell = Cell(30, 30);
    Vec3 touching{0.5f + 0.25f + 0.5f, 7.0f, 0.5f};
    EXPECT_FALSE(cell.Collide(touching, {2.0f, 0.0f, 0.5f}, 0.25f, true));
    Vec3 inside{1.125f, 7.0f, 0.5f};
    EXPECT_TRUE(cell.Collide(inside, {2.0f, 0.0f, 0.5f}, 0.25f, true));
    EXPECT_FLOAT_EQ(inside.x, 1.25f);  // back out through the +x side, at any height
    EXPECT_FLOAT_EQ(inside.z, 0.5f);
    Set(30, 30, 1, 0.0f);
    Vec3 onFloor{0.5f, 0.0f, 0.5f};
    EXPECT_FALSE(cell.Collide(onFloor, onFloor, 0.3f, true));
}

TEST_F(GroundTest, CollisionNearTheGridEdgeStaysOnTheGrid) {
    Set(59, 59, 2, 0.0f);
    Vec3 position{std::nextafter(30.0f, 0.0f), 0.0f, 29.0f};
    EXPECT_TRUE(TheRoom().CollideWorld(nullptr, position, {28.0f, 0.0f, 29.5f}, 0.5f, true, false, true));
    EXPECT_FLOAT_EQ(position.x, 28.5f);
    // A huge radius or a body off the grid reads nothing beyond it.
    Vec3 wide{0.0f, 0.0f, 0.0f};
    TheRoom().CollideWorld(nullptr, wide, wide, 1e30f, true, false, false);
    Vec3 off{45.0f, 0.0f, 0.0f};
    EXPECT_FALSE(TheRoom().CollideWorld(nullptr, off, off, 20.0f, true, false, true));
}

// A corner of two walls, x from 10 and z from 8 on, with a barrel 1.1 from
// each (the entrance hall's south-east corner), and two barrels further off
// whose gap is narrower than a body.
class WallAndBarrelTest : public GroundTest {
protected:
    WallAndBarrelTest() {
        for (int k = 20; k <= 40; ++k) {
            Set(40, k, 2, 0.0f);
            Set(k, 38, 2, 0.0f);
        }
        Barrel(corner);
        Barrel(pairWest);
        Barrel(pairEast);
    }
    void Barrel(Vec3 at) {
        auto& barrel = static_cast<Tile&>(*TheRoom().SpawnEntity(TYPUS_TILE, at, {}, 1.0f));
        barrel.shape = 1;
        barrel.shapeSize = {barrelRadius, 0.95f, barrelRadius};
    }
    // How far a body of radius is inside a wall or a barrel; 0 when clear.
    float Intrusion(Vec3 body) const {
        float deepest = std::max({0.0f, body.x + radius - 10.0f, body.z + radius - 8.0f});
        for (const Vec3 centre : {corner, pairWest, pairEast}) {
            deepest = std::max(deepest, barrelRadius + radius - MathService::DistanceXZ(body, centre));
        }
        return deepest;
    }

    static constexpr float radius = 0.5f;
    static constexpr float barrelRadius = 0.3f;
    static constexpr Vec3 corner{8.9f, 0.0f, 6.9f};
    static constexpr Vec3 pairWest{0.0f, 0.0f, -5.0f};
    static constexpr Vec3 pairEast{1.4f, 0.0f, -5.0f};
};

struct SqueezeCase {
    const char* name;
    Vec3 previous;
    Vec3 position;
    Vec3 expected;  // within 0.01
};

class SqueezeTest : public WallAndBarrelTest, public testing::WithParamInterface<SqueezeCase> {};

TEST_P(SqueezeTest, TheBodyEndsClearOfEveryWallAndSolid) {
    Vec3 body = GetParam().position;
    EXPECT_TRUE(TheRoom().CollideWorld(nullptr, body, GetParam().previous, radius, true, true, true));
    EXPECT_LT(Intrusion(body), 0.002f) << body.x << " " << body.z;
    EXPECT_NEAR(body.x, GetParam().expected.x, 0.01f);
    EXPECT_NEAR(body.z, GetParam().expected.z, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SqueezeTest,
    testing::Values(
        // Walking north, nearly along the east wall: the barrel turns the body
        // toward the wall, and there is no room between them.
        SqueezeCase{"IntoTheGapBehindTheBarrel", {9.469f, 0, 7.462f}, {9.496f, 0, 7.274f}, {9.5f, 0, 7.429f}},
        // Along the wall, turned a little toward it: not caught where two of
        // its cells meet.
        SqueezeCase{"AlongTheWallPastAJoin", {9.5f, 0, 5.52f}, {9.527f, 0, 5.332f}, {9.5f, 0, 5.332f}},
        // Already in the wall beside the barrel, open floor ahead: out and on.
        SqueezeCase{"OutOfTheWallAndOnPastTheBarrel", {9.566f, 0, 6.456f}, {9.593f, 0, 6.268f}, {9.5f, 0, 6.268f}},
        // Straight into the gap of the two barrels: they push it back and
        // forth, so it stays where it was.
        SqueezeCase{"WedgedBetweenTwoBarrels", {0.7f, 0, -4.0f}, {0.7f, 0, -5.0f}, {0.7f, 0, -4.0f}}),
    [](const testing::TestParamInfo<SqueezeCase>& info) { return std::string(info.param.name); });

TEST_F(GroundTest, FootstepSoundsByMaterial) {
    EXPECT_EQ(FieldCell::FootstepSound("metal", 3), "effect/footsteps/metal/metal3");
    EXPECT_STREQ(FieldCell::MaterialName(0), "default");
    EXPECT_STREQ(FieldCell::MaterialName(11), "sand");
    EXPECT_STREQ(FieldCell::MaterialName(1), "");
    EXPECT_STREQ(FieldCell::MaterialName(5), "");
    EXPECT_EQ(FieldCell::MaterialName(12), nullptr);
    EXPECT_EQ(FieldCell::MaterialName(-1), nullptr);
    Cell(3, 3).material = 12;
    Cell(3, 3).PlayFootstep({});
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_FIELD: Undefined field material (12) !");
}

}  // namespace
}  // namespace pelra
