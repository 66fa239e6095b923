#include <gtest/gtest.h>

#include <algorithm>

#include "GameRun.h"
#include "engine/Game.h"
#include "graphics/PngImage.h"

namespace pelra::test {
namespace {

// Every frame lasts 0.2 units; a key is released before it is pressed again,
// since a held key repeats only after its delay.
struct KeyedRun {
    RunResult result;
    std::vector<std::string> lines;
};

// Shots are "FRAME:NAME.png", written into the game folder.
KeyedRun RunWithKeys(const GameFolder& game, const std::string& timeline, int frames,
                     const std::vector<std::string>& shots = {}, int stepMs = 20) {
    game.Write("keys.txt", timeline);
    std::vector<std::string> options{"--frames", std::to_string(frames), "--step-ms", std::to_string(stepMs), "--keys",
                                     (game.path / "keys.txt").string()};
    for (const std::string& shot : shots) {
        options.push_back("--screenshot");
        const auto colon = shot.find(':');
        options.push_back(shot.substr(0, colon + 1) + (game.path / shot.substr(colon + 1)).string());
    }
    KeyedRun run;
    run.result = game.Run(options);
    run.lines = Lines(run.result.console);
    return run;
}

// The states the game went through, in order.
std::vector<int> States(const std::vector<std::string>& lines) {
    const std::string prefix = "Setting Game State: ";
    std::vector<int> states;
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0) states.push_back(std::stoi(line.substr(prefix.size())));
    }
    return states;
}

