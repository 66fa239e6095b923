// The entrance hall (content/rooms/station/hall.json): its compiled room file
// measured with the engine's ground and collision rules, and the room played
// from its markers: the ramp to the balcony, the lift's call plate, the locked
// lab door, the items and the typewriter. What every room must get right is
// in EveryRoomTest.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"
#include "RoomData.h"
#include "RoomEdit.h"
#include "RoomLayout.h"
#include "RoomRun.h"
#include "actors/Hero.h"
#include "engine/Game.h"
#include "world/CameraEntity.h"
#include "world/LogicEntities.h"
#include "world/Markers.h"
#include "world/MathService.h"
#include "world/Room.h"
#include "world/Tiles.h"

namespace pelra::test {
namespace {

using Json = nlohmann::json;

constexpr float step = 0.05f;
constexpr float deckHeight = 2.0f;
// world/platform.json: the deck lies 0.2 above the model's origin.
constexpr float platformDeck = 0.2f;

class HallLayoutTest : public RoomLayoutTest {
protected:
    void SetUp() override { LoadLayout("station/hall"); }
};

TEST_F(HallLayoutTest, RampMarkerWalksUpOntoTheBalcony) {
    const Entity* marker = Named("MARKER RAMP");
    ASSERT_NE(marker, nullptr);
    float previous = Ahead(*marker, 0.0f).y, top = -1.0f;
    for (float d = 0.0f; d <= 14.0f && top < 0.0f; d += step) {
        const Vec3 p = Ahead(*marker, d);
        ASSERT_FALSE(Blocked(p)) << "stopped " << d << " ahead";
        EXPECT_GE(p.y, previous - 1e-4f) << d;
        EXPECT_LE(p.y - previous, 0.03f) << d;
        previous = p.y;
        if (p.y >= deckHeight - 1e-4f) top = d;
    }
    ASSERT_GT(top, 4.0f);
    EXPECT_EQ(CameraAt(Ahead(*marker, 0.0f))->name, "camera ramp");
    EXPECT_EQ(CameraAt(Ahead(*marker, top + 1.0f))->name, "camera balcony");
}

// A touch field in front of the shaft starts a tile mover that takes the
// platform up to the deck of the balcony and back down, where it stays.
TEST_F(HallLayoutTest, LiftPlateSendsThePlatformUpToTheBalconyAndBack) {
    const auto* plate = Named<TouchField>("lift call plate");
    ASSERT_NE(plate, nullptr);
    const auto* mover = Named<TileMover>(plate->enterTarget);
    ASSERT_NE(mover, nullptr) << plate->enterTarget;
    const auto* platform = Named<Tile>(mover->tileName);
    ASSERT_NE(platform, nullptr) << mover->tileName;
    EXPECT_GT(mover->speed, 0.0f);

    const auto* top = Named<Marker>(mover->firstWaypoint);
    ASSERT_NE(top, nullptr) << mover->firstWaypoint;
    const auto* bottom = Named<Marker>(top->nextMarker);
    ASSERT_NE(bottom, nullptr) << top->nextMarker;
    EXPECT_LT(bottom->nextMarker.size(), 2u) << "the journey ends at the bottom";

    const float deck = platformDeck * platform->scale;
    EXPECT_NEAR(platform->position.y, bottom->position.y, 1e-4f);
    EXPECT_NEAR(platform->position.x, bottom->position.x, 1e-4f);
    EXPECT_NEAR(platform->position.z, bottom->position.z, 1e-4f);
    // Down, the deck is flush with the hall floor in front of the shaft; up,
    // with the balcony beside it.
    const Vec3 front{bottom->position.x, 0.0f, plate->position.z};
    EXPECT_NEAR(bottom->position.y + deck, room->GroundHeight(front.x, front.z), 1e-3f);
    const float besideX = bottom->position.x - 2.0f;
    EXPECT_NEAR(top->position.y + deck, room->GroundHeight(besideX, top->position.z), 1e-3f);
    EXPECT_NEAR(top->position.y + deck, deckHeight, 1e-3f);
    EXPECT_FLOAT_EQ(top->position.x, bottom->position.x);
    EXPECT_FLOAT_EQ(top->position.z, bottom->position.z);

    // Walking straight on from MARKER LIFT leads into the plate's box.
    const Entity* marker = Named("MARKER LIFT");
    ASSERT_NE(marker, nullptr);
    float reached = -1.0f;
    for (float d = 0.0f; d <= 6.0f && reached < 0.0f; d += step) {
        const Vec3 p = Ahead(*marker, d);
        ASSERT_FALSE(Blocked(p)) << "stopped " << d << " ahead";
        if (MathService::InBox(p, 0.0f, plate->position, plate->size.x, plate->size.z, plate->size.y, 0.0f)) reached = d;
    }
    EXPECT_GT(reached, 2.0f);
    EXPECT_LT(reached, 5.0f);
}

// ---------------------------------------------------------------- played

constexpr int playBegins = 3;  // the first frame in play at one time unit a frame

// The traced frames of a run in the hall from a marker, one time unit a
// frame, with a key timeline; the run ends cleanly.
std::vector<Json> PlayFrom(const GameFolder& game, const std::string& marker, const std::string& keys, int frames) {
    const RoomRun run = PlayRoom(game, "station/hall", marker, keys, frames);
    ExpectCleanRun(run);
    return run.trace;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(HallRoomTest, HallLoadsAndPlayBegins) {
    GameFolder game;
    const std::vector<Json> trace = PlayFrom(game, "MARKER START", "", 6);
    const std::vector<std::string> lines = Lines(game.Read("console.txt"));
    const std::vector<std::string> expected{"Loading room './data/world/room/station/hall.rer'", "Loading tile models...",
                                            "8 Models loaded!", "Loading room sounds...",
                                            " Sound loaded: 'world/ambience/hum'", "1 Sounds loaded!", "Room loaded!"};
    auto at = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(at, lines.end());
    for (const std::string& line : expected) {
        at = std::find(at, lines.end(), line);
        EXPECT_NE(at, lines.end()) << line;
    }
    ASSERT_EQ(trace.size(), 6u);
    const Json& last = trace.back();
    EXPECT_EQ(last["state"], STATE_PLAY);
    EXPECT_EQ(last["room"], "station/hall");
    EXPECT_EQ(last["camera"], "camera entrance");
    EXPECT_EQ(last["variables"], Json::object());
    EXPECT_FLOAT_EQ(Axis(last, 0), 0.0f);
    EXPECT_FLOAT_EQ(Axis(last, 2), 5.5f);
}

TEST(HallRoomTest, ClimbingTheRampTakesTheHeroUpToTheBalcony) {
    GameFolder game;
    const std::vector<Json> trace = PlayFrom(game, "MARKER RAMP", "5 Up\n", 70);
    float previous = 0.0f;
    bool balconyCamera = false;
    for (std::size_t k = playBegins; k < trace.size(); ++k) {
        const float height = Axis(trace[k], 1);
        EXPECT_GE(height, previous - 1e-4f) << k;  // never down on the way up
        previous = height;
        // The view changes to the balcony's camera where the deck begins.
        if (trace[k]["camera"] == "camera balcony" && !balconyCamera) {
            balconyCamera = true;
            EXPECT_LE(Axis(trace[k], 2), -7.0f);
            EXPECT_NEAR(height, 2.0f, 0.05f);
        }
    }
    EXPECT_TRUE(balconyCamera);
    EXPECT_NEAR(Axis(trace.back(), 1), 2.0f, 1e-4f);
    EXPECT_NEAR(Axis(trace.back(), 2), -9.5f, 1e-3f);  // against the north wall
}

// The platform does not carry the hero (he keeps to the ground's height), so
// the plate is a call button in front of the shaft: stepping on it starts
// the lift once.
TEST(HallRoomTest, SteppingOnTheLiftPlateStartsTheLift) {
    GameFolder game;
    const std::vector<Json> trace = PlayFrom(game, "MARKER LIFT", "5 Up\n30\n", 60);
    const float z = Axis(trace.back(), 2);
    EXPECT_LE(z, -5.0f);  // inside the plate's box
    EXPECT_GE(z, -6.5f);  // short of the shaft
    EXPECT_EQ(trace.back()["hero"]["unitState"], HERO_STANDING);
    EXPECT_EQ(Count(game.Read("console.txt"), "'lift call plate': Triggering Entities: 'lift mover'"), 1u);
}

TEST(HallRoomTest, LabDoorStaysLockedWithoutTheKey) {
    GameFolder game;
    const std::vector<Json> trace = PlayFrom(game, "MARKER BALCONY", "5 Return\n6\n", 30);
    for (const Json& line : trace) {
        EXPECT_EQ(line["room"], "station/hall");
        EXPECT_EQ(line["variables"], Json::object());
    }
    EXPECT_EQ(trace.back()["state"], STATE_PLAY);
    EXPECT_EQ(Count(game.Read("console.txt"), "'lab door': Triggering Entities: 'lab door locked'"), 1u);
}

// The barrel in the south-east corner stands 1.1 from both walls: the gap
// beside it (0.8) is narrower than the hero (1.0). Walking north along the
// east wall, turned a little toward it, he stops behind the barrel; put
// into the wall beside it, where the push-outs of the wall and the barrel
// once held him walking on the spot, he comes out and walks on. Neither
// way does he end inside the wall or the barrel.
TEST(HallRoomTest, BesideTheBarrelTheHeroKeepsOutOfTheWallAndTheBarrel) {
    struct Case {
        const char* marker;
        Vec3 at;
        bool getsPast;
    };
    const Vec3 barrel{8.9f, 0.0f, 6.9f};
    constexpr float reach = 0.3f + 0.5f;  // barrel and hero
    constexpr float slack = 0.002f;
    for (const Case& c : {Case{"MARKER BEHIND BARREL", {9.35f, 0.0f, 7.56f}, false},
                          Case{"MARKER BESIDE BARREL", {9.57f, 0.0f, 6.46f}, true}}) {
        SCOPED_TRACE(c.marker);
        GameFolder game;
        EditRoom(game, "station/hall", [&c](roomtool::RoomData& hall) {
            Entity& marker = *hall.entities.emplace_back(CreateEntity(TYPUS_MARKER));
            marker.name = c.marker;
            marker.position = c.at;
            marker.rotation = {0.0f, 351.68f, 0.0f};
        });
        const std::vector<Json> trace = PlayFrom(game, c.marker, "5 Up\n", 40);
        for (std::size_t k = playBegins; k < trace.size(); ++k) {
            const Vec3 hero{Axis(trace[k], 0), 0.0f, Axis(trace[k], 2)};
            EXPECT_LE(hero.x, 10.0f - 0.5f + slack) << k;  // the east wall
            EXPECT_LE(hero.z, 8.0f - 0.5f + slack) << k;   // the south wall
            EXPECT_GE(MathService::DistanceXZ(hero, barrel), reach - slack) << k;
        }
        EXPECT_EQ(trace.back()["hero"]["unitState"], HERO_WALKING);  // still walking
        if (c.getsPast) {
            EXPECT_LT(Axis(trace.back(), 2), 1.0f);
        } else {
            EXPECT_NEAR(Axis(trace.back(), 2), barrel.z + std::sqrt(reach * reach - 0.6f * 0.6f), 0.01f);
        }
    }
}

// Return picks up the items on the crates, each remembered in its variable,
// and at the typewriter counts a save.
TEST(HallRoomTest, ReturnTakesTheItemsAndSavesAtTheTypewriter) {
    struct Case {
        const char* marker;
        const char* keys;
        Json variables;
    };
    const Case cases[] = {
        {"MARKER AMMO", "5 Return\n6\n", {{"21", 1}}},
        {"MARKER FIRST AID", "5 Return\n6\n", {{"22", 1}}},
        {"MARKER LAB KEY", "5 Return\n6\n", {{"25", 1}}},
        {"MARKER TYPEWRITER", "5 Return\n6\n", {{"23", 1}}},
        // A second save once the saving notice has gone.
        {"MARKER TYPEWRITER", "5 Return\n6\n18 Return\n19\n", {{"23", 2}}},
        {"MARKER LIFT", "5 Return\n6\n", Json::object()},  // nothing within reach
    };
    GameFolder game;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.marker) + " " + c.keys);
        const std::vector<Json> trace = PlayFrom(game, c.marker, c.keys, 30);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace[3]["variables"], Json::object());
        EXPECT_EQ(trace.back()["variables"], c.variables);
        EXPECT_EQ(trace.back()["state"], STATE_PLAY);
    }
    // The typewriter's use fires the save point.
    GameFolder typewriter;
    PlayFrom(typewriter, "MARKER TYPEWRITER", "5 Return\n6\n", 10);
    EXPECT_EQ(Count(typewriter.Read("console.txt"), "'typewriter': Triggering Entities: 'save point'"), 1u);
}

}  // namespace
}  // namespace pelra::test
