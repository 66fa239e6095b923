#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "RoomData.h"
#include "RoomEdit.h"
#include "actors/Enemies.h"
#include "actors/Hero.h"
#include "engine/FileIO.h"
#include "engine/Game.h"
#include "world/EntityFactory.h"
#include "world/ItemEntity.h"

namespace pelra::test {
namespace {

using Json = nlohmann::json;
using roomtool::RoomData;

// The hall of this game folder with entities added: a handgun lying just
// ahead of the start marker and a marker facing the mutant at close range.
void PrepareHall(const GameFolder& game) {
    EditRoom(game, "station/hall", [](RoomData& hall) {
        hall.entities.push_back(Handgun({0.0f, 0.0f, 4.6f}));
        Entity& marker = *hall.entities.emplace_back(CreateEntity(TYPUS_MARKER));
        marker.name = "MARKER FIGHT";
        marker.position = {1.0f, 0.0f, 0.7f};
        marker.rotation = {0.0f, 180.0f, 0.0f};
    });
}

struct TracedRun {
    RunResult result;
    std::vector<Json> frames;
};

TracedRun PlayHall(const GameFolder& game, const std::string& marker, const std::string& keys, int frames) {
    game.Write("fight.keys", keys);
    const std::string trace = (game.path / "fight.jsonl").string();
    TracedRun run;
    run.result = game.Run({"--room", "station/hall", "--marker", marker, "--frames", std::to_string(frames), "--step-ms",
                           "100", "--keys", (game.path / "fight.keys").string(), "--trace", trace});
    for (const std::string& line : Lines(game.Read("fight.jsonl"))) run.frames.push_back(Json::parse(line));
    return run;
}

const Json* Unit(const Json& frame, const std::string& name) {
    for (const Json& unit : frame["units"]) {
        if (unit["name"] == name) return &unit;
    }
    return nullptr;
}

// Pick up the handgun, draw, shoot the mutant dead, put the gun away, leave
// through the courtyard door and come back through the station door.
constexpr const char* fightKeys =
    "5 Return\n6\n8 Space\n9\n16 LeftCtrl\n44\n52 Space\n53\n"
    "60 Left\n66\n68 Up\n78\n84 Return\n85\n"
    "102 Left\n108\n110 Up\n122\n126 Return\n127\n";

TEST(FightTest, TheHallsMutantIsShotDeadAndStaysDead) {
    GameFolder game;
    PrepareHall(game);
    const TracedRun run = PlayHall(game, "MARKER START", fightKeys, 150);
    ASSERT_EQ(run.result.exitCode, 1) << run.result.errors;
    ASSERT_EQ(run.frames.size(), 150u);
    EXPECT_EQ(run.frames[6]["weapon"]["slot"], 1);
    EXPECT_EQ(run.frames[13]["hero"]["unitState"], HERO_COMBAT_STANCE);  // drawn
    // Each fire state takes a round; the fourth hit of three kills.
    const Json& shot = run.frames[50];
    EXPECT_EQ(shot["weapon"]["rounds"], 15 - 5);
    ASSERT_NE(Unit(shot, "hall mutant"), nullptr);
    EXPECT_EQ((*Unit(shot, "hall mutant"))["unitState"], Enemy::STATE_DYING);
    EXPECT_EQ(shot["variables"]["24"], 1);
    EXPECT_NE(run.result.console.find("'hall mutant': Triggering Entities: 'hall mutant dead'"), std::string::npos);
    // Out to the courtyard and back in: the mutant lies dead.
    bool visitedCourtyard = false;
    for (const Json& frame : run.frames) visitedCourtyard = visitedCourtyard || frame["room"] == "intro/intro";
    EXPECT_TRUE(visitedCourtyard);
    const Json& back = run.frames.back();
    EXPECT_EQ(back["room"], "station/hall");
    ASSERT_NE(Unit(back, "hall mutant"), nullptr);
    EXPECT_EQ((*Unit(back, "hall mutant"))["unitState"], Enemy::STATE_LYING_DEAD);
    EXPECT_EQ((*Unit(back, "hall mutant"))["health"], 0);
    EXPECT_EQ(back["weapon"]["slot"], 1);  // the gun came along
    EXPECT_EQ(back["weapon"]["rounds"], 15 - 5);
}

TEST(FightTest, LosingAFightEndsInTheMainMenu) {
    GameFolder game;
    PrepareHall(game);
    // Return closes the death message.
    const TracedRun run = PlayHall(game, "MARKER FIGHT", "250 Return\n251\n", 260);
    ASSERT_EQ(run.result.exitCode, 1) << run.result.errors;
    int lastHealth = 100;
    bool died = false;
    for (const Json& frame : run.frames) {
        if (frame["hero"].is_null()) continue;
        const int health = frame["hero"]["health"];
        EXPECT_LE(health, lastHealth);
        // Blows of the mutant's claw; the last one stops at 0.
        if (health > 0) {
            EXPECT_EQ((lastHealth - health) % 15, 0);
        }
        lastHealth = health;
        died = died || frame["hero"]["unitState"] == HERO_DYING;
    }
    EXPECT_TRUE(died);
    EXPECT_EQ(run.frames[248]["state"], STATE_MESSAGE);  // the message waits
    EXPECT_EQ(run.frames.back()["state"], STATE_MAIN_MENU);
    EXPECT_NE(run.result.console.find("You died."), std::string::npos);
}

// While the death animation plays, Tab does not open the inventory, whose
// weapon choice would stand the hero up again.
TEST(FightTest, TheInventoryStaysShutWhileTheHeroDies) {
    GameFolder first;
    PrepareHall(first);
    const TracedRun lost = PlayHall(first, "MARKER FIGHT", "250 Return\n251\n", 260);
    int dying = 0;
    for (const Json& frame : lost.frames) {
        if (!frame["hero"].is_null() && frame["hero"]["unitState"] == HERO_DYING) {
            dying = frame["frame"];
            break;
        }
    }
    ASSERT_GT(dying, 0);
    GameFolder second;
    PrepareHall(second);
    const std::string tab = std::to_string(dying + 2) + " Tab\n" + std::to_string(dying + 3) + "\n";
    const TracedRun run = PlayHall(second, "MARKER FIGHT", tab + "250 Return\n251\n", 260);
    ASSERT_EQ(run.result.exitCode, 1) << run.result.errors;
    for (const Json& frame : run.frames) {
        if (frame["frame"] < dying) continue;
        EXPECT_NE(frame["state"], STATE_INVENTORY) << frame.dump();
        if (!frame["hero"].is_null()) {
            EXPECT_EQ(frame["hero"]["unitState"], HERO_DYING) << frame.dump();
        }
    }
    EXPECT_EQ(run.frames.back()["state"], STATE_MAIN_MENU);
}

}  // namespace
}  // namespace pelra::test
