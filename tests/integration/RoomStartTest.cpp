/*
 * Starts the game in the intro room from a fresh GameFolder in each test and checks its console
 * and error output. It checks that the room's loading steps come in order and that each shared
 * picture is loaded once. It also checks that a missing or cut room file ends the game with exit
 * code 3 and the engine's message. Cutting the intro room file in one test touches only that
 * test's own folder.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GameRun.h"

namespace pelra::test {
namespace {

// rfind(prefix, 0) == 0 is a starts-with test, so matching lines are dropped and the rest keep
// their order.
std::vector<std::string> Without(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> kept;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(kept),
                 [&](const std::string& line) { return line.rfind(prefix, 0) != 0; });
    return kept;
}

TEST(RoomStartTest, IntroRoomLoadsAndPlayBegins) {
    GameFolder game;
    const RunResult run = game.Run({"--room", "intro/intro", "--frames", "6", "--step-ms", "20"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "");
    // Lines starting with a space are details such as each loaded sound; dropping them leaves only
    // the bare loading steps.
    const std::vector<std::string> lines = Without(Lines(run.console), " ");
    const std::vector<std::string> expected{"Setting Game State: 1", "Loading room './data/world/room/intro/intro.rer'",
                                            "Loading tile models...", "6 Models loaded!", "Loading room sounds...",
                                            "2 Sounds loaded!", "Room loaded!", "Setting Game State: 0"};
    // Startup lines are logged before the room, so the block is found by its first line and then
    // compared whole.
    const auto start = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(start, lines.end());
    EXPECT_EQ(std::vector<std::string>(start, start + static_cast<long>(expected.size())), expected);
    // The rain and the owl, behind the sounds every room shares.
    EXPECT_NE(run.console.find(" Sound loaded: 'world/weather/rain/rain'\n Sound loaded: 'world/animals/owl'\n2 Sounds loaded!"),
              std::string::npos);
}

// The intro's 22 concrete quads each decoded and kept their own copy of the
// picture; a large one cost seconds and hundreds of megabytes a quad.
TEST(RoomStartTest, QuadsShowingOnePictureLoadItOnce) {
    GameFolder game;
    const RunResult run = game.Run({"--room", "intro/intro", "--frames", "2", "--step-ms", "20"});
    EXPECT_EQ(run.errors, "");
    const std::vector<std::string> lines = Lines(run.console);
    // Each line must occur exactly once in the whole console; a second quad decoding the same
    // picture would log it again.
    for (const char* loaded : {" Texture loaded: 'surface/concrete'", " TGA Texture loaded: 'surface/bricks'"}) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), loaded), 1) << loaded;
    }
}

TEST(RoomStartTest, MissingRoomEndsTheGameWithItsError) {
    GameFolder game;
    const RunResult run = game.Run({"--room", "nowhere", "--frames", "20"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.errors.find("QB_ENGINE: File './data/world/room/nowhere.rer' not found!"), std::string::npos);
    EXPECT_NE(run.console.find(" --- ERROR: QB_ENGINE: File './data/world/room/nowhere.rer' not found!"),
              std::string::npos);
}

TEST(RoomStartTest, DamagedRoomEndsTheGameWithoutACrash) {
    GameFolder game;
    const std::string room = game.Read("data/world/room/intro/intro.rer");
    // Only the first half of the file's bytes is written back, so reading stops short; the run
    // must end with code 3 and the truncation error instead of crashing.
    game.Write("data/world/room/intro/intro.rer", room.substr(0, room.size() / 2));
    const RunResult run = game.Run({"--room", "intro/intro", "--frames", "20"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.errors.find("QB_ROOM: Room file './data/world/room/intro/intro.rer' is truncated!"),
              std::string::npos)
        << run.errors;
}

}  // namespace
}  // namespace pelra::test
