// The courtyard as authored in content/rooms/intro/intro.json, measured with
// the engine's own ground and collision rules: it has ramps, a slope and a
// raised floor, tile shapes fit their models, and the markers the walking
// tests start from lead where those tests expect. What every room must get
// right (closed ground, cameras, markers, doors) is checked on the compiled
// rooms in tests/integration/EveryRoomTest.cpp.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ModelBuild.h"
#include "ModelSource.h"
#include "RoomData.h"
#include "RoomJson.h"
#include "world/CameraEntity.h"
#include "world/EntityFactory.h"
#include "world/MathService.h"
#include "world/Room.h"
#include "world/Tiles.h"

namespace pelra {
namespace {

namespace fs = std::filesystem;

constexpr int grid = FieldCell::gridSize;
constexpr float heroRadius = 0.5f;
constexpr float step = 0.05f;

fs::path ContentFolder() { return PELRA_CONTENT_DIR; }

class IntroRoomLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        const fs::path file = ContentFolder() / "rooms/intro/intro.json";
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        std::vector<std::string> problems;
        roomtool::RoomFromJson(nlohmann::ordered_json::parse(in), file.parent_path(), data, problems);
        ASSERT_TRUE(problems.empty()) << problems.front();
        // The engine's room, holding the ground only, answers height and
        // collision questions as in play.
        room = std::make_unique<Room>();
        for (int x = 0; x < grid; ++x) {
            for (int z = 0; z < grid; ++z) {
                FieldCell& cell = room->fields[x * grid + z];
                cell.SetUp(nullptr, room.get(), static_cast<std::int16_t>(x), static_cast<std::int16_t>(z));
                const FieldCell& source = data.Cell(x, z);
                cell.fieldTypus = source.fieldTypus;
                cell.material = source.material;
                cell.height = source.height;
                cell.height2 = source.height2;
            }
        }
    }

    Entity* Named(const std::string& name) const {
        for (const auto& entity : data.entities) {
            if (entity->name == name) return entity.get();
        }
        return nullptr;
    }

    std::vector<CameraEntity*> Cameras() const {
        std::vector<CameraEntity*> cameras;
        for (const auto& entity : data.entities) {
            if (auto* camera = dynamic_cast<CameraEntity*>(entity.get())) cameras.push_back(camera);
        }
        return cameras;
    }

    // The camera the hero standing at p switches to: the last zone holding
    // it; cameras of mode 2 never take the view by their zone.
    const CameraEntity* CameraAt(Vec3 p) const {
        const CameraEntity* found = nullptr;
        for (const CameraEntity* camera : Cameras()) {
            if (camera->cameraMode == 2) continue;
            if (p.x >= camera->zoneX0 && p.x <= camera->zoneX1 && p.z >= camera->zoneZ0 && p.z <= camera->zoneZ1) {
                found = camera;
            }
        }
        return found;
    }

    bool HitsGround(Vec3 p) const {
        Vec3 probe = p;
        return room->CollideWorld(nullptr, probe, p, heroRadius, true, false, false);
    }

    // The tile a body at p runs into, if any.
    Tile* HitTile(Vec3 p) const {
        for (const auto& entity : data.entities) {
            auto* tile = dynamic_cast<Tile*>(entity.get());
            Vec3 probe = p;
            if (tile != nullptr && tile->Collide(probe, p, heroRadius, false)) return tile;
        }
        return nullptr;
    }

    // Where a body at the marker stands after walking d ahead, on the ground.
    Vec3 Ahead(const Entity& marker, float d) const {
        Vec3 p = marker.position;
        MathService::MoveForward({0.0f, marker.rotation.y, 0.0f}, p, d);
        p.y = room->GroundHeight(p.x, p.z);
        return p;
    }

    // How far the body walks from the marker before the ground or a tile
    // stops it (limit when nothing does).
    float FreeWalk(const Entity& marker, float limit) const {
        for (float d = 0.0f; d <= limit; d += step) {
            const Vec3 p = Ahead(marker, d);
            if (HitsGround(p) || HitTile(p) != nullptr) return d;
        }
        return limit;
    }

    roomtool::RoomData data;
    std::unique_ptr<Room> room;
};

TEST_F(IntroRoomLayoutTest, HasRampsAlongBothAxesASlopeAndARaisedFloor) {
    int alongZ = 0, alongX = 0, slope = 0, raised = 0;
    for (const FieldCell& cell : room->fields) {
        alongZ += cell.fieldTypus == 6;
        alongX += cell.fieldTypus == 7;
        slope += cell.fieldTypus == 4;
        raised += cell.fieldTypus == 1 && cell.height >= 0.9f;
    }
    EXPECT_GT(alongZ, 0);
    EXPECT_GT(alongX, 0);
    EXPECT_GT(slope, 0);
    EXPECT_GT(raised, 0);
}

