/*
 * Drives the game with key timelines and checks what the keys do: the logo ignoring early Return,
 * the exact console lines of the setting keys, a held key's repeat delay, the game-speed cycle,
 * wireframe changing only the scene in screenshots, and the refusal of a timeline that goes back
 * in frames. Each test writes its timeline into its own game folder, runs the game on it, and
 * reads back console lines or screenshots. In a timeline, "N Key" presses a key at frame N and a
 * bare "N" releases it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameRun.h"

namespace pelra::test {
namespace {

// Runs the game with a key timeline and returns its console lines.
std::vector<std::string> RunWithKeys(const GameFolder& game, const std::string& timeline, int frames) {
    // The file is rewritten on every call, so two runs in one folder, as in the logo test, each
    // use only their own keys.
    game.Write("keys.txt", timeline);
    const RunResult run = game.Run({"--frames", std::to_string(frames), "--step-ms", "20", "--keys",
                                    (game.path / "keys.txt").string()});
    // Exit code 1 is what every finished run here expects; a refused timeline gives 2, as the last
    // test shows.
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(run.errors, "");
    return Lines(run.console);
}

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    // rfind with position 0 can only match at the start, so this is a starts-with test.
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return found;
}

TEST(KeysTest, LogoIgnoresReturnInItsFirstTenFrames) {
    GameFolder game;
    const auto early = RunWithKeys(game, "3 Return\n10\n", 30);
    // Return held from frame 3 to 10 falls within the logo's first ten frames, so no state change
    // is logged.
    EXPECT_TRUE(LinesStartingWith(early, "Setting Game State: 1002").empty());

    // A line starting with # is a comment in the timeline and shifts nothing.
    const auto later = RunWithKeys(game, "# confirm once the logo listens\n12 Return\n13\n", 30);
    EXPECT_EQ(LinesStartingWith(later, "Setting Game State: 1002").size(), 1u);
}

TEST(KeysTest, SettingKeysLogTheirExactLines) {
    GameFolder game;
    std::string timeline;
    int frame = 2;
    // Each key is pressed at an even frame from 2 and released one frame later, so after fourteen
    // presses frame is 30 and the run of 32 frames sees the last release.
    for (const char* key : {"F5", "F5", "F6", "F7", "F8", "F8", "F8", "F8", "F3", "F3", "F2", "F2", "F10", "F10"}) {
        timeline += std::to_string(frame) + " " + key + "\n" + std::to_string(frame + 1) + "\n";
        frame += 2;
    }
    const auto lines = RunWithKeys(game, timeline, frame + 2);
    const std::vector<std::string> expected{
        "Wireframe Mode: ON", "Wireframe Mode: OFF", "Flatshade Mode: ON", "Draw Skybox: OFF",
        "Anti Aliasing: Fast", "Anti Aliasing: Nice", "Anti Aliasing: Off", "Anti Aliasing: Fast",
        "Multitexturing: DISABLED", "Multitexturing: ENABLED", "Display Lists: OFF", "Display Lists: ON",
        "Designer View: ON", "Designer View: OFF"};
    std::vector<std::string> settings;
    // Lines are gathered group by group in this prefix order, not in console order; the expected
    // list matches only because the keys were pressed in the same group order. F8 cycles
    // anti-aliasing Fast, Nice, Off and back to Fast.
    for (const char* prefix : {"Wireframe", "Flatshade", "Draw Skybox", "Anti Aliasing", "Multitexturing", "Display Lists",
                               "Designer View"}) {
        for (const std::string& line : LinesStartingWith(lines, prefix)) settings.push_back(line);
    }
    EXPECT_EQ(settings, expected);
}

TEST(KeysTest, HeldSettingKeyTogglesOnlyAfterTheRepeatDelay) {
    GameFolder game;
    // Held for 10 frames of 0.2 units: 2 units, below the 3.5-unit delay.
    const auto lines = RunWithKeys(game, "2 F5\n12\n", 15);
    EXPECT_EQ(LinesStartingWith(lines, "Wireframe Mode:").size(), 1u);
}

TEST(KeysTest, GameSpeedReturnsToOneAfterTwelvePresses) {
    GameFolder game;
    std::string timeline;
    for (int press = 0; press < 12; ++press) {
        // Presses fall on frames 2, 4, up to 24, each released a frame later, all inside the 30
        // frames.
        timeline += std::to_string(2 + press * 2) + " F9\n" + std::to_string(3 + press * 2) + "\n";
    }
    const auto speeds = LinesStartingWith(RunWithKeys(game, timeline, 30), "Game speed set to: ");
    ASSERT_EQ(speeds.size(), 12u);
    // The ninth press gives 0.25 and the twelfth brings the speed back to 1.00.
    EXPECT_EQ(speeds[8], "Game speed set to: 0.25");
    EXPECT_EQ(speeds[11], "Game speed set to: 1.00");
}

// The hall in play at frame 6, its inventory at frame 12 and the quit
// question over it at frame 22, with wireframe switched on at frame 2 or,
// for the control, left off.
struct HallPictures {
    RgbImage play;
    RgbImage inventory;
    RgbImage question;
};

HallPictures ShootTheHall(const GameFolder& game, bool wireframe) {
    // Tab at 8 opens the inventory, shot at 12; Tab at 14 closes it; Escape at 18 brings the quit
    // question, shot at 22, before the 24 frames end.
    game.Write("keys.txt", std::string(wireframe ? "2 F5\n3\n" : "") + "8 Tab\n9\n14 Tab\n15\n18 Escape\n19\n");
    const RunResult run =
        game.Run({"--room", "station/hall", "--frames", "24", "--step-ms", "100", "--keys",
                  (game.path / "keys.txt").string(), "--screenshot", "6:" + (game.path / "play.png").string(),
                  "--screenshot", "12:" + (game.path / "inventory.png").string(), "--screenshot",
                  "22:" + (game.path / "question.png").string()});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    return {Picture(game, "play.png"), Picture(game, "inventory.png"), Picture(game, "question.png")};
}

// Wireframe is for looking at the room's geometry: the HUD's text, the
// inventory screen and the quit question's panel stay as solid as without
// it, while the scene changes.
TEST(KeysTest, WireframeLeavesTheHudInventoryAndMenusSolid) {
    GameFolder solidGame, wireGame;
    const HallPictures solid = ShootTheHall(solidGame, false);
    const HallPictures wire = ShootTheHall(wireGame, true);
    ASSERT_GT(solid.play.width, 0);
    ASSERT_GT(wire.play.width, 0);
    // The band from y 40 to 440 leaves out the HUD's text rows at the top and bottom, so only the
    // scene is compared.
    const double sceneChange = std::abs(Brightness(wire.play, 0, 40, 640, 440) - Brightness(solid.play, 0, 40, 640, 440));
    EXPECT_GT(sceneChange, 5.0);
    // "Health: 100" at the top left and the frame rate at the bottom left.
    for (const int top : {8, 458}) {
        const int solidText = BrightPixels(solid.play, 0, top, 160, top + 22);
        EXPECT_GT(solidText, 40) << top;
        // Wireframe must keep at least nine tenths of the solid run's bright text pixels, e.g. 90
        // of 100.
        EXPECT_GT(BrightPixels(wire.play, 0, top, 160, top + 22), solidText * 9 / 10) << top;
    }
    EXPECT_NEAR(Brightness(wire.inventory, 0, 0, 640, 480), Brightness(solid.inventory, 0, 0, 640, 480), 1.0);
    const int solidPanels = BrightPixels(solid.inventory, 0, 0, 640, 480);
    EXPECT_GT(solidPanels, 300);
    // The allowed gap is a twentieth of the solid count, e.g. 15 pixels for 300.
    EXPECT_NEAR(BrightPixels(wire.inventory, 0, 0, 640, 480), solidPanels, solidPanels / 20);
    // The panel lets the scene show through; its frame and words do not.
    const int solidQuestion = BrightPixels(solid.question, 200, 200, 440, 280);
    EXPECT_GT(solidQuestion, 300);
    EXPECT_GT(BrightPixels(wire.question, 200, 200, 440, 280), solidQuestion * 9 / 10);
}

TEST(KeysTest, BadTimelineIsRefusedWithItsLine) {
    GameFolder game;
    game.Write("keys.txt", "5 Return\n3 Escape\n");
    const RunResult run = game.Run({"--frames", "5", "--keys", (game.path / "keys.txt").string()});
    // Frame 3 after frame 5 goes back in time, so the run is refused with exit code 2 and the
    // error names the offending line.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("line 2"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace pelra::test
