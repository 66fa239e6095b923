/*
 * Exercises Engine against a ManualClock and RecordingDialogs, so each test sets time by hand and
 * reads back the error boxes shown. Frames driven through Step cover the time step, the frame rate
 * and Crossed. Other tests cover number formatting, error reporting to dialog, console and log
 * file, FileExists, and ReadConfig's sections, defaults and range checks. Tests that touch files
 * write them into a TempFolder before the engine looks for them.
 */
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "effects/SoundSystem.h"
#include "graphics/Renderer.h"
#include "interface/Console.h"
#include "interface/Layer2D.h"

namespace pelra {
namespace {

using test::ManualClock;
using test::RecordingDialogs;
using test::TempFolder;

class EngineTest : public testing::Test {
protected:
    // Steps the clock by ms and runs the clock update, as a frame does.
    float Step(std::int32_t ms) {
        clock.now += ms;
        engine.UpdateClock();
        return engine.TimeStep();
    }
    const Console& TheConsole() const { return *engine.renderer->layer2D->console; }

    ManualClock clock;
    RecordingDialogs dialogs;
    // Declared after clock and dialogs, so both are built before the engine that takes them and
    // destroyed after it.
    Engine engine{clock, dialogs};
};

TEST_F(EngineTest, TimeStepIsTenthsOfASecondScaledByGameSpeed) {
    // 250 ms is 2.5 tenths of a second at speed 1; at speed 2, 50 ms counts as 0.5 * 2 = 1.0.
    EXPECT_FLOAT_EQ(Step(250), 2.5f);
    engine.gameSpeed = 2.0f;
    EXPECT_FLOAT_EQ(Step(50), 1.0f);
}

TEST_F(EngineTest, ZeroStepBecomesTheMinimum) {
    Step(100);
    // A frame of 0 ms still yields minimumTimeStep, so Advance moves a timer forward even then.
    EXPECT_FLOAT_EQ(Step(0), Engine::minimumTimeStep);
    float timer = 0.0f;
    engine.Advance(timer);
    EXPECT_GT(timer, 0.0f);
}

TEST_F(EngineTest, FramesPerSecondCountsFramesInTenUnits) {
    // Nine 100 ms frames make 0.9 s and leave framesPerSecond at 0. The tenth completes ten units,
    // publishes the ten frames counted and restarts frameCounter.
    for (int i = 0; i < 9; ++i) Step(100);
    EXPECT_EQ(engine.framesPerSecond, 0);
    Step(100);
    EXPECT_EQ(engine.framesPerSecond, 10);
    EXPECT_EQ(engine.frameCounter, 0);
}

struct CrossingCase {
    const char* name;
    // start is the timer's value before frame 1, step its rise per frame in units of 100 ms, and
    // mark the value to cross.
    float start;
    float step;
    float mark;
    int firstTrueFrame;  // -1: never
};

class CrossedTest : public EngineTest, public testing::WithParamInterface<CrossingCase> {};

// A rising timer passes the mark in exactly one frame.
TEST_P(CrossedTest, FiresInExactlyOneFrame) {
    const CrossingCase& c = GetParam();
    Step(static_cast<std::int32_t>(c.step * 100.0f));
    float timer = c.start;
    std::vector<int> firing;
    for (int frame = 1; frame <= 20; ++frame) {
        // Advance runs before Crossed, so frame 1 already tests start + step.
        engine.Advance(timer);
        if (engine.Crossed(timer, c.mark)) firing.push_back(frame);
    }
    if (c.firstTrueFrame < 0) {
        EXPECT_TRUE(firing.empty());
    } else {
        EXPECT_EQ(firing, std::vector<int>{c.firstTrueFrame});
    }
}

INSTANTIATE_TEST_SUITE_P(Marks, CrossedTest,
                         testing::Values(CrossingCase{"landsExactlyOnTheMark", 0.0f, 1.0f, 5.0f, 5},
                                         CrossingCase{"jumpsOverTheMark", 0.0f, 2.0f, 5.0f, 3},
                                         CrossingCase{"zeroMarkAfterAReset", 0.0f, 1.0f, 0.0f, 1},
                                         CrossingCase{"negativeTimerPassesZero", -1.5f, 1.0f, 0.0f, 2},
                                         CrossingCase{"risesOntoZeroExactly", -3.0f, 1.0f, 0.0f, 4},
                                         CrossingCase{"alreadyPastTheMark", 6.0f, 1.0f, 5.0f, -1}),
                         [](const testing::TestParamInfo<CrossingCase>& info) { return info.param.name; });

TEST(FormatTest, FormatFloatRoundsAtTheLastDigit) {
    EXPECT_EQ(Engine::FormatFloat(0.25, 2), "0.25");
    EXPECT_EQ(Engine::FormatFloat(1.0, 2), "1.00");
    EXPECT_EQ(Engine::FormatFloat(0.05, 2), "0.05");
    EXPECT_EQ(Engine::FormatFloat(-1.5, 1), "-1.5");
    // 2.996 rounds up through every digit to 3.00.
    EXPECT_EQ(Engine::FormatFloat(2.996, 2), "3.00");
    // With zero digits there is no decimal point.
    EXPECT_EQ(Engine::FormatFloat(7.4, 0), "7");
    // 1e30 comes out as its 31 integer digits, a point and two decimals, with no exponent.
    EXPECT_EQ(Engine::FormatFloat(1e30, 2).size(), 34u);
    // The smallest 16-bit value keeps its sign.
    EXPECT_EQ(Engine::FormatInt(-32768), "-32768");
}

TEST_F(EngineTest, ErrorIsARedLineABoxAndTheEndOfTheGame) {
    engine.ReportError("QB_TEST", "Something broke!");
    EXPECT_EQ(engine.state, Engine::stateError);
    // The dialog is recorded as title and text joined by '|', where the text is the code, a colon
    // and the message.
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"QB Engine Error|QB_TEST: Something broke!"});
    EXPECT_EQ(TheConsole().lines.back().text, " --- ERROR: QB_TEST: Something broke!");
    // Green is 0 in the error line's colour.
    EXPECT_EQ(TheConsole().lines.back().colour.green, 0.0f);
}

