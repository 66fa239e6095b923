// What every room of the demo must get right, checked the same way for all
// five: its compiled room file measured with the engine's ground and
// collision rules (the ground is closed and has no steps, a camera sees every
// walkable cell, the markers stand on free ground), and the room played from
// each of its markers and through each of its doors. What a room holds of
// its own story is tested in its own file.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "RoomData.h"
#include "RoomEdit.h"
#include "RoomLayout.h"
#include "RoomRun.h"
#include "engine/Engine.h"
#include "engine/Game.h"
#include "graphics/SceneRenderer.h"
#include "world/CameraEntity.h"
#include "world/EntityFactory.h"
#include "world/Markers.h"
#include "world/MathService.h"
#include "world/Room.h"
#include "world/Tiles.h"

namespace pelra::test {
namespace {

using Json = nlohmann::json;
using roomtool::RoomData;

struct RoomCase {
    const char* name;  // of the test
    const char* room;
    int walkable;  // the least number of walkable cells, so that an empty room fails
};

void PrintTo(const RoomCase& room, std::ostream* out) { *out << room.room; }

const RoomCase rooms[] = {
    {"Courtyard", "intro/intro", 400},  {"Hall", "station/hall", 250},   {"Laboratory", "station/lab", 250},
    {"Basement", "station/basement", 250}, {"Roof", "station/roof", 300},
};

constexpr int grid = FieldCell::gridSize;

// Play begins in the third frame at one time unit a frame; the arrival is
// looked at a few frames later. A marker that starts a scripted sequence
// (play without interaction, state 2) is played on until the sequence gives
// control back.
constexpr int arrivalFrames = 6;
constexpr int sequenceFrames = 90;

float HeadingDifference(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// The trace shows the hero where the marker of that room puts him, before
// the camera whose zone holds the marker.
void ExpectAtMarker(const Json& line, const RoomData& room, const std::string& roomName, const Marker& marker) {
    EXPECT_EQ(line["room"], roomName);
    EXPECT_EQ(line["state"], STATE_PLAY);
    ASSERT_TRUE(line["hero"].is_object());
    EXPECT_NEAR(Axis(line, 0), marker.position.x, 1e-4f);
    EXPECT_NEAR(Axis(line, 1), marker.position.y, 1e-4f);
    EXPECT_NEAR(Axis(line, 2), marker.position.z, 1e-4f);
    EXPECT_LT(HeadingDifference(Heading(line), marker.rotation.y), 1e-3f) << Heading(line);
    const CameraEntity* camera = ZoneCameraAt(room, marker.position);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(line["camera"], camera->name);
}

class EveryRoomTest : public RoomLayoutTest, public testing::WithParamInterface<RoomCase> {
protected:
    void SetUp() override { LoadLayout(GetParam().room); }

    // A free place on the ground a step in front of the door, on the room's
    // side of it, facing it.
    std::optional<Vec3> InFrontOf(const Door& door) const {
        for (const float side : {1.0f, -1.0f}) {
            Vec3 p = door.position;
            MathService::MoveForward({0.0f, door.rotation.y, 0.0f}, p, side);
            const FieldCell* cell = room->CellAt(p.x, p.z);
            if (cell == nullptr || !Walkable(*cell)) continue;
            p.y = room->GroundHeight(p.x, p.z);
            if (!Blocked(p)) return p;
        }
        return std::nullopt;
    }
};

TEST_P(EveryRoomTest, WalkableGroundIsClosedAndHasNoSteps) {
    int walkable = 0;
    for (int x = 0; x < grid; ++x) {
        for (int z = 0; z < grid; ++z) {
            if (!Walkable(CellAt(x, z))) continue;
            ++walkable;
            const int nx[] = {x + 1, x - 1, x, x};
            const int nz[] = {z, z, z + 1, z - 1};
            for (int k = 0; k < 4; ++k) {
                ASSERT_TRUE(nx[k] >= 0 && nx[k] < grid && nz[k] >= 0 && nz[k] < grid);
                const FieldCell& next = CellAt(nx[k], nz[k]);
                EXPECT_NE(next.fieldTypus, 0) << "walkable cell (" << x << ", " << z << ") opens onto nothing";
                if (!Walkable(next)) continue;
                // Both sides of the shared edge give the same height.
                for (float along : {0.1f, 0.5f, 0.9f}) {
                    const float ex = nx[k] != x ? static_cast<float>(std::max(x, nx[k]) - grid / 2) : x - grid / 2 + along;
                    const float ez = nz[k] != z ? static_cast<float>(std::max(z, nz[k]) - grid / 2) : z - grid / 2 + along;
                    const float dx = (nx[k] - x) * 0.001f, dz = (nz[k] - z) * 0.001f;
                    EXPECT_NEAR(room->GroundHeight(ex - dx, ez - dz), room->GroundHeight(ex + dx, ez + dz), 0.01f)
                        << "step between cells (" << x << ", " << z << ") and (" << nx[k] << ", " << nz[k] << ")";
                }
            }
        }
    }
    EXPECT_GE(walkable, GetParam().walkable);
}

TEST_P(EveryRoomTest, EveryWalkableCellIsInACameraZone) {
    int zoneCameras = 0;
    for (const CameraEntity* camera : All<CameraEntity>()) zoneCameras += camera->cameraMode != 2 ? 1 : 0;
    EXPECT_GE(zoneCameras, 3);
    for (int x = 0; x < grid; ++x) {
        for (int z = 0; z < grid; ++z) {
            if (!Walkable(CellAt(x, z))) continue;
            const float x0 = static_cast<float>(x - grid / 2), z0 = static_cast<float>(z - grid / 2);
            for (float u : {0.0f, 0.5f, 1.0f}) {
                for (float v : {0.0f, 0.5f, 1.0f}) {
                    EXPECT_NE(CameraAt({x0 + u, 0.0f, z0 + v}), nullptr) << "cell (" << x << ", " << z << ")";
                }
            }
        }
    }
}

TEST_P(EveryRoomTest, HeroMarkersStandOnFreeGround) {
    for (const Marker* marker : HeroMarkers()) {
        const Vec3 p = marker->position;
        const FieldCell* cell = room->CellAt(p.x, p.z);
        ASSERT_NE(cell, nullptr) << marker->name;
        EXPECT_TRUE(Walkable(*cell)) << marker->name;
        EXPECT_NEAR(p.y, room->GroundHeight(p.x, p.z), 1e-4f) << marker->name;
        EXPECT_FALSE(Blocked(p)) << marker->name;
    }
    EXPECT_GE(HeroMarkers().size(), 3u);
    EXPECT_NE(Named<Marker>("MARKER START"), nullptr);
}

// Started at each marker, the game puts the hero there, before the camera
// of the marker's zone, and nothing is taken, opened or set off by arriving.
TEST_P(EveryRoomTest, EachMarkerPutsTheHeroOnItsGroundBeforeItsCamera) {
    GameFolder game;
    for (const Marker* marker : HeroMarkers()) {
        SCOPED_TRACE(marker->name);
        RoomRun run = PlayRoom(game, GetParam().room, marker->name, "", arrivalFrames);
        ASSERT_FALSE(run.trace.empty());
        if (run.trace.back()["state"] == STATE_PLAY_NO_INTERACTION) {
            run = PlayRoom(game, GetParam().room, marker->name, "", sequenceFrames);
        }
        ExpectCleanRun(run);
        const Json& last = run.trace.back();
        ExpectAtMarker(last, data, GetParam().room, *marker);
        EXPECT_EQ(last["variables"], Json::object());
    }
}

// Each door, used from a step in front of it, opens and leads to its marker
// in the other room. The locks are lifted here: who may pass is each room's
// own story.
// The water's surface spans the two-unit squares of its area; its highest
// wave stays under the ground around it, so it never shows as a sheet above
// the rim.
TEST_P(EveryRoomTest, WaterWavesStayBelowTheGroundAroundThem) {
    const RoomHeader& header = data.header;  // the engine's room holds only the ground
    if (header.waterEnabled == 0) GTEST_SKIP() << "no water";
    const auto edge = [](std::int16_t halfUnits, int after) { return 2.0f * static_cast<float>(halfUnits / 2 + after) - 30.0f; };
    const float x0 = edge(header.waterArea[0], 0), z0 = edge(header.waterArea[1], 0);
    const float x1 = edge(header.waterArea[2], 1), z1 = edge(header.waterArea[3], 1);
    const float highest = header.waterLevel + SceneRenderer::WaveAmplitude(header.weather);
    constexpr float outside = 0.25f;
    for (float along = 0.0f; along <= 1.0f; along += 0.05f) {
        const float x = x0 + (x1 - x0) * along, z = z0 + (z1 - z0) * along;
        for (const auto& [px, pz] : {std::pair{x, z0 - outside}, std::pair{x, z1 + outside}, std::pair{x0 - outside, z},
                                     std::pair{x1 + outside, z}}) {
            EXPECT_GT(room->GroundHeight(px, pz), highest + 0.1f) << "at x " << px << ", z " << pz;
        }
    }
}

TEST_P(EveryRoomTest, EachDoorLeadsToItsMarkerInTheOtherRoom) {
    int doors = 0;
    for (const Door* door : All<Door>()) {
        SCOPED_TRACE(door->name);
        ++doors;
        const std::optional<Vec3> front = InFrontOf(*door);
        ASSERT_TRUE(front.has_value()) << "no free ground in front of the door";
        RoomData target;
        ReadRoom(RoomPath(door->targetRoom), target);
        const Marker* arrival = MarkerNamed(target, door->targetMarker);
        ASSERT_NE(arrival, nullptr) << door->targetRoom << ": " << door->targetMarker;

        GameFolder game;
        EditRoom(game, GetParam().room, [&](RoomData& edited) {
            for (const auto& entity : edited.entities) {
                if (auto* unlocked = dynamic_cast<Door*>(entity.get()); unlocked && unlocked->name == door->name) {
                    unlocked->lockVariable = 0;
                }
            }
            auto marker = CreateEntity(FindEntityClass("MARKER")->typus);
            marker->name = "MARKER AT THE DOOR";
            marker->position = *front;
            marker->rotation = {0.0f, MathService::HeadingTo(*front, door->position, 1), 0.0f};
            edited.entities.push_back(std::move(marker));
        });
        constexpr int used = 5;  // the frame of Return
        const RoomRun run = PlayRoom(game, GetParam().room, "MARKER AT THE DOOR", "5 Return\n6\n", 45);
        ExpectCleanRun(run);
        ASSERT_EQ(run.trace.size(), 45u);
        EXPECT_EQ(run.trace[used - 1]["room"], GetParam().room);
        EXPECT_EQ(run.trace[used - 1]["state"], STATE_PLAY);
        // A door with an opening time swings open before the next room loads.
        const int opening = static_cast<int>(SecondsToTimeUnits(door->enterDelay));
        if (opening > 1) {
            EXPECT_EQ(run.trace[static_cast<std::size_t>(used + opening - 2)]["room"], GetParam().room);
        }
        ExpectAtMarker(run.trace.back(), target, door->targetRoom, *arrival);
        EXPECT_NE(run.run.console.find("Loading room './data/world/room/" + door->targetRoom + ".rer'"),
                  std::string::npos);
    }
    // Every room has a way in and out.
    EXPECT_GE(doors, 1);
}

INSTANTIATE_TEST_SUITE_P(Rooms, EveryRoomTest, testing::ValuesIn(rooms),
                         [](const testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelra::test
