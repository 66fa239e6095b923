#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"
#include "RoomData.h"
#include "RoomRun.h"
#include "actors/Enemies.h"
#include "actors/Hero.h"
#include "engine/FileIO.h"
#include "world/EntityFactory.h"
#include "world/ItemEntity.h"
#include "world/Markers.h"

namespace pelra::test {
namespace {

using Json = nlohmann::json;
using roomtool::RoomData;

// The lab's game variables, as content/rooms/station/lab.json sets them.
constexpr const char* keyVariable = "30";
constexpr const char* shutterVariable = "32";
constexpr const char* gasVariable = "33";
constexpr const char* shrimpsDeadVariable = "31";

using LabRun = RoomRun;

// A run in the lab from a marker, one time unit a frame, with a key timeline
// (empty: no keys) and its trace.
LabRun RunInLab(const GameFolder& game, const std::string& marker, const std::string& keys, int frames) {
    return PlayRoom(game, "station/lab", marker, keys, frames);
}

bool HasVariable(const Json& line, const char* variable) { return line["variables"].contains(variable); }

bool Logged(const LabRun& lab, const std::string& text) { return lab.run.console.find(text) != std::string::npos; }

// The basement's valve wheel lies one unit straight ahead of MARKER KEY;
// Return picks it up with the hero's pickup animation and sets its variable
// for good.
TEST(LabRoomTest, ReturnAtMarkerKeyPicksUpTheValveWheel) {
    GameFolder game;
    const LabRun lab = RunInLab(game, "MARKER KEY", "6 Return\n7\n", 12);
    ExpectCleanRun(lab);
    ASSERT_EQ(lab.trace.size(), 12u);
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(HasVariable(lab.trace[k], keyVariable)) << k;
    const Json& last = lab.trace.back();
    ASSERT_TRUE(HasVariable(last, keyVariable)) << last.dump();
    EXPECT_EQ(last["variables"][keyVariable], 1);
    EXPECT_TRUE(Logged(lab, "'valve wheel': Triggering Entities: 'hero reaches'"));
    EXPECT_TRUE(Logged(lab, "'valve wheel': Triggering Entities: 'key found'"));
    // Taking it does not move the hero.
    EXPECT_FLOAT_EQ(Axis(last, 0), 4.5f);
    EXPECT_FLOAT_EQ(Axis(last, 2), -0.35f);
}

TEST(LabRoomTest, WithoutReturnTheValveWheelStays) {
    GameFolder game;
    const LabRun lab = RunInLab(game, "MARKER KEY", "", 12);
    ExpectCleanRun(lab);
    for (const Json& line : lab.trace) EXPECT_FALSE(HasVariable(line, keyVariable)) << line.dump();
}

// Before the panel is used, the closed shutter stops the hero at its face
// (z = -8 less the hero's radius).
TEST(LabRoomTest, TheClosedShutterBlocksTheWayToTheLanding) {
    GameFolder game;
    const LabRun lab = RunInLab(game, "MARKER SHUTTER", "5 Left\n6\n8 Up\n", 40);
    ExpectCleanRun(lab);
    const Json& last = lab.trace.back();
    EXPECT_FLOAT_EQ(last["hero"]["rotation"][1].get<float>(), 0.0f);
    EXPECT_NEAR(Axis(last, 2), -7.5f, 1e-3f);
    EXPECT_GE(last["hero"]["unitState"], HERO_WALKING);  // still trying to walk
    EXPECT_FALSE(HasVariable(last, shutterVariable));
    EXPECT_EQ(last["camera"], "camera shutter");
}

// Return at the panel rolls the shutter up and clears the opening: the hero
// walks through to the landing and its camera.
TEST(LabRoomTest, ThePanelOpensTheShutterAndTheHeroReachesTheLanding) {
    GameFolder game;
    const LabRun lab = RunInLab(game, "MARKER SHUTTER", "5 Return\n6\n15 Left\n16\n30 Up\n", 60);
    ExpectCleanRun(lab);
    EXPECT_TRUE(Logged(lab, "'open shutter': Triggering Entities: 'shutter rolls up'"));
    EXPECT_TRUE(Logged(lab, "'unblock shutter': Triggering Entities: 'shutter block'"));
    const Json& last = lab.trace.back();
    EXPECT_EQ(last["variables"][shutterVariable], 1);
    EXPECT_LT(Axis(last, 2), -9.5f);
    EXPECT_NEAR(Axis(last, 0), 6.3f, 1e-3f);
    EXPECT_EQ(last["camera"], "camera landing");
}

// Walking up to the leaking gas riser sets off the explosion once; the
// clawshrimp by the burst tank sees the hero there and cries out.
TEST(LabRoomTest, TheGasRiserExplodesAndTheClawshrimpSeesTheHero) {
    GameFolder game;
    const LabRun lab = RunInLab(game, "MARKER GAS", "5 Up\n12\n", 30);
    EXPECT_EQ(lab.run.exitCode, 1) << lab.run.errors;
    EXPECT_EQ(lab.run.errors, "");
    EXPECT_EQ(lab.run.console.find("ERROR"), std::string::npos);
    EXPECT_EQ(lab.trace.front()["variables"], Json::object());
    EXPECT_EQ(lab.trace.back()["variables"][gasVariable], 1);
    EXPECT_TRUE(Logged(lab, "'gas leak field': Triggering Entities: 'gas leak'"));
    EXPECT_TRUE(Logged(lab, "'gas leak': Triggering Entities: 'gas explosion'"));
    EXPECT_TRUE(Logged(lab, "'clawshrimp west': Triggering Entities: 'shrimp cry'"));
    EXPECT_FALSE(Logged(lab, "'clawshrimp east': Triggering Entities"));
}

// The lab of this game folder prepared for a fight: a handgun and the
// shutter's switch just ahead of the start marker, and a portal a few steps
// north of it that takes the hero into the lab again, to MARKER SHUTTER.
void PrepareLab(const GameFolder& game) {
    const std::string path = (game.path / "data/world/room/station/lab.rer").string();
    RoomData lab;
    {
        FileHandle in(path, "rb");
        ASSERT_TRUE(lab.Read(in.get()).Ok());
    }
    bool moved = false;
    for (auto& entity : lab.entities) {
        if (entity->name != "shutter switch") continue;
        entity->position = {0.0f, 0.5f, 4.6f};
        moved = true;
    }
    ASSERT_TRUE(moved);
    auto& handgun = static_cast<ItemEntity&>(*lab.entities.emplace_back(CreateEntity(TYPUS_ITEM)));
    handgun.name = "test handgun";
    handgun.position = {0.0f, 0.0f, 4.6f};
    handgun.itemType = 2;
    handgun.amount = 1;
    auto& portal = static_cast<Portal&>(*lab.entities.emplace_back(CreateEntity(TYPUS_PORTAL)));
    portal.name = "test portal";
    portal.position = {0.0f, 0.0f, 3.0f};
    portal.size = {3.0f, 2.0f, 1.2f};
    portal.targetRoom = "station/lab";
    portal.targetMarker = "MARKER SHUTTER";
    FileHandle out(path, "wb");
    ASSERT_TRUE(lab.Write(out.get()).empty());
}

const Json* Unit(const Json& frame, const std::string& name) {
    for (const Json& unit : frame["units"]) {
        if (unit["name"] == name) return &unit;
    }
    return nullptr;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Use the switch, take the gun, shoot both clawshrimps (the nearer, in the
// east, first), put the gun away and walk into the portal; back in the lab
// at the shutter, walk north through the opening.
constexpr const char* fightKeys =
    "5 Return\n6\n12 Return\n13\n19 Space\n20\n27 LeftCtrl\n90\n94 Space\n95\n100 Up\n110\n"
    "116 Left\n117\n120 Up\n";

TEST(LabRoomTest, BothClawshrimpsShotDeadQuietTheLabAndEverythingStaysSoOnTheNextVisit) {
    GameFolder game;
    PrepareLab(game);
    const LabRun lab = RunInLab(game, "MARKER START", fightKeys, 160);
    ExpectCleanRun(lab);
    ASSERT_EQ(lab.trace.size(), 160u);
    // One death counts, the second quiets the lab: the message comes once,
    // after both.
    int firstDeath = 0;
    for (const Json& frame : lab.trace) {
        if (frame["variables"].contains(shrimpsDeadVariable)) {
            firstDeath = frame["frame"];
            break;
        }
    }
    ASSERT_GT(firstDeath, 0);
    EXPECT_EQ(lab.trace[firstDeath - 1]["variables"][shrimpsDeadVariable], 1);
    const std::string& console = lab.run.console;
    EXPECT_EQ(Count(console, "Triggering Entities: 'shrimp killed'"), 2u);
    EXPECT_EQ(Count(console, "'both shrimps dead': Triggering Entities: 'all quiet'"), 1u);
    EXPECT_GT(console.find("'both shrimps dead': Triggering Entities: 'all quiet'"),
              console.rfind("Triggering Entities: 'shrimp killed'"));
    // The lab was entered twice.
    const std::string loading = "Loading room './data/world/room/station/lab.rer'";
    ASSERT_EQ(Count(console, loading), 2u);
    const std::string secondVisit = console.substr(console.rfind(loading));
    EXPECT_EQ(Count(secondVisit, "'shutter left open': Triggering Entities: 'shutter stays open'"), 1u);
    EXPECT_EQ(Count(secondVisit, "'unblock now': Triggering Entities: 'shutter block'"), 1u);
    // Neither moves nor cries: the shrimps' only lines are the loading and
    // freeing of the room's sample for their cry.
    EXPECT_EQ(Count(secondVisit, "shrimp"), Count(secondVisit, " Sound loaded: 'unit/enemy/clawshrimp/") +
                                                Count(secondVisit, " Sound deleted: 'unit/enemy/clawshrimp/"));
    // Both lie dead on the second visit; the opened shutter lets the hero
    // through to the landing.
    const Json& last = lab.trace.back();
    EXPECT_EQ(last["room"], "station/lab");
    EXPECT_EQ(last["variables"][shrimpsDeadVariable], 2);
    EXPECT_EQ(last["variables"][shutterVariable], 1);
    for (const char* name : {"clawshrimp west", "clawshrimp east"}) {
        SCOPED_TRACE(name);
        const Json* unit = Unit(last, name);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ((*unit)["unitState"], Enemy::STATE_LYING_DEAD);
        EXPECT_EQ((*unit)["health"], 0);
    }
    EXPECT_LT(Axis(last, 2), -9.5f);
    EXPECT_EQ(last["camera"], "camera landing");
}

}  // namespace
}  // namespace pelra::test