TEST_F(EngineTest, TwoErrorsShowTwoBoxes) {
    engine.ReportError("QB_A", "One!");
    engine.ReportError("QB_B", "Two!");
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(engine.state, Engine::stateError);
}

TEST_F(EngineTest, ConsoleKeepsTheLastFifteenLines) {
    for (int i = 0; i < 20; ++i) engine.LogLine("line " + std::to_string(i));
    // Of twenty lines, the first five are dropped, oldest first.
    EXPECT_EQ(TheConsole().lines.front().text, "line 5");
    EXPECT_EQ(TheConsole().lines.back().text, "line 19");
}

TEST_F(EngineTest, LogFileIsEmptiedAtCreationAndGetsEveryNonEmptyLine) {
    TempFolder folder;
    folder.Write("console.txt", "old run\n");
    engine.LogLine("before the console");
    engine.renderer->layer2D->console->Create();
    engine.LogLine("first");
    engine.LogLine("");
    engine.LogLine(" ");
    engine.ReportError("QB_TEST", "Bad!");
    // Traced: the old content and the line logged before Create are gone, and Create writes its
    // own first line. The empty line is skipped, but a single space is written, and the error line
    // keeps its console prefix.
    EXPECT_EQ(folder.Read("console.txt"), "Console created!\nfirst\n \n --- ERROR: QB_TEST: Bad!\n");
}

// The engine is wired as it is made, but until the console is created a
// failure (a missing configuration, a window that does not open) leaves the
// last run's log as it was.
TEST_F(EngineTest, LinesBeforeTheConsoleIsCreatedLeaveTheLogFileAlone) {
    TempFolder folder;
    folder.Write("console.txt", "old run\n");
    engine.LogLine("before the console");
    engine.ReportError("QB_TEST", "Early!");
    EXPECT_EQ(folder.Read("console.txt"), "old run\n");
    // The console still holds the line in memory; only the file is left alone.
    EXPECT_EQ(TheConsole().lines.back().text, " --- ERROR: QB_TEST: Early!");
}

