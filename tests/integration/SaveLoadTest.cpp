#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "RoomData.h"
#include "RoomEdit.h"
#include "engine/Game.h"

namespace pelra::test {
namespace {

using Json = nlohmann::json;
using roomtool::RoomData;

// The hall of this game folder with a handgun on the typewriter desk, in the
// first slot so that the use key takes it before the typewriter.
void PutHandgunAtTheTypewriter(const GameFolder& game) {
    // Taken once: the variable removes it.
    EditRoom(game, "station/hall", [](RoomData& hall) {
        hall.entities.insert(hall.entities.begin(), Handgun({9.0f, 0.0f, -8.5f}, 90));
    });
}

struct TracedRun {
    RunResult result;
    std::vector<Json> frames;
};

TracedRun PlayAtTheTypewriter(const GameFolder& game, const std::string& keys, int frames,
                              const std::vector<std::string>& more = {}) {
    game.Write("save.keys", keys);
    std::vector<std::string> options{"--room", "station/hall", "--marker", "MARKER TYPEWRITER", "--frames",
                                     std::to_string(frames), "--step-ms", "100", "--keys",
                                     (game.path / "save.keys").string(), "--trace",
                                     (game.path / "save.jsonl").string()};
    options.insert(options.end(), more.begin(), more.end());
    TracedRun run;
    run.result = game.Run(options);
    for (const std::string& line : Lines(game.Read("save.jsonl"))) run.frames.push_back(Json::parse(line));
    return run;
}

// Take the handgun, save at the typewriter, fire two shots once the notice
// has gone.
constexpr const char* saveKeys = "5 Return\n6\n20 Return\n21\n36 Space\n37\n46 LeftCtrl\n58\n";

std::string SaveFile(const GameFolder& game) { return game.Read("data/world/savegame/save1.dat"); }

TEST(SaveLoadTest, SavedAtTheTypewriterAndLoadedFromTheMenu) {
    GameFolder game;
    PutHandgunAtTheTypewriter(game);
    // Then quit to the menu, choose Load Game and the first slot.
    const std::string keys = std::string(saveKeys) + "70 Escape\n71\n73 Return\n74\n76 Up\n77\n79 Return\n80\n82 Return\n83\n";
    const TracedRun run = PlayAtTheTypewriter(game, keys, 100,
                                              {"--screenshot", "24:" + (game.path / "saving.png").string(),
                                               "--screenshot", "34:" + (game.path / "saved.png").string()});
    ASSERT_EQ(run.result.exitCode, 1) << run.result.errors;
    ASSERT_EQ(run.frames.size(), 100u);

    const Json& saved = run.frames[21];
    EXPECT_EQ(saved["state"], STATE_SAVING);
    EXPECT_EQ(saved["variables"]["23"], 1);
    EXPECT_EQ(saved["weapon"]["slot"], 1);
    const int savedRounds = saved["weapon"]["rounds"];
    EXPECT_EQ(SaveFile(game).size(), 4114u);
    EXPECT_NE(run.result.console.find("Saving game to './data/world/savegame/save1.dat' ...\nSaving complete!\n"),
              std::string::npos);
    EXPECT_EQ(run.frames[33]["state"], STATE_PLAY);  // the notice is over
    // "Saving game..." in white in the middle of the screen, then gone.
    EXPECT_GT(BrightPixels(Picture(game, "saving.png"), 250, 228, 390, 252),
              BrightPixels(Picture(game, "saved.png"), 250, 228, 390, 252) + 400);
    EXPECT_LT(run.frames[65]["weapon"]["rounds"], savedRounds);

    EXPECT_EQ(run.frames[74]["state"], STATE_MAIN_MENU);
    EXPECT_EQ(run.frames[80]["state"], STATE_LOAD_MENU);
    EXPECT_NE(run.result.console.find("Loading game from './data/world/savegame/save1.dat' ...\nLoading complete!\n"),
              std::string::npos);
    const Json& loaded = run.frames.back();
    EXPECT_EQ(loaded["state"], STATE_PLAY);
    EXPECT_EQ(loaded["room"], "station/hall");
    EXPECT_EQ(loaded["hero"]["position"][2], 5.5);  // the hall's start marker
    EXPECT_EQ(loaded["hero"]["health"], 100);
    EXPECT_EQ(loaded["weapon"]["slot"], 1);
    EXPECT_EQ(loaded["weapon"]["rounds"], savedRounds);
    EXPECT_EQ(loaded["variables"]["23"], 1);
}

TEST(SaveLoadTest, QuickLoadAfterSavingGoesBackToTheSave) {
    GameFolder game;
    PutHandgunAtTheTypewriter(game);
    const TracedRun run = PlayAtTheTypewriter(game, std::string(saveKeys) + "66 F4\n67\n", 75);
    ASSERT_EQ(run.result.exitCode, 1) << run.result.errors;
    const int savedRounds = run.frames[21]["weapon"]["rounds"];
    EXPECT_LT(run.frames[60]["weapon"]["rounds"], savedRounds);
    EXPECT_EQ(run.frames[66]["state"], STATE_LOAD_ROOM);  // frame 67: loading the room
    const Json& loaded = run.frames.back();
    EXPECT_EQ(loaded["state"], STATE_PLAY);
    EXPECT_EQ(loaded["hero"]["position"][2], 5.5);
    EXPECT_EQ(loaded["weapon"]["rounds"], savedRounds);
}

// A damaged save is refused on F4 with a note, and the game goes on.
TEST(SaveLoadTest, QuickLoadRefusesADamagedSave) {
    GameFolder game;
    std::filesystem::create_directories(game.path / "data/world/savegame");
    game.Write("data/world/savegame/save1.dat", std::string(2000, 'x'));
    const TracedRun run = PlayAtTheTypewriter(game, "5 F4\n6\n", 20,
                                              {"--screenshot", "4:" + (game.path / "before.png").string(),
                                               "--screenshot", "12:" + (game.path / "refused.png").string()});
    ASSERT_EQ(run.result.exitCode, 1) << run.result.errors;
    EXPECT_NE(run.result.console.find("Slot 1 cannot be loaded: it is too short (2000 of 4114 bytes)."), std::string::npos);
    for (std::size_t frame = 3; frame < run.frames.size(); ++frame) {
        EXPECT_EQ(run.frames[frame]["state"], STATE_PLAY) << frame;
    }
    EXPECT_EQ(game.Read("data/world/savegame/save1.dat"), std::string(2000, 'x'));
    // The note's first line in the message box.
    EXPECT_GT(BrightPixels(Picture(game, "refused.png"), 50, 352, 600, 378),
              BrightPixels(Picture(game, "before.png"), 50, 352, 600, 378) + 400);
}

}  // namespace
}  // namespace pelra::test