// A shape is what the hero bumps into: it should be the size of what he sees.
TEST_F(IntroRoomLayoutTest, TileShapesFitTheirModels) {
    int shaped = 0;
    std::map<std::string, std::pair<Vec3, Vec3>> bounds;  // model name: lowest and highest corner
    for (const auto& entity : data.entities) {
        auto* tile = dynamic_cast<Tile*>(entity.get());
        if (tile == nullptr || entity->typus != FindEntityClass("TILE")->typus || tile->shape == 0) continue;
        ++shaped;
        if (!bounds.contains(tile->modelName)) {
            const fs::path source = ContentFolder() / "models" / (tile->modelName + ".json");
            const auto model = modelgen::LoadModelSource(source, ContentFolder() / "models");
            ASSERT_TRUE(model) << source;
            const modelgen::BuiltModel built = modelgen::BuildModel(*model);
            Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
            for (const auto& vertex : built.mesh.vertices) {
                const Vec3 v = vertex.position;
                low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
                high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
            }
            bounds[tile->modelName] = {low, high};
        }
        const auto [low, high] = bounds.at(tile->modelName);
        const Vec3 size = MathService::Scale(tile->shapeSize, tile->scale);
        const float s = tile->scale;
        const std::string what = tile->name + " (" + tile->modelName + ")";
        EXPECT_NEAR(size.x, std::max(-low.x, high.x) * s, 0.1f) << what;
        EXPECT_NEAR(size.y, high.y * s, 0.15f) << what;
        if (tile->shape == 2) {
            EXPECT_NEAR(size.z, std::max(-low.z, high.z) * s, 0.1f) << what;
        }
    }
    EXPECT_GE(shaped, 4);
}

TEST_F(IntroRoomLayoutTest, StartFacesFreeFloor) {
    const Entity* start = Named("MARKER START");
    ASSERT_NE(start, nullptr);
    EXPECT_GE(FreeWalk(*start, 4.0f), 4.0f);
    for (float d = 0.0f; d <= 4.0f; d += step) EXPECT_FLOAT_EQ(Ahead(*start, d).y, start->position.y);
}

TEST_F(IntroRoomLayoutTest, RampMarkerWalksUpOntoTheRaisedFloor) {
    const Entity* marker = Named("MARKER RAMP");
    ASSERT_NE(marker, nullptr);
    float foot = -1.0f, top = -1.0f, previous = Ahead(*marker, 0.0f).y;
    for (float d = 0.0f; d <= 12.0f && top < 0.0f; d += step) {
        const Vec3 p = Ahead(*marker, d);
        ASSERT_FALSE(HitsGround(p) || HitTile(p) != nullptr) << "stopped " << d << " ahead";
        const FieldCell* cell = room->CellAt(p.x, p.z);
        if (foot < 0.0f && (cell->fieldTypus == 6 || cell->fieldTypus == 7)) foot = d;
        if (foot >= 0.0f && cell->fieldTypus == 1 && p.y >= 0.9f) top = d;
        EXPECT_GE(p.y, previous - 1e-4f) << d;
        EXPECT_LE(p.y - previous, 0.05f) << d;
        previous = p.y;
    }
    EXPECT_GE(foot, 2.0f);
    ASSERT_GT(top, foot);
    EXPECT_NEAR(Ahead(*marker, top).y, 1.0f, 0.01f);
    // The raised floor goes on for a while.
    EXPECT_GE(FreeWalk(*marker, top + 2.0f), top + 2.0f);
}

TEST_F(IntroRoomLayoutTest, WallMarkerFacesABlockedCellTwoUnitsAhead) {
    const Entity* marker = Named("MARKER WALL");
    ASSERT_NE(marker, nullptr);
    const float free = FreeWalk(*marker, 5.0f);
    EXPECT_NEAR(free, 2.0f - heroRadius, 0.1f);
    EXPECT_TRUE(HitsGround(Ahead(*marker, free)));
    EXPECT_EQ(HitTile(Ahead(*marker, free)), nullptr);
}

TEST_F(IntroRoomLayoutTest, BlockMarkerFacesABoxTileTwoUnitsAhead) {
    const Entity* marker = Named("MARKER BLOCK");
    ASSERT_NE(marker, nullptr);
    const float free = FreeWalk(*marker, 5.0f);
    EXPECT_NEAR(free, 2.0f - heroRadius, 0.1f);
    const Tile* tile = HitTile(Ahead(*marker, free));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->shape, 2);
    EXPECT_FALSE(HitsGround(Ahead(*marker, free)));
}

TEST_F(IntroRoomLayoutTest, ZonesMarkerWalksIntoAnotherCameraZone) {
    const Entity* marker = Named("MARKER ZONES");
    ASSERT_NE(marker, nullptr);
    EXPECT_GE(FreeWalk(*marker, 4.0f), 4.0f);
    const CameraEntity* first = CameraAt(Ahead(*marker, 0.0f));
    ASSERT_NE(first, nullptr);
    float border = -1.0f;
    for (float d = 0.0f; d <= 4.0f && border < 0.0f; d += step) {
        if (CameraAt(Ahead(*marker, d)) != first) border = d;
    }
    EXPECT_GE(border, 2.0f);
    EXPECT_LE(border, 3.0f);
}

}  // namespace
}  // namespace pelra
