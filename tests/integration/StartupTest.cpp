/*
 * Runs the game without a room and checks what it logs and shows at start, and how it ends when
 * configuration, folder, display or options are wrong. Each test gets its own GameFolder and reads
 * the RunResult. Exit code 1 follows a normal run, 3 an engine error, and 2 options or a root
 * folder refused before starting. Console lines are compared whole, with their leading spaces as
 * part of the text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "GameRun.h"
#include "graphics/PngImage.h"

namespace pelra::test {
namespace {

// Each expected line must come after the one before it.
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    // Each search starts just past the previous match, so the expected list must be a subsequence
    // of lines. A repeated entry such as " " needs its own later occurrence each time it is
    // listed. A failed ASSERT returns from this helper only.
    auto at = lines.begin();
    for (const std::string& line : expected) {
        at = std::find(at, lines.end(), line);
        ASSERT_NE(at, lines.end()) << "missing or out of order: '" << line << "'";
        ++at;
    }
}

TEST(StartupTest, RunsFramesAndEndsNormally) {
    GameFolder game;
    const RunResult run = game.Run({"--frames", "5", "--step-ms", "10", "--screenshot", "3:" + (game.path / "shot.png").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "");
    const std::vector<std::string> lines = Lines(run.console);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Console created!");
    ExpectInOrder(lines, {"Console created!", " ", "Initializing GL...", " ", "GL Initialization complete!", " ",
                          "Initializing Engine...", " Engine:     Pelra", " Version:    1.0.0.0", " ",
                          "Engine Initialization complete!", " ", "Setting Game State: 1001",
                          "Starting Game loop...", " ", " ", "Shutting down..."});
    // The renderer names the OpenGL driver between its first and last line;
    // the engine's own version line comes later and does not count.
    const auto glStart = std::find(lines.begin(), lines.end(), "Initializing GL...");
    // Searched from glStart, so the block ends at the renderer's own closing line; if the opening
    // line is missing, both iterators are end and the ASSERT stops the test.
    const auto glEnd = std::find(glStart, lines.end(), "GL Initialization complete!");
    ASSERT_NE(glEnd, lines.end());
    const std::vector<std::string> glLines(glStart, glEnd);
    // Each label must start a line of the block and have text after it.
    for (const std::string label : {" Vendor:     ", " Renderer:   ", " Version:    "}) {
        const auto line = std::find_if(glLines.begin(), glLines.end(),
                                       [&](const std::string& text) { return text.rfind(label, 0) == 0; });
        ASSERT_NE(line, glLines.end()) << label;
        EXPECT_GT(line->size(), label.size()) << label;
    }
    EXPECT_EQ(run.console.find("ERROR"), std::string::npos);
}

TEST(StartupTest, ScreenshotHasTheWindowSizeAndTheLogoOnBlack) {
    GameFolder game;
    const RunResult run = game.Run({"--frames", "3", "--screenshot", "2:" + (game.path / "shot.png").string()});
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    const auto shot = ReadPng((game.path / "shot.png").string());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 800);
    EXPECT_EQ(shot->height, 600);
    // The logo screen is cleared to black around the logo, which shows in
    // the middle.
    for (const auto& [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}}) {
        const std::uint8_t* corner = shot->Pixel(x, y);
        EXPECT_EQ(corner[0] + corner[1] + corner[2], 0) << x << "," << y;
    }
    EXPECT_GT(Brightness(*shot, 260, 200, 380, 280), 40.0);
}

TEST(StartupTest, MissingConfigurationIsReportedAndTheGameEndsAfterOneFrame) {
    GameFolder game;
    std::filesystem::remove(game.path / "pelra.ini");
    // The game must end after frame 1 although 50 were asked for: first.png exists, second.png
    // does not, and the code is 3 with exactly one error line.
    const RunResult run = game.Run({"--frames", "50", "--screenshot", "1:" + (game.path / "first.png").string(), "--screenshot", "2:" + (game.path / "second.png").string()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.errors, "QB_ENGINE: File './pelra.ini' not found!\n");
    EXPECT_TRUE(std::filesystem::exists(game.path / "first.png"));
    EXPECT_FALSE(std::filesystem::exists(game.path / "second.png"));
    // The error came before the console existed, so only the box shows it.
    EXPECT_EQ(run.console.find("ERROR"), std::string::npos);
    EXPECT_NE(run.console.find("Shutting down..."), std::string::npos);
}

TEST(StartupTest, EmptyGameFolderIsReportedWithoutACrash) {
    GameFolder game;
    // Emptying the folder keeps it in place, so the root is accepted and the engine reports the
    // missing configuration with code 3; a root that does not exist is refused with 2.
    std::filesystem::remove_all(game.path);
    std::filesystem::create_directory(game.path);
    const RunResult run = game.Run({"--frames", "50"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.errors.find("QB_ENGINE: File './pelra.ini' not found!"), std::string::npos);
    EXPECT_NE(run.console.find("Shutting down..."), std::string::npos);
}

TEST(StartupTest, ConfigurationValuesOutOfRangeAreLoggedAndTheGameRuns) {
    GameFolder game;
    // Display size 0 by 600, colour depth 7 and anti-aliasing -2 are each out of range; the
    // expected log lines name the values used instead.
    game.Write("pelra.ini", "[DISPLAY_SETTINGS]\n0\n600\n7\nFALSE\n"
                            "[DISPLAY_PARAMETERS]\nFALSE\nFALSE\nTRUE\nFALSE\n-2\n");
    // F8 is given at frames 5, 7, 9 and 11, four presses before the shot at frame 13.
    game.Write("f8.keys", "5 F8\n6\n7 F8\n8\n9 F8\n10\n11 F8\n12\n");
    const std::string shot = (game.path / "shot.png").string();
    const RunResult run = game.Run({"--keys", (game.path / "f8.keys").string(), "--frames", "14", "--screenshot", "13:" + shot});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(run.errors, "");
    for (const char* line : {"Configuration: display size (0 x 600) is outside 64 to 16384 a side, 800 x 600 is used!",
                             "Configuration: colour depth (7) is not 16, 24 or 32, 32 is used!",
                             "Configuration: anti-aliasing mode (-2) is outside 0 to 2, 0 is used!"}) {
        EXPECT_NE(run.console.find(line), std::string::npos) << line;
    }
    // F8 cycles anti-aliasing on from the replaced value, off.
    const std::vector<std::string> lines = Lines(run.console);
    std::vector<std::string> antiAliasing;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(antiAliasing),
                 [](const std::string& line) { return line.rfind("Anti Aliasing: ", 0) == 0; });
    // From the replacement value 0, four presses run Fast, Nice, Off and back to Fast, a cycle of
    // three modes.
    EXPECT_EQ(antiAliasing, (std::vector<std::string>{"Anti Aliasing: Fast", "Anti Aliasing: Nice",
                                                      "Anti Aliasing: Off", "Anti Aliasing: Fast"}));
    const auto image = ReadPng(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 800);
}

TEST(StartupTest, MissingGameFolderIsRefusedBeforeStarting) {
    GameFolder game;
    // The root points at a path inside the test folder that was never made, and the error must
    // name it.
    const RunResult run = game.Run({"--root", (game.path / "nowhere").string(), "--frames", "5"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("nowhere"), std::string::npos);
}

TEST(StartupTest, WithoutADisplayTheWindowFailsWithItsExitCode) {
    GameFolder game;
    const RunResult run = game.Run({"--frames", "5"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"});
    EXPECT_EQ(run.exitCode, ShellCode(2001));
    EXPECT_EQ(run.errors, "Failed To Register The Window Class.\nQB_ENGINE: Could not create OpenGL Window!\n");
}

TEST(StartupTest, BadOptionsAreRefused) {
    GameFolder game;
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"--frames", "0"}, {"--frames", "x"}, {"--step-ms"}, {"--screenshot", "shot.png"}, {"--trace", ""}, {"--bogus", "1"}}) {
        const RunResult run = game.Run(options);
        EXPECT_EQ(run.exitCode, 2) << options[0];
        EXPECT_NE(run.errors.find("usage: pelra"), std::string::npos) << options[0];
    }
}

}  // namespace
}  // namespace pelra::test
