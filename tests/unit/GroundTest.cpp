#include <gtest/gtest.h>

#include <cmath>

#include "RoomTestSupport.h"
#include "world/FieldCell.h"
#include "world/MathService.h"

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
