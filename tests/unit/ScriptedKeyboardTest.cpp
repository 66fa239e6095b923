/*
 * Checks the scripted input timeline: lines of a frame number followed by key names, numeric codes
 * or pad: entries, with each line's inputs held from its frame until the next line. Parse builds a
 * keyboard from text and turns a parse error into a non-fatal failure. HeldAt calls SetFrame and
 * then Read, and lists the held codes; ExpectTimeline runs HeldAt over a list of frames. Error
 * cases compare FromText's message exactly, and file cases go through FromFile with a temporary
 * file.
 */
#include "engine/platform/ScriptedKeyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace pelra::platform {
namespace {

// HeldAt lists codes in ascending order, so expected lists are sorted by these values, not by the
// order a line names the keys.
constexpr int up = 200;
constexpr int down = 208;
constexpr int leftCtrl = 29;
constexpr int space = 57;
constexpr int grave = 41;

// On failure, falls back to the empty timeline, which holds nothing at any frame.
ScriptedKeyboard Parse(std::string_view text) {
    std::string error;
    std::optional<ScriptedKeyboard> keyboard = ScriptedKeyboard::FromText(text, error);
    if (!keyboard) {
        ADD_FAILURE() << error;
        keyboard = ScriptedKeyboard::FromText("", error);  // keeps the test running
    }
    return std::move(*keyboard);
}

// The codes held at frame, checking each holds the DirectInput "down" value.
std::vector<int> HeldAt(ScriptedKeyboard& keyboard, int frame) {
    keyboard.SetFrame(frame);
    KeyState keys;
    keys.fill(0xFF);  // a stale snapshot must be overwritten, not merged
    EXPECT_EQ(keyboard.Read(keys), KeyReadResult::Ok);
    std::vector<int> held;
    // Scanning every code yields a sorted list, and any byte the 0xFF fill left untouched shows as
    // held and fails the 0x80 check.
    for (int code = 0; code < static_cast<int>(keys.size()); ++code) {
        if (keys[code] != 0) {
            EXPECT_EQ(keys[code], 0x80) << "code " << code;
            held.push_back(code);
        }
    }
    return held;
}

struct FrameCase {
    int frame;
    std::vector<int> held;
};

// Frames are set in list order, so a list may step backwards.
void ExpectTimeline(ScriptedKeyboard& keyboard, const std::vector<FrameCase>& cases) {
    for (const FrameCase& c : cases) {
        EXPECT_EQ(HeldAt(keyboard, c.frame), c.held) << "frame " << c.frame;
    }
}

TEST(ScriptedKeyboardTest, HoldsEachLinesKeysUntilTheNextLine) {
    ScriptedKeyboard keyboard = Parse(
        "# a short drive\n"
        "5 Up LeftCtrl\n"
        "\n"
        "8 Down   # let go of Ctrl\n"
        "10\n"
        "12 grave Space\n");
    ExpectTimeline(keyboard, {
        {1, {}}, {4, {}}, {5, {leftCtrl, up}}, {7, {leftCtrl, up}}, {8, {down}},
        {9, {down}}, {10, {}}, {11, {}}, {12, {grave, space}}, {INT_MAX, {grave, space}},
        {6, {leftCtrl, up}},  // looking back works too
    });
}

TEST(ScriptedKeyboardTest, NothingIsHeldBeforeTheFirstFrameIsSet) {
    ScriptedKeyboard keyboard = Parse("1 Up");
    KeyState keys;
    keys.fill(0xFF);
    EXPECT_TRUE(keyboard.Acquire());
    EXPECT_EQ(keyboard.Read(keys), KeyReadResult::Ok);
    EXPECT_EQ(keys, KeyState{});
}

TEST(ScriptedKeyboardTest, AcceptsVariedLayout) {
    ScriptedKeyboard keyboard = Parse(
        "   \t\r\n"
        "\t2\tUp\r\n"
        "3 57 Up Up#comment right after a key\r\n"
        "#4 Down\n"
        "2147483647 Down");
    ExpectTimeline(keyboard, {
        {1, {}}, {2, {up}}, {3, {space, up}}, {4, {space, up}}, {INT_MAX, {down}},
    });
}

TEST(ScriptedKeyboardTest, EmptyTimelineHoldsNothing) {
    for (const char* text : {"", "\n\n", "# only a comment\n"}) {
        ScriptedKeyboard keyboard = Parse(text);
        EXPECT_TRUE(HeldAt(keyboard, 1).empty()) << '"' << text << '"';
    }
}

struct ErrorCase {
    std::string text;
    std::string error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.error;
}

class ScriptedKeyboardErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// The message names the 1-based text line, counting blank and comment lines.
TEST_P(ScriptedKeyboardErrorTest, ReportsTheLineAndProblem) {
    std::string error;
    EXPECT_FALSE(ScriptedKeyboard::FromText(GetParam().text, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Timelines, ScriptedKeyboardErrorTest, ::testing::Values(
    ErrorCase{"1 Up\n2 Foo\n", "line 2: unknown key 'Foo'"},
    ErrorCase{"1 Up\n2 256", "line 2: unknown key '256'"},
    ErrorCase{"1 Up\n# note\n\n3 Down\n3 Space\n", "line 5: frame numbers must increase"},
    ErrorCase{"5 Up\n4 Down", "line 2: frame numbers must increase"},
    ErrorCase{"0 Up", "line 1: frame numbers start at 1"},
    ErrorCase{"\nUp 5", "line 2: 'Up' is not a frame number"},
    ErrorCase{"-3 Up", "line 1: '-3' is not a frame number"},
    ErrorCase{"+3 Up", "line 1: '+3' is not a frame number"},
    ErrorCase{"5x Up", "line 1: '5x' is not a frame number"},
    ErrorCase{"2147483648 Up",
              "line 1: frame number '2147483648' is too large (at most 2147483647)"},
    ErrorCase{"1 Up\n99999999999999999999999",
              "line 2: frame number '99999999999999999999999' is too large (at most "
              "2147483647)"},
    ErrorCase{"1 " + std::string(100000, 'Q'),
              "line 1: unknown key '" + std::string(40, 'Q') + "...'"},
    ErrorCase{"1 pad:z", "line 1: unknown controller button 'pad:z'"},
    ErrorCase{"1 pad:leftx=2", "line 1: bad controller axis 'pad:leftx=2' (leftx, lefty, rightx, righty: -1 to 1; "
                               "lefttrigger, righttrigger: 0 to 1)"},
    ErrorCase{"1 pad:lefttrigger=-0.5", "line 1: bad controller axis 'pad:lefttrigger=-0.5' (leftx, lefty, rightx, "
                                        "righty: -1 to 1; lefttrigger, righttrigger: 0 to 1)"},
    ErrorCase{"1 pad:lefty=", "line 1: bad controller axis 'pad:lefty=' (leftx, lefty, rightx, righty: -1 to 1; "
                              "lefttrigger, righttrigger: 0 to 1)"},
    ErrorCase{"1 pad:up=1", "line 1: bad controller axis 'pad:up=1' (leftx, lefty, rightx, righty: -1 to 1; "
                            "lefttrigger, righttrigger: 0 to 1)"}));

// A timeline plays a controller beside the keys: its buttons and sticks from
// each line on, plugged in from the first frame, pulled out by "unplugged".
TEST(ScriptedPadTest, HoldsEachLinesButtonsAndSticksUntilTheNextLine) {
    ScriptedKeyboard keyboard = Parse("3 Up pad:a pad:leftx=-0.75\n5 pad:dpup\n7 pad:unplugged\n9\n");
    ASSERT_TRUE(keyboard.UsesPad());
    keyboard.SetFrame(1);
    EXPECT_TRUE(keyboard.Pad().connected);
    EXPECT_TRUE(keyboard.Pad().buttons.none());
    keyboard.SetFrame(4);
    EXPECT_TRUE(keyboard.Pad().Held(PadButton::A));
    EXPECT_FLOAT_EQ(keyboard.Pad().Axis(PadAxis::LeftX), -0.75f);
    EXPECT_EQ(HeldAt(keyboard, 4), std::vector<int>{up});
    keyboard.SetFrame(5);
    EXPECT_FALSE(keyboard.Pad().Held(PadButton::A));
    EXPECT_TRUE(keyboard.Pad().Held(PadButton::DpadUp));
    EXPECT_FLOAT_EQ(keyboard.Pad().Axis(PadAxis::LeftX), 0.0f);
    keyboard.SetFrame(8);
    EXPECT_FALSE(keyboard.Pad().connected);
    keyboard.SetFrame(9);
    EXPECT_TRUE(keyboard.Pad().connected);
    EXPECT_TRUE(keyboard.Pad().buttons.none());
}

TEST(ScriptedPadTest, ATimelineOfKeysAlonePlaysNoController) {
    ScriptedKeyboard keyboard = Parse("3 Up\n6\n");
    EXPECT_FALSE(keyboard.UsesPad());
    keyboard.SetFrame(4);
    EXPECT_FALSE(keyboard.Pad().connected);
}

TEST(PadNamesTest, AreSdlsNames) {
    // Every button index survives a trip through its name; lookup is case-sensitive, so 'A' gives
    // -1.
    for (std::size_t k = 0; k < padButtonCount; ++k) {
        EXPECT_EQ(PadButtonFromName(PadButtonName(static_cast<PadButton>(k))), static_cast<int>(k));
    }
    EXPECT_EQ(PadButtonFromName("start"), static_cast<int>(PadButton::Start));
    EXPECT_EQ(PadAxisFromName("righttrigger"), static_cast<int>(PadAxis::RightTrigger));
    EXPECT_EQ(PadButtonFromName("A"), -1);
}

std::string WriteTempFile(const std::string& name, const std::string& text) {
    // The pid keeps test runs from separate build trees apart.
    const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
    // The temporary stream is closed, flushing the text, before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(ScriptedKeyboardFileTest, ReadsATimelineFile) {
    const std::string path = WriteTempFile("pelra_keys_ok.txt", "3 Up\n6\n");
    std::string error;
    std::optional<ScriptedKeyboard> keyboard = ScriptedKeyboard::FromFile(path, error);
    // Removed before any assertion so a failing check leaves no file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(keyboard) << error;
    ExpectTimeline(*keyboard, {{2, {}}, {3, {up}}, {6, {}}});
}

TEST(ScriptedKeyboardFileTest, ReportsErrorsInTheFile) {
    const std::string path = WriteTempFile("pelra_keys_bad.txt", "3 Up\n2 Down\n");
    std::string error;
    EXPECT_FALSE(ScriptedKeyboard::FromFile(path, error));
    std::remove(path.c_str());
    EXPECT_EQ(error, "line 2: frame numbers must increase");
}

TEST(ScriptedKeyboardFileTest, ReportsAFileThatCannotBeOpened) {
    // A missing directory and the temp directory itself, which is a folder, give the same message
    // quoting the path.
    for (const std::string& path : {std::string("/nonexistent/pelra/keys.txt"),
                                   ::testing::TempDir()}) {
        std::string error;
        EXPECT_FALSE(ScriptedKeyboard::FromFile(path, error));
        EXPECT_EQ(error, "cannot open key file '" + path + "'");
    }
}

}  // namespace
}  // namespace pelra::platform
