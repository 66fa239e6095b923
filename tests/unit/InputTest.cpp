/*
 * Tests the input layer through a fixture that runs frames with a set of held keys and a frame
 * length in milliseconds. Pressed fires on a fresh press, then again after a repeat delay that
 * shortens with game speed and with the number of actions sharing the key. A press is used up by
 * its first Pressed query, while Down only reads the current key snapshot. The last tests check
 * how failed reads, a lost keyboard and a keyboard that cannot be acquired end up in the engine
 * state and error dialogs.
 */
#include "engine/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "GameTestSupport.h"

namespace pelra {
namespace {

constexpr int keyUp = 200;
constexpr int keyReturn = 28;
constexpr int keyEscape = 1;

// One held-key scenario: the action queried, the key held, the frame length, the game speed, and
// the frames on which Pressed must be true.
struct RepeatCase {
    const char* name;
    std::int16_t action;
    int key;
    std::int32_t frameMs;
    float gameSpeed;
    std::vector<int> firingFrames;  // within 15 frames of holding the key
};

class AutoRepeatTest : public test::GameFixture, public testing::WithParamInterface<RepeatCase> {};

TEST_P(AutoRepeatTest, HeldKeyFiresAtOnceThenAfterTheRepeatDelay) {
    const RepeatCase& c = GetParam();
    TheGame().SetGameState(STATE_LOAD_MENU);  // a state without work of its own
    engine.gameSpeed = c.gameSpeed;
    std::vector<int> firing;
    // The same key is held for all 15 frames; the frames on which Pressed is true are gathered and
    // compared as a whole list.
    for (int frame = 1; frame <= 15; ++frame) {
        Frame({c.key}, c.frameMs);
        if (TheInput().Pressed(c.action)) firing.push_back(frame);
    }
    EXPECT_EQ(firing, c.firingFrames);
}

// Worked gaps: at speed 2 the timer gains 1.0 a frame, so 3.5 takes four frames (1, 5, 9, 13).
// Three actions give 1.5 a frame, so three frames (1, 4, 7, 10, 13). Action 500 has no key, so
// nothing fires.
INSTANTIATE_TEST_SUITE_P(
    Keys, AutoRepeatTest,
    testing::Values(
        // 3.5 units at 0.5 a frame: seven frames between presses.
        RepeatCase{"upAtSpeedOne", ACTION_FORWARD, keyUp, 50, 1.0f, {1, 8, 15}},
        RepeatCase{"upAtSpeedTwo", ACTION_FORWARD, keyUp, 50, 2.0f, {1, 5, 9, 13}},
        // Return serves two actions, so its timer runs twice as fast.
        RepeatCase{"returnIsSharedByTwoActions", ACTION_CONFIRM, keyReturn, 50, 1.0f, {1, 5, 9, 13}},
        // Escape serves three.
        RepeatCase{"escapeIsSharedByThreeActions", ACTION_CANCEL, keyEscape, 50, 1.0f, {1, 4, 7, 10, 13}},
        RepeatCase{"unmappedActionNeverFires", 500, keyUp, 50, 1.0f, {}}),
    [](const testing::TestParamInfo<RepeatCase>& info) { return info.param.name; });

class InputTest : public test::GameFixture {
protected:
    InputTest() { TheGame().SetGameState(STATE_LOAD_MENU); }
};

// One frame with nothing held resets the key, so the second tap fires at once instead of waiting
// out the repeat delay.
TEST_F(InputTest, TappingTwiceFiresTwice) {
    Frame({keyUp}, 50);
    EXPECT_TRUE(TheInput().Pressed(ACTION_FORWARD));
    Frame({}, 50);
    EXPECT_FALSE(TheInput().Pressed(ACTION_FORWARD));
    Frame({keyUp}, 50);
    EXPECT_TRUE(TheInput().Pressed(ACTION_FORWARD));
}

// Return serves both CONFIRM and USE: CONFIRM's query uses up the press, so USE's Pressed sees
// nothing, yet Down still reports the key held.
TEST_F(InputTest, APressIsConsumedByTheFirstQuery) {
    Frame({keyReturn});
    EXPECT_TRUE(TheInput().Pressed(ACTION_CONFIRM));
    EXPECT_FALSE(TheInput().Pressed(ACTION_USE));  // same key
    EXPECT_TRUE(TheInput().Down(ACTION_USE));
}

// Down answers false for an unmapped action and uses nothing up, so Pressed still fires after it.
TEST_F(InputTest, DownFollowsTheSnapshotWithoutSideEffects) {
    Frame({keyUp});
    EXPECT_TRUE(TheInput().Down(ACTION_FORWARD));
    EXPECT_FALSE(TheInput().Down(ACTION_BACK));
    EXPECT_FALSE(TheInput().Down(500));
    EXPECT_TRUE(TheInput().Pressed(ACTION_FORWARD));
}

// A Failed read leaves the previous frame's snapshot in place, with up still held, and the engine
// stays running.
TEST_F(InputTest, FailedReadKeepsThePreviousSnapshotWithoutReport) {
    Frame({keyUp});
    keyboard.result = platform::KeyReadResult::Failed;
    Frame({});
    EXPECT_TRUE(TheInput().Down(ACTION_FORWARD));
    EXPECT_EQ(engine.state, Engine::stateRunning);
}

// The first Lost read is recovered because the keyboard can still be acquired; once it cannot, the
// engine moves to its error state and shows a title and message joined by '|'.
TEST_F(InputTest, LostKeyboardThatCannotBeRegainedIsReported) {
    keyboard.result = platform::KeyReadResult::Lost;
    Frame({});
    EXPECT_EQ(engine.state, Engine::stateRunning);  // regained
    keyboard.acquirable = false;
    Frame({});
    EXPECT_EQ(engine.state, Engine::stateError);
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_CONTROL: Keyboard has been lost!");
}

// The engine is built by hand so that game initialisation itself meets the unacquirable keyboard;
// exactly one dialog is expected.
TEST(InputInitTest, KeyboardThatCannotBeAcquiredIsReported) {
    test::ManualClock clock;
    test::RecordingDialogs dialogs;
    test::FakeKeyboard keyboard;
    keyboard.acquirable = false;
    Engine engine(clock, dialogs);
    engine.keyboard = &keyboard;
    engine.game->Init();
    EXPECT_EQ(engine.state, Engine::stateError);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"QB Engine Error|QB_CONTROL: Unable to initialize Direct Input!"});
}

}  // namespace
}  // namespace pelra