TEST_F(EngineTest, FileExistsReportsOnlyWhenAsked) {
    TempFolder folder;
    folder.Write("here.ini", "x");
    // The second argument asks for a report when the file is missing.
    EXPECT_TRUE(engine.FileExists("here.ini", true));
    EXPECT_FALSE(engine.FileExists("missing.ini", false));
    EXPECT_EQ(engine.state, Engine::stateRunning);
    // A folder that exists is not taken as a file.
    EXPECT_FALSE(engine.FileExists(".", true));
    EXPECT_FALSE(engine.FileExists("missing.ini", true));
    // Only a reported miss sets the error state and shows a box naming the file.
    EXPECT_EQ(engine.state, Engine::stateError);
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_ENGINE: File 'missing.ini' not found!");
}

TEST_F(EngineTest, ConfigurationFillsAllFourSections) {
    TempFolder folder;
    // Each bracketed section is followed by its values, one per line, in a fixed order. Here that
    // is sound on, four switches, mix rate, volume and channels; then width, height, depth and
    // fullscreen; then four display flags and anti-aliasing; then the two blood flags.
    folder.Write("pelra.ini",
                 "[SOUND_SETTINGS]\nON\nFALSE\nTRUE\nTRUE\nFALSE\n22050\n128\n16\n"
                 "[DISPLAY_SETTINGS]\n1024\n768\n16\nTRUE\n"
                 "[DISPLAY_PARAMETERS]\nTRUE\nTRUE\nFALSE\nTRUE\n2\n"
                 "[DISPLAY_BLOOD]\nTRUE\nFALSE\n");
    engine.ReadConfig();
    EXPECT_EQ(engine.state, Engine::stateRunning);
    EXPECT_EQ(engine.displayWidth, 1024);
    EXPECT_EQ(engine.displayHeight, 768);
    EXPECT_EQ(engine.colourDepth, 16);
    EXPECT_TRUE(engine.fullscreen);
    const Renderer& renderer = *engine.renderer;
    EXPECT_TRUE(renderer.wireframe && renderer.flatShade && renderer.showConsole);
    EXPECT_FALSE(renderer.drawSkybox);
    EXPECT_EQ(renderer.antiAliasing, 2);
    EXPECT_TRUE(renderer.keepBloodPools);
    EXPECT_FALSE(renderer.keepBloodSplats);
    const SoundSystem& sound = *engine.soundSystem;
    // Anything but TRUE leaves sound off; the lines after it still land in place.
    EXPECT_FALSE(sound.soundOn);
    EXPECT_FALSE(sound.switch2);
    EXPECT_TRUE(sound.switch3 && sound.switch4);
    EXPECT_FALSE(sound.switch5);
    EXPECT_EQ(sound.mixRate, 22050);
    EXPECT_EQ(sound.masterVolume, 128);
    EXPECT_EQ(sound.softwareChannels, 16);
}

TEST_F(EngineTest, LaterSectionOverwritesEarlierAndMissingSectionsKeepDefaults) {
    TempFolder folder;
    folder.Write("pelra.ini", "[DISPLAY_SETTINGS]\n640\n480\n32\nFALSE\n[DISPLAY_SETTINGS]\n1280\n720\n32\nFALSE");
    engine.ReadConfig();
    EXPECT_EQ(engine.displayWidth, 1280);
    EXPECT_EQ(engine.displayHeight, 720);
    EXPECT_FALSE(engine.fullscreen);  // "FALS": the last line lost its final character
    // Sections absent from the file keep their start values: sound on, a 44100 mixing rate and the
    // skybox drawn.
    EXPECT_TRUE(engine.soundSystem->soundOn);
    EXPECT_EQ(engine.soundSystem->mixRate, 44100);
    EXPECT_TRUE(engine.renderer->drawSkybox);
}

struct ConfigRangeCase {
    const char* name;
    const char* file;
    const char* logLine;  // the line that names the refused value
};

class ConfigRangeTest : public EngineTest, public testing::WithParamInterface<ConfigRangeCase> {};