bool Logged(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Logo, main menu (New Game), slot menu (slot 1): the first room loads.
constexpr const char* newGameKeys =
    "# confirm once the logo listens\n12 Return\n13\n"
    "# New Game\n15 Return\n16\n"
    "# the first slot\n18 Return\n19\n";

TEST(FrontEndTest, NewGameLeadsFromTheLogoIntoTheFirstRoom) {
    GameFolder game;
    const KeyedRun run = RunWithKeys(game, newGameKeys, 30, {"8:logo.png", "14:main.png", "17:slots.png"});
    EXPECT_EQ(run.result.exitCode, 1) << run.result.errors;
    EXPECT_EQ(run.result.errors, "");
    // Play begins with the courtyard's arrival sequence.
    EXPECT_EQ(States(run.lines), (std::vector<int>{STATE_LOGO, STATE_MAIN_MENU, STATE_NEW_GAME, STATE_LOAD_ROOM,
                                                   STATE_PLAY, STATE_PLAY_NO_INTERACTION}));
    EXPECT_TRUE(Logged(run.lines, "Room loaded!"));

    const RgbImage logo = Picture(game, "logo.png");
    const RgbImage main = Picture(game, "main.png");
    const RgbImage slots = Picture(game, "slots.png");
    ASSERT_EQ(logo.width, 800);
    ASSERT_EQ(main.width, 800);
    ASSERT_EQ(slots.width, 800);
    // The logo turns in the middle of a black screen, the flare on it.
    EXPECT_LT(Brightness(logo, 0, 0, 80, 80), 2.0);
    EXPECT_LT(Brightness(logo, 560, 400, 640, 480), 2.0);
    EXPECT_GT(Brightness(logo, 260, 200, 380, 280), 40.0);
    // The flare's white core 0.5 above the logo's middle: y = 240 - 240 x 0.5 / (12 tan 22.5).
    EXPECT_GT(Brightness(logo, 318, 214, 322, 218), 235.0);
    EXPECT_LT(Brightness(logo, 318, 262, 322, 266), 235.0);
    // The main menu fills the screen; the title glows over the background.
    EXPECT_GT(Brightness(main, 0, 0, 640, 480), 10.0);
    EXPECT_GT(Brightness(main, 150, 50, 490, 220), Brightness(main, 0, 240, 640, 330));
    // The slot menu's panel darkens the main screen behind it to about a third.
    const double behind = Brightness(main, 110, 160, 530, 180);
    EXPECT_LT(Brightness(slots, 110, 160, 530, 180), behind * 0.5);
    // Outside the panel the main screen stays as it was.
    EXPECT_NEAR(Brightness(slots, 0, 0, 90, 480), Brightness(main, 0, 0, 90, 480), 3.0);
}

TEST(FrontEndTest, LoadMenuCancelGoesBackToTheMainMenu) {
    GameFolder game;
    std::string keys =
        "12 Return\n13\n"
        "# Load Game\n15 Down\n16\n18 Return\n19\n";
    // Down to Cancel, one row at a time.
    for (int frame = 21; frame < 29; frame += 2) {
        keys += std::to_string(frame) + " Down\n" + std::to_string(frame + 1) + "\n";
    }
    keys += "30 Return\n31\n";
    const KeyedRun run = RunWithKeys(game, keys, 36, {"14:main.png", "20:load.png"});
    EXPECT_EQ(run.result.exitCode, 1) << run.result.errors;
    EXPECT_EQ(run.result.errors, "");
    EXPECT_EQ(States(run.lines), (std::vector<int>{STATE_LOGO, STATE_MAIN_MENU, STATE_LOAD_MENU, STATE_MAIN_MENU}));
    const RgbImage main = Picture(game, "main.png");
    const RgbImage load = Picture(game, "load.png");
    ASSERT_EQ(main.width, 800);
    ASSERT_EQ(load.width, 800);
    // The load menu's panel darkens the main screen behind it, and its
    // first row, selected, reads "Empty" in white; outside the panel the
    // main screen stays as it was.
    EXPECT_LT(Brightness(load, 110, 160, 530, 180), Brightness(main, 110, 160, 530, 180) * 0.5);
    EXPECT_GT(BrightPixels(load, 130, 195, 250, 225), BrightPixels(main, 130, 195, 250, 225) + 100);
    EXPECT_NEAR(Brightness(load, 0, 0, 90, 480), Brightness(main, 0, 0, 90, 480), 3.0);
}

TEST(FrontEndTest, EscapeInTheLoadMenuGoesBackToo) {
    GameFolder game;
    const KeyedRun run = RunWithKeys(game, "12 Return\n13\n15 Down\n16\n18 Return\n19\n21 Escape\n22\n", 26);
    EXPECT_EQ(run.result.exitCode, 1) << run.result.errors;
    EXPECT_EQ(States(run.lines), (std::vector<int>{STATE_LOGO, STATE_MAIN_MENU, STATE_LOAD_MENU, STATE_MAIN_MENU}));
}

TEST(FrontEndTest, EscapeInTheMainMenuEndsTheProgram) {
    GameFolder game;
    // F5 would log a line if the game were still running.
    const KeyedRun run = RunWithKeys(game, "12 Return\n13\n15 Escape\n16\n20 F5\n21\n", 30);
    EXPECT_EQ(run.result.exitCode, 1) << run.result.errors;
    EXPECT_EQ(run.result.errors, "");
    EXPECT_EQ(States(run.lines), (std::vector<int>{STATE_LOGO, STATE_MAIN_MENU}));
    EXPECT_FALSE(Logged(run.lines, "Wireframe Mode: ON"));
    EXPECT_TRUE(Logged(run.lines, "Shutting down..."));
}

// From play, once the arrival sequence is over (a tenth of a second a
// frame), Escape asks whether to quit.
constexpr const char* questionKeys = "60 Escape\n61\n";
constexpr int questionStepMs = 100;

TEST(FrontEndTest, QuitQuestionYesGoesToTheMainMenuWithQuitChosen) {
    GameFolder game;
    // Return in the main menu then ends the game: Quit is preselected.
    const std::string keys = std::string(newGameKeys) + questionKeys + "64 Return\n65\n67 Return\n68\n72 F5\n73\n";
    const KeyedRun run = RunWithKeys(game, keys, 78, {"58:play.png", "63:question.png"}, questionStepMs);
    EXPECT_EQ(run.result.exitCode, 1) << run.result.errors;
    EXPECT_EQ(run.result.errors, "");
    EXPECT_EQ(States(run.lines), (std::vector<int>{STATE_LOGO, STATE_MAIN_MENU, STATE_NEW_GAME, STATE_LOAD_ROOM,
                                                   STATE_PLAY, STATE_PLAY_NO_INTERACTION, STATE_PLAY,
                                                   STATE_QUIT_QUESTION, STATE_MAIN_MENU}));
    EXPECT_FALSE(Logged(run.lines, "Wireframe Mode: ON"));

    const RgbImage play = Picture(game, "play.png");
    const RgbImage question = Picture(game, "question.png");
    ASSERT_EQ(question.width, 800);
    // The question's panel darkens the floor between "Yes" and "No"; the
    // floor and crate on the left stay as they were.
    EXPECT_LT(Brightness(question, 305, 238, 350, 260), Brightness(play, 305, 238, 350, 260) * 0.5);
    EXPECT_NEAR(Brightness(question, 0, 150, 150, 480), Brightness(play, 0, 150, 150, 480), 3.0);
}

TEST(FrontEndTest, QuitQuestionNoGoesBackToPlay) {
    GameFolder game;
    const std::string keys = std::string(newGameKeys) + questionKeys + "63 Right\n64\n66 Return\n67\n";
    const KeyedRun run = RunWithKeys(game, keys, 72, {}, questionStepMs);
    EXPECT_EQ(run.result.exitCode, 1) << run.result.errors;
    EXPECT_EQ(run.result.errors, "");
    EXPECT_EQ(States(run.lines), (std::vector<int>{STATE_LOGO, STATE_MAIN_MENU, STATE_NEW_GAME, STATE_LOAD_ROOM,
                                                   STATE_PLAY, STATE_PLAY_NO_INTERACTION, STATE_PLAY,
                                                   STATE_QUIT_QUESTION, STATE_PLAY}));
}

}  // namespace
}  // namespace pelra::test
