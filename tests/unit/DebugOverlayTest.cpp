/*
 * Tests DebugOverlay::Gather, which turns a room into coloured lines and squares by kind, and the
 * F10 switch for the renderer's designer view. Each test changes one ground cell, or spawns tiles,
 * a hero, use-box entities or cameras. It then reduces the gathered geometry to an Extent, the
 * count and bounding box of one kind's lines or of all squares. Checks compare those boxes with
 * corners worked out from the spawned positions and sizes, within a tolerance.
 */
#include "graphics/DebugOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "RoomTestSupport.h"
#include "actors/Unit.h"
#include "world/CameraEntity.h"
#include "world/LogicEntities.h"
#include "world/Markers.h"
#include "world/Tiles.h"

namespace pelra {
namespace {

// Key code that Frame holds down for one frame so that HandleSettingKeys sees the designer-view
// key.
constexpr int keyF10 = 68;

// The box around every point of one kind of mark.
struct Extent {
    int count = 0;  // lines, or squares
    // Low starts at +1e9 and high at -1e9, so the first Add sets both corners; an Extent that got
    // no points keeps this inverted box.
    Vec3 low{1e9f, 1e9f, 1e9f};
    Vec3 high{-1e9f, -1e9f, -1e9f};

    void Add(Vec3 p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
};

// Counts only the lines of the given kind and widens the box over both ends of each.
Extent LinesOf(const OverlayGeometry& geometry, OverlayKind kind) {
    Extent extent;
    for (const OverlayLine& line : geometry.lines) {
        if (line.kind != kind) continue;
        ++extent.count;
        extent.Add(line.from);
        extent.Add(line.to);
    }
    return extent;
}

// Takes every square regardless of kind and widens the box by each of its corners.
Extent SquaresOf(const OverlayGeometry& geometry) {
    Extent extent;
    for (const OverlaySquare& square : geometry.squares) {
        ++extent.count;
        for (const Vec3& corner : square.corners) extent.Add(corner);
    }
    return extent;
}

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Cell insets and the points sampled just inside edges.
constexpr float slack = 0.1f;

class DebugOverlayTest : public test::RoomFixture {
protected:
    DebugOverlayTest() {
        // Walkable flat ground everywhere: the view marks nothing.
        for (FieldCell& cell : TheRoom().fields) cell.fieldTypus = 1;
    }
    // Shifts both coordinates by 30, so coordinate 0 lands on grid position 30; x picks the row of
    // gridSize cells and z the place within it.
    FieldCell& CellUnder(int x, int z) { return TheRoom().fields[(x + 30) * FieldCell::gridSize + (z + 30)]; }
    template <class T>
    T& Spawn(std::int16_t typus, Vec3 position, float scale = 1.0f) {
        // dynamic_cast to a reference throws std::bad_cast if the typus spawns some other class,
        // which fails the test at once.
        return dynamic_cast<T&>(*TheRoom().SpawnEntity(typus, position, {}, scale));
    }
    CameraEntity& AddCamera(float x0, float z0, float x1, float z1) {
        auto& camera = Spawn<CameraEntity>(TYPUS_CAMERA, {0, 5, 0});
        camera.zoneX0 = x0, camera.zoneZ0 = z0, camera.zoneX1 = x1, camera.zoneZ1 = z1;
        camera.Init();
        return camera;
    }
    OverlayGeometry Gather() { return DebugOverlay::Gather(TheRoom()); }
};

TEST_F(DebugOverlayTest, F10TogglesTheDesignerView) {
    Renderer& renderer = *engine.renderer;
    EXPECT_FALSE(renderer.designerView);
    // Each round holds F10 for one frame, then runs a frame without it. The press flips the view
    // and the release must leave it, so the view goes on, stays on, goes off, stays off.
    for (bool expected : {true, false}) {
        Frame({keyF10});
        renderer.HandleSettingKeys();
        EXPECT_EQ(renderer.designerView, expected);
        Frame({});
        renderer.HandleSettingKeys();
        EXPECT_EQ(renderer.designerView, expected);
    }
    const std::string log = Log();
    EXPECT_LT(log.find("Designer View: ON"), log.find("Designer View: OFF"));
}

TEST_F(DebugOverlayTest, EveryKindHasItsOwnColour) {
    const OverlayKind kinds[] = {OverlayKind::BlockedCell, OverlayKind::SlopeCell,  OverlayKind::TileShape,
                                 OverlayKind::UnitShape,   OverlayKind::CameraZone, OverlayKind::ActiveCameraZone,
                                 OverlayKind::UseBox};
    // Colours go into a set as red, green, blue triples, so the set's size equals the number of
    // kinds only if no two kinds share a colour.
    std::set<std::array<float, 3>> colours;
    for (OverlayKind kind : kinds) {
        const OverlayStyle style = DebugOverlay::StyleOf(kind);
        colours.insert({style.red, style.green, style.blue});
    }
    EXPECT_EQ(colours.size(), std::size(kinds));
    EXPECT_GT(DebugOverlay::StyleOf(OverlayKind::ActiveCameraZone).lineWidth,
              DebugOverlay::StyleOf(OverlayKind::CameraZone).lineWidth);
}

// squares and slopeLines are how many overlay squares and SlopeCell lines the one changed cell is
// expected to give.
struct CellCase {
    const char* name;
    std::int16_t typus;
    int squares;
    int slopeLines;
};

class GroundCellTest : public DebugOverlayTest, public testing::WithParamInterface<CellCase> {};

TEST_P(GroundCellTest, CellIsMarkedByItsKind) {
    const CellCase& c = GetParam();
    FieldCell& cell = CellUnder(1, -2);
    cell.fieldTypus = c.typus;
    cell.height = 0.5f;
    cell.height2 = 0.5f;
    const OverlayGeometry geometry = Gather();
    EXPECT_EQ(SquaresOf(geometry).count, c.squares);
    EXPECT_EQ(LinesOf(geometry, OverlayKind::SlopeCell).count, c.slopeLines);
    // Every gathered line must be a slope line, so no other kind draws anything for a lone cell.
    EXPECT_EQ(geometry.lines.size(), static_cast<std::size_t>(c.slopeLines));
}

// Typus 1 gives nothing, like the fixture's ground; 0, 2, 3 and 5 give one square each, and 4, 6
// and 7 give four slope lines each.
INSTANTIATE_TEST_SUITE_P(Kinds, GroundCellTest,
                         testing::Values(CellCase{"nothing", 0, 1, 0}, CellCase{"walkable", 1, 0, 0},
                                         CellCase{"blocked", 2, 1, 0}, CellCase{"blockedHigh", 3, 1, 0},
                                         CellCase{"rampAcross", 4, 0, 4}, CellCase{"blockedRamp", 5, 1, 0},
                                         CellCase{"slopeAlongZ", 6, 0, 4}, CellCase{"slopeAlongX", 7, 0, 4}),
                         [](const testing::TestParamInfo<CellCase>& info) { return info.param.name; });

TEST_F(DebugOverlayTest, BlockedSquareCoversItsCellAtGroundHeight) {
    // Cell (31, 28) covers x 1 to 2 and z -2 to -1.
    FieldCell& cell = CellUnder(1, -2);
    cell.fieldTypus = 2;
    cell.height = 0.75f;
    const Extent square = SquaresOf(Gather());
    ASSERT_EQ(square.count, 1);
    // The square lies flat at the cell's height of 0.75 across the whole cell.
    ExpectNear(square.low, {1.0f, 0.75f, -2.0f}, slack);
    ExpectNear(square.high, {2.0f, 0.75f, -1.0f}, slack);
}

TEST_F(DebugOverlayTest, TileShapesAreScaledAndStandOnTheTile) {
    auto& box = Spawn<Tile>(TYPUS_TILE, {3, 1, 4}, 2.0f);
    box.shape = 2;
    box.shapeSize = {0.5f, 1.0f, 0.25f};
    auto& cylinder = Spawn<Tile>(TYPUS_TILE, {-5, 0, -5}, 0.5f);
    cylinder.shape = 1;
    cylinder.shapeSize = {2.0f, 4.0f, 0.0f};
    Spawn<Tile>(TYPUS_TILE, {9, 9, 9}).shape = 0;
    const OverlayGeometry geometry = Gather();
    const Extent shapes = LinesOf(geometry, OverlayKind::TileShape);
    // Worked: the cylinder at (-5, 0, -5) with scale 0.5 has radius 2 * 0.5 = 1 and height 4 * 0.5
    // = 2, reaching -6 to -4 in x and z and 0 to 2 in y. The box at (3, 1, 4) with scale 2 reaches
    // (3 + 0.5 * 2, 1 + 1 * 2, 4 + 0.25 * 2) = (4, 3, 4.5). The shape-0 tile at (9, 9, 9) lies
    // outside the box, so it draws nothing.
    ExpectNear(shapes.low, {-6.0f, 0.0f, -6.0f}, 0.01f);
    ExpectNear(shapes.high, {4.0f, 3.0f, 4.5f}, 0.01f);
    // With the box switched off, the extent shrinks to the cylinder alone.
    box.shape = 0;
    const Extent cylinderOnly = LinesOf(Gather(), OverlayKind::TileShape);
    ExpectNear(cylinderOnly.low, {-6.0f, 0.0f, -6.0f}, 0.01f);
    ExpectNear(cylinderOnly.high, {-4.0f, 2.0f, -4.0f}, 0.01f);
    EXPECT_EQ(shapes.count, cylinderOnly.count + 12);  // a box is twelve edges
}

TEST_F(DebugOverlayTest, UnitShapeReachesItsHeightAboveAndBelowAndOnlyWhileItCollides) {
    Entity* marker = TheRoom().SpawnEntity(TYPUS_MARKER, {2, 0, 2}, {}, 1.0f);
    auto& hero = dynamic_cast<Unit&>(*TheRoom().PlaceHero(marker));
    const Extent shape = LinesOf(Gather(), OverlayKind::UnitShape);
    // The shape spans collisionHeight both above and below y 0, and collisionRadius each way in x
    // and z around the hero placed at (2, 0, 2).
    ExpectNear(shape.low, {2.0f - hero.collisionRadius, -hero.collisionHeight, 2.0f - hero.collisionRadius}, 0.01f);
    ExpectNear(shape.high, {2.0f + hero.collisionRadius, hero.collisionHeight, 2.0f + hero.collisionRadius}, 0.01f);
    // The hero draws as a unit shape, never as a tile shape.
    EXPECT_EQ(LinesOf(Gather(), OverlayKind::TileShape).count, 0);
    hero.conditionMet = false;
    EXPECT_EQ(LinesOf(Gather(), OverlayKind::UnitShape).count, 0);
}

TEST_F(DebugOverlayTest, UseBoxesOfDoorsTouchFieldsAndPortals) {
    auto& door = Spawn<Door>(TYPUS_DOOR, {0, 0, -10});
    door.useSize = {1.5f, 2.0f, 1.0f};
    auto& field = Spawn<TouchField>(TYPUS_TOUCH_FIELD, {5, 1, 5});
    field.size = {1.0f, 3.0f, 2.0f};
    auto& portal = Spawn<Portal>(TYPUS_PORTAL, {-8, 0, 0});
    portal.size = {0.5f, 2.5f, 0.5f};
    const Extent boxes = LinesOf(Gather(), OverlayKind::UseBox);
    // Three boxes of twelve edges each. Worked: low x -8.5 is the portal's -8 - 0.5 and low z -11
    // is the door's -10 - 1. High (6, 4, 7) is the touch field's (5 + 1, 1 + 3, 5 + 2), so sizes
    // reach both ways in x and z but only upward in y.
    EXPECT_EQ(boxes.count, 36);
    ExpectNear(boxes.low, {-8.5f, 0.0f, -11.0f}, 0.01f);
    ExpectNear(boxes.high, {6.0f, 4.0f, 7.0f}, 0.01f);
}

TEST_F(DebugOverlayTest, ActiveZoneIsHighlightedAndDrawnLast) {
    CameraEntity& south = AddCamera(-12, 3, 12, 12);
    AddCamera(12, 3, -12, -4);  // corners given the other way round
    TheRoom().camera.SetActive(&south);
    const OverlayGeometry geometry = Gather();
    const Extent active = LinesOf(geometry, OverlayKind::ActiveCameraZone);
    ExpectNear(active.low, {-12.0f, 0.0f, 3.0f}, slack);
    ExpectNear(active.high, {12.0f, 0.0f, 12.0f}, slack);
    const Extent other = LinesOf(geometry, OverlayKind::CameraZone);
    ExpectNear(other.low, {-12.0f, 0.0f, -4.0f}, slack);
    ExpectNear(other.high, {12.0f, 0.0f, 3.0f}, slack);
    ASSERT_GT(active.count, 0);
    const auto firstActive = std::find_if(geometry.lines.begin(), geometry.lines.end(), [](const OverlayLine& line) {
        return line.kind == OverlayKind::ActiveCameraZone;
    });
    // The lines from the first active one to the end number exactly the active count, so every
    // active line comes after every other line.
    EXPECT_EQ(geometry.lines.end() - firstActive, active.count);
}

TEST_F(DebugOverlayTest, ZoneFollowsTheGroundItCovers) {
    CameraEntity& camera = AddCamera(0, 0, 4, 4);
    TheRoom().camera.SetActive(&camera);
    for (int x = 0; x < 4; ++x) CellUnder(x, 0).height = 1.0f;  // a raised strip along one edge
    CellUnder(4, 4).height = 9.0f;  // outside the zone
    const Extent zone = LinesOf(Gather(), OverlayKind::ActiveCameraZone);
    // Low stays on the flat ground, and high reaches only the strip's height of 1. It does not
    // reach the 9 of cell (4, 4), which starts at the zone's far edge.
    EXPECT_NEAR(zone.low.y, 0.0f, slack);
    EXPECT_NEAR(zone.high.y, 1.0f, slack);
}

}  // namespace
}  // namespace pelra