// Values used as sizes or indexes are brought back into range with one log
// line, never an error; the lines after them still land in place.
TEST_P(ConfigRangeTest, OutOfRangeValueIsReplacedWithALogLine) {
    TempFolder folder;
    folder.Write("pelra.ini", GetParam().file);
    engine.ReadConfig();
    EXPECT_EQ(engine.state, Engine::stateRunning);
    const Renderer& renderer = *engine.renderer;
    const SoundSystem& sound = *engine.soundSystem;
    EXPECT_TRUE(engine.displayWidth >= 64 && engine.displayWidth <= 16384);
    EXPECT_TRUE(engine.displayHeight >= 64 && engine.displayHeight <= 16384);
    EXPECT_TRUE(engine.colourDepth == 16 || engine.colourDepth == 24 || engine.colourDepth == 32);
    EXPECT_TRUE(renderer.antiAliasing >= 0 && renderer.antiAliasing <= 2);
    EXPECT_TRUE(sound.masterVolume >= 0 && sound.masterVolume <= 255);
    EXPECT_GE(sound.softwareChannels, 1);
    EXPECT_GT(sound.mixRate, 0);
    // configNotes collects one log line per replaced value, and each case replaces exactly one.
    EXPECT_EQ(engine.configNotes, std::vector<std::string>{GetParam().logLine});
}

// An out-of-range value falls back to a fixed default. That is 0 for anti-aliasing, 800 x 600 when
// either side of the display is out, 32 for colour depth, 200 for volume, 32 channels and 44100
// for the mixing rate. A mixing rate written as "fast" reads as 0 before the check.
INSTANTIATE_TEST_SUITE_P(
    Values, ConfigRangeTest,
    testing::Values(
        ConfigRangeCase{"NegativeAntiAliasing", "[DISPLAY_PARAMETERS]\nFALSE\nFALSE\nTRUE\nFALSE\n-2\n",
                        "Configuration: anti-aliasing mode (-2) is outside 0 to 2, 0 is used!"},
        ConfigRangeCase{"AntiAliasingBeyondNice", "[DISPLAY_PARAMETERS]\nFALSE\nFALSE\nTRUE\nFALSE\n3\n",
                        "Configuration: anti-aliasing mode (3) is outside 0 to 2, 0 is used!"},
        ConfigRangeCase{"ZeroWidth", "[DISPLAY_SETTINGS]\n0\n600\n32\nFALSE\n",
                        "Configuration: display size (0 x 600) is outside 64 to 16384 a side, 800 x 600 is used!"},
        ConfigRangeCase{"NegativeHeight", "[DISPLAY_SETTINGS]\n800\n-600\n32\nFALSE\n",
                        "Configuration: display size (800 x -600) is outside 64 to 16384 a side, 800 x 600 is used!"},
        ConfigRangeCase{"OddColourDepth", "[DISPLAY_SETTINGS]\n800\n600\n7\nFALSE\n",
                        "Configuration: colour depth (7) is not 16, 24 or 32, 32 is used!"},
        ConfigRangeCase{"VolumeAbove255", "[SOUND_SETTINGS]\nTRUE\nTRUE\nFALSE\nFALSE\nTRUE\n44100\n300\n32\n",
                        "Configuration: master volume (300) is outside 0 to 255, 200 is used!"},
        ConfigRangeCase{"NegativeVolume", "[SOUND_SETTINGS]\nTRUE\nTRUE\nFALSE\nFALSE\nTRUE\n44100\n-1\n32\n",
                        "Configuration: master volume (-1) is outside 0 to 255, 200 is used!"},
        ConfigRangeCase{"NoChannels", "[SOUND_SETTINGS]\nTRUE\nTRUE\nFALSE\nFALSE\nTRUE\n44100\n200\n0\n",
                        "Configuration: software channels (0) is outside 1 to 256, 32 is used!"},
        ConfigRangeCase{"ZeroMixRate", "[SOUND_SETTINGS]\nTRUE\nTRUE\nFALSE\nFALSE\nTRUE\nfast\n200\n32\n",
                        "Configuration: mixing rate (0) is outside 8000 to 192000, 44100 is used!"}),
    [](const testing::TestParamInfo<ConfigRangeCase>& info) { return std::string(info.param.name); });

TEST_F(EngineTest, MissingConfigurationIsReportedAndLeavesDefaults) {
    TempFolder folder;
    engine.ReadConfig();
    EXPECT_EQ(engine.state, Engine::stateError);
    // The file is looked for as ./pelra.ini, relative to the working folder.
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_ENGINE: File './pelra.ini' not found!");
    EXPECT_EQ(engine.displayWidth, 800);
    EXPECT_EQ(engine.displayHeight, 600);
    EXPECT_EQ(engine.colourDepth, 32);
    EXPECT_FALSE(engine.fullscreen);
}

}  // namespace
}  // namespace pelra
