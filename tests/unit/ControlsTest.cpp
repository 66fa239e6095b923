// The player's comforts around the keyboard: a game controller pressing the
// keys of its actions, own key bindings, Alt+Return for the window, and
// camera-relative steering.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "RoomTestSupport.h"
#include "actors/Hero.h"
#include "engine/platform/KeyCodes.h"
#include "engine/platform/Window.h"
#include "world/MathService.h"

namespace pelra {
namespace {

using platform::PadAxis;
using platform::PadButton;
using platform::PadState;

// Key codes as Input uses them; TheInput().keys is indexed by these values.
constexpr int keyUp = 200;
constexpr int keyDown = 208;
constexpr int keyLeft = 203;
constexpr int keyReturn = 28;
constexpr int keyLeftAlt = 56;
constexpr int keyW = 17;
constexpr int keyLeftCtrl = 29;

// Read hands back whatever state the test has set; Plug resets every button and axis and marks the
// pad connected.
class FakeGamePad : public platform::GamePad {
public:
    PadState Read() override { return state; }
    void Plug() {
        state = PadState{};
        state.connected = true;
    }
    void Hold(PadButton button) { state.buttons.set(static_cast<std::size_t>(button)); }
    void Push(PadAxis axis, float value) { state.axes[static_cast<std::size_t>(axis)] = value; }

    PadState state;
};

// Does nothing except count fullscreen toggles, and reports a fixed 800 × 600 drawable area.
class FakeWindow : public platform::Window {
public:
    bool Active() const override { return true; }
    platform::WindowMessage NextMessage() override { return platform::WindowMessage::None; }
    void WaitMessage() override {}
    void ClearBuffers() override {}
    void SwapBuffers() override {}
    void ShowCursor(bool) override {}
    int DrawableWidth() const override { return 800; }
    int DrawableHeight() const override { return 600; }
    void ToggleFullscreen() override { ++toggles; }

    int toggles = 0;
};

// The pad member is constructed before this body runs, so the pointer handed to input stays valid
// for the whole test.
class ControllerTest : public test::GameFixture {
protected:
    ControllerTest() {
        TheGame().SetGameState(STATE_LOAD_MENU);  // a state without work of its own
        TheInput().pad = &pad;
        pad.Plug();
    }
    FakeGamePad pad;
};

struct PadCase {
    const char* name;
    PadButton button;  // held when axis is not pushed
    PadAxis axis;
    float axisValue;  // 0: the button is held instead
    std::vector<std::int16_t> down;  // the actions it holds, of those below
};

class PadMappingTest : public ControllerTest, public testing::WithParamInterface<PadCase> {};

// Only these ten actions are checked, and always in this order, so each case's down list must
// follow the same order.
TEST_P(PadMappingTest, HoldsTheActionsItStandsFor) {
    const PadCase& c = GetParam();
    if (c.axisValue == 0.0f) {
        pad.Hold(c.button);
    } else {
        pad.Push(c.axis, c.axisValue);
    }
    Frame();
    std::vector<std::int16_t> down;
    for (const std::int16_t action : {ACTION_FORWARD, ACTION_BACK, ACTION_TURN_LEFT, ACTION_TURN_RIGHT, ACTION_ATTACK,
                                      ACTION_COMBAT_MODE, ACTION_USE, ACTION_INVENTORY, ACTION_CONFIRM, ACTION_CANCEL}) {
        if (TheInput().Down(action)) down.push_back(action);
    }
    EXPECT_EQ(down, c.down);
}

// A stick pushed 0.6 or 0.8 counts, while −0.4 does not; on the left stick negative Y steers
// forward. The right trigger at 0.7 attacks, and the left trigger and right stick hold nothing.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PadMappingTest,
    testing::Values(
        PadCase{"dpadUp", PadButton::DpadUp, PadAxis::LeftX, 0.0f, {ACTION_FORWARD}},
        PadCase{"dpadLeft", PadButton::DpadLeft, PadAxis::LeftX, 0.0f, {ACTION_TURN_LEFT}},
        PadCase{"stickUp", PadButton::A, PadAxis::LeftY, -1.0f, {ACTION_FORWARD}},
        PadCase{"stickDown", PadButton::A, PadAxis::LeftY, 0.6f, {ACTION_BACK}},
        PadCase{"stickRight", PadButton::A, PadAxis::LeftX, 0.8f, {ACTION_TURN_RIGHT}},
        PadCase{"stickBarelyPushed", PadButton::A, PadAxis::LeftX, -0.4f, {}},
        PadCase{"rightStickIsNotSteering", PadButton::A, PadAxis::RightY, -1.0f, {}},
        // Use and confirm share Return.
        PadCase{"a", PadButton::A, PadAxis::LeftX, 0.0f, {ACTION_USE, ACTION_CONFIRM}},
        PadCase{"b", PadButton::B, PadAxis::LeftX, 0.0f, {ACTION_CANCEL}},
        PadCase{"start", PadButton::Start, PadAxis::LeftX, 0.0f, {ACTION_CANCEL}},
        PadCase{"x", PadButton::X, PadAxis::LeftX, 0.0f, {ACTION_COMBAT_MODE}},
        PadCase{"y", PadButton::Y, PadAxis::LeftX, 0.0f, {ACTION_INVENTORY}},
        PadCase{"rightShoulder", PadButton::RightShoulder, PadAxis::LeftX, 0.0f, {ACTION_ATTACK}},
        PadCase{"rightTrigger", PadButton::A, PadAxis::RightTrigger, 0.7f, {ACTION_ATTACK}},
        PadCase{"leftTriggerIsFree", PadButton::A, PadAxis::LeftTrigger, 1.0f, {}}),
    [](const testing::TestParamInfo<PadCase>& info) { return info.param.name; });

// Pressed is true on the first frame the button is held and false on the next while it stays held.
TEST_F(ControllerTest, AButtonPressFiresOnceLikeItsKey) {
    pad.Hold(PadButton::A);
    Frame({}, 10);
    EXPECT_TRUE(TheInput().Pressed(ACTION_CONFIRM));
    Frame({}, 10);
    EXPECT_FALSE(TheInput().Pressed(ACTION_CONFIRM)) << "held, it waits for the repeat";
}

// Replacing the state with a default one reports the pad as not connected; everything it held must
// be released, and the console's last two lines record the connect and disconnect.
TEST_F(ControllerTest, PullingItOutLetsGoOfWhatItHeld) {
    pad.Hold(PadButton::DpadUp);
    pad.Push(PadAxis::RightTrigger, 1.0f);
    Frame();
    ASSERT_TRUE(TheInput().Down(ACTION_FORWARD));
    pad.state = PadState{};
    Frame();
    EXPECT_FALSE(TheInput().Down(ACTION_FORWARD));
    EXPECT_FALSE(TheInput().Down(ACTION_ATTACK));
    const auto& lines = engine.renderer->layer2D->console->lines;
    EXPECT_EQ(lines[lines.size() - 2].text, "Game controller connected");
    EXPECT_EQ(lines.back().text, "Game controller disconnected");
}

// The pad's forward and the keyboard's Left Ctrl attack are both held in the same frame.
TEST_F(ControllerTest, KeyboardAndControllerHoldTogether) {
    pad.Hold(PadButton::DpadUp);
    Frame({keyLeftCtrl});
    EXPECT_TRUE(TheInput().Down(ACTION_FORWARD));
    EXPECT_TRUE(TheInput().Down(ACTION_ATTACK));
}

// After forward is rebound to W, the pad's up presses keys[keyW] and leaves keyUp untouched, so
// the pad presses whatever key its action is bound to.
TEST_F(ControllerTest, ControllerFollowsARebinding) {
    std::string problem;
    ASSERT_TRUE(TheInput().Bind("forward W", problem));
    pad.Hold(PadButton::DpadUp);
    Frame();
    EXPECT_TRUE(TheInput().Down(ACTION_FORWARD));
    EXPECT_NE(TheInput().keys[keyW], 0);
    EXPECT_EQ(TheInput().keys[keyUp], 0);
}

struct BindingCase {
    const char* name;
    const char* line;
    std::int16_t action;
    int key;  // -1: refused
    const char* problem;
};

class KeyBindingTest : public test::GameFixture, public testing::WithParamInterface<BindingCase> {};

// before is taken first so that a refused line can be shown to leave the action's key unchanged; a
// successful bind must leave problem empty.
TEST_P(KeyBindingTest, BindsOrSaysWhyNot) {
    const BindingCase& c = GetParam();
    Input& input = TheInput();
    const int before = input.KeyOf(c.action);
    std::string problem;
    EXPECT_EQ(input.Bind(c.line, problem), c.key >= 0);
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(input.KeyOf(c.action), c.key >= 0 ? c.key : before);
}

// Action names ignore case and surrounding spaces and tabs; key names may contain a space, and
// Left Alt is also accepted written as LeftAlt.
INSTANTIATE_TEST_SUITE_P(
    Lines, KeyBindingTest,
    testing::Values(BindingCase{"letter", "forward W", ACTION_FORWARD, keyW, ""},
                    BindingCase{"nameWithASpace", "attack Left Ctrl", ACTION_ATTACK, keyLeftCtrl, ""},
                    BindingCase{"anyCaseAndSpaces", "  Turn_Left\t  a ", ACTION_TURN_LEFT, 30, ""},
                    BindingCase{"timelineSpelling", "use LeftAlt", ACTION_USE, keyLeftAlt, ""},
                    BindingCase{"unknownAction", "jump Space", ACTION_FORWARD, -1, "unknown action 'jump'"},
                    BindingCase{"spareEscapeHasNoName", "escape_2 Q", ACTION_ESCAPE_2, -1,
                                "unknown action 'escape_2'"},
                    BindingCase{"unknownKey", "use Hyper Key", ACTION_USE, -1, "unknown key 'Hyper Key'"},
                    BindingCase{"codeZeroIsNoKey", "use 000", ACTION_USE, -1, "unknown key '000'"},
                    BindingCase{"noKey", "use", ACTION_USE, -1, "no key for 'use'"}),
    [](const testing::TestParamInfo<BindingCase>& info) { return info.param.name; });

// ACTION_ESCAPE_2 is left out because it has no name to read back.
TEST(ActionNamesTest, EveryNameReadsBackAsItsAction) {
    for (const std::int16_t action : {ACTION_FORWARD, ACTION_BACK, ACTION_TURN_LEFT, ACTION_TURN_RIGHT, ACTION_ATTACK,
                                      ACTION_COMBAT_MODE, ACTION_USE, ACTION_INVENTORY, ACTION_CONFIRM, ACTION_CANCEL,
                                      ACTION_CONSOLE, ACTION_WIREFRAME, ACTION_FLAT_SHADE, ACTION_SKYBOX,
                                      ACTION_ANTI_ALIASING, ACTION_GAME_SPEED, ACTION_MULTITEXTURING, ACTION_QUICK_LOAD,
                                      ACTION_DISPLAY_LISTS, ACTION_DESIGNER_VIEW}) {
        EXPECT_EQ(Input::ActionFromName(Input::ActionName(action)), action) << action;
    }
}

class ControlConfigTest : public test::GameFixture {
protected:
    // Returns a copy of the configuration notes collected while reading.
    std::vector<std::string> Notes() const { return engine.configNotes; }
    test::TempFolder folder;
};

// A new section header ends the bindings, so the display values after it are still read. Each
// refused binding adds one note, and back keeps its default keyDown.
TEST_F(ControlConfigTest, BindingsEndAtTheNextSectionAndRefusedLinesKeepTheDefault) {
    folder.Write("pelra.ini",
                 "[KEY_BINDINGS]\nforward W\njump Space\nback Nowhere\n[DISPLAY_SETTINGS]\n640\n480\n32\nFALSE\n"
                 "[CONTROL_SCHEME]\nCAMERA\n");
    engine.ReadConfig();
    EXPECT_EQ(TheInput().KeyOf(ACTION_FORWARD), keyW);
    EXPECT_EQ(TheInput().KeyOf(ACTION_BACK), keyDown);
    EXPECT_EQ(engine.displayWidth, 640) << "the keyword after the bindings is still read";
    EXPECT_EQ(TheInput().controlScheme, CONTROL_CAMERA);
    EXPECT_EQ(Notes(), (std::vector<std::string>{
                           "Configuration: key binding 'jump Space': unknown action 'jump', the default key stays!",
                           "Configuration: key binding 'back Nowhere': unknown key 'Nowhere', the default key stays!"}));
}

// The empty line ends the section, so "turn_left A" is ignored and keeps keyLeft. A second header
// ending in a carriage return starts bindings again, and its last line is read though it has no
// line break.
TEST_F(ControlConfigTest, AnEmptyLineEndsTheBindingsAndALastLineNeedsNoBreak) {
    folder.Write("pelra.ini", "[KEY_BINDINGS]\nuse E\n\nturn_left A\n[KEY_BINDINGS]\r\ncombat C");
    engine.ReadConfig();
    EXPECT_EQ(TheInput().KeyOf(ACTION_USE), 18);
    EXPECT_EQ(TheInput().KeyOf(ACTION_TURN_LEFT), keyLeft) << "after the empty line, outside the section";
    EXPECT_EQ(TheInput().KeyOf(ACTION_COMBAT_MODE), 46);
    EXPECT_TRUE(Notes().empty());
}

// Any value other than TANK or CAMERA leaves tank controls and adds one note.
TEST_F(ControlConfigTest, AnUnknownSchemeKeepsTheTankControls) {
    folder.Write("pelra.ini", "[CONTROL_SCHEME]\nSIDEWAYS\n");
    engine.ReadConfig();
    EXPECT_EQ(TheInput().controlScheme, CONTROL_TANK);
    EXPECT_EQ(Notes(), std::vector<std::string>{
                           "Configuration: control scheme 'SIDEWAYS' is not TANK or CAMERA, TANK is used!"});
}

class AltReturnTest : public test::GameFixture {
protected:
    AltReturnTest() {
        TheGame().SetGameState(STATE_LOAD_MENU);
        engine.window = &window;
    }
    FakeWindow window;
};

// Holding Alt and Return over two frames toggles once, and Return is not passed on as confirm.
// Return still held after Alt is released stays the window's until every key is let go. Only a
// fresh Return alone confirms again, without another toggle.
TEST_F(AltReturnTest, SwitchesTheWindowOncePerPressAndHidesItsReturn) {
    Frame({keyLeftAlt, keyReturn});
    Frame({keyLeftAlt, keyReturn});
    EXPECT_EQ(window.toggles, 1);
    EXPECT_FALSE(TheInput().Down(ACTION_CONFIRM));
    // Alt let go first: the Return still held is the window's.
    Frame({keyReturn});
    EXPECT_FALSE(TheInput().Pressed(ACTION_CONFIRM));
    Frame({});
    Frame({keyLeftAlt, keyReturn});
    EXPECT_EQ(window.toggles, 2);
    Frame({});
    Frame({keyReturn});
    EXPECT_TRUE(TheInput().Pressed(ACTION_CONFIRM)) << "Return alone is the game's again";
    EXPECT_EQ(window.toggles, 2);
}

// The hero steered by the way pushed on screen.
class CameraSteeringTest : public test::PlayFixture {
protected:
    // Switches to camera-relative steering, where the hero's heading comes from the keys and the
    // camera's yaw.
    CameraSteeringTest() : PlayFixture({}) { TheInput().controlScheme = CONTROL_CAMERA; }
    float Heading() const { return hero->rotation.y; }
    // Frames of one time unit with exactly these keys held.
    void FramesHolding(const std::vector<int>& keys, int count) {
        for (int frame = 0; frame < count; ++frame) {
            keyboard.held.fill(0);
            for (const int key : keys) keyboard.held[static_cast<std::size_t>(key)] = platform::keyHeldValue;
            clock.now += 100;
            engine.Frame();
        }
    }
};

struct SteeringCase {
    const char* name;
    float cameraYaw;
    std::vector<int> keys;
    float heading;
};

class CameraSteeringDirectionTest : public CameraSteeringTest, public testing::WithParamInterface<SteeringCase> {};

// Twelve time units are enough for the hero to finish turning toward the direction pushed.
TEST_P(CameraSteeringDirectionTest, TurnsToTheWayPushedAsTheCameraSees) {
    const SteeringCase& c = GetParam();
    TheRoom().camera.rotation.y = c.cameraYaw;
    FramesHolding(c.keys, 12);
    EXPECT_NEAR(MathService::AngleDiff(Heading(), c.heading), 0.0f, 0.01f) << Heading();
}

// With the camera at yaw 90, up gives heading 90 and down 270; at yaw 0, left gives 90, the other
// side key 270, and up plus left 45.
INSTANTIATE_TEST_SUITE_P(
    Directions, CameraSteeringDirectionTest,
    testing::Values(SteeringCase{"upAwayFromTheCamera", 90.0f, {keyUp}, 90.0f},
                    SteeringCase{"downTowardIt", 90.0f, {keyDown}, 270.0f},
                    SteeringCase{"leftTurnsLeft", 0.0f, {keyLeft}, 90.0f},
                    SteeringCase{"rightTurnsRight", 0.0f, {205}, 270.0f},
                    SteeringCase{"diagonal", 0.0f, {keyUp, keyLeft}, 45.0f}),
    [](const testing::TestParamInfo<SteeringCase>& info) { return info.param.name; });

TEST_F(CameraSteeringTest, TurnsInPlaceBeforeWalkingAtTheTurnRate) {
    // At a turn rate of 30 degrees per time unit, turning 180 degrees takes 6 units: one here and
    // eight below cover it.
    TheRoom().camera.rotation.y = 180.0f;  // up means +z; the hero faces -z
    Frame({keyUp}, 100);
    EXPECT_FLOAT_EQ(MathService::AngleDiff(Heading(), 0.0f), 30.0f) << "one time unit of turning";
    EXPECT_EQ(hero->unitState, HERO_STANDING);
    FramesHolding({keyUp}, 8);
    EXPECT_EQ(Heading(), 180.0f);
    FramesHolding({keyUp}, 10);
    EXPECT_GT(hero->position.z, 0.5f) << "it walks the way pushed";
}

// Heading 0 moves the hero toward −z, which is why z must fall after the cut. Once the keys
// change, up plus left is read against the new yaw of 180, giving 225.
TEST_F(CameraSteeringTest, ACameraCutKeepsTheWayWhileTheDirectionIsHeld) {
    TheRoom().camera.rotation.y = 0.0f;
    FramesHolding({keyUp}, 10);
    const float z = hero->position.z;
    TheRoom().camera.rotation.y = 180.0f;  // the cut: the next camera looks the other way
    FramesHolding({keyUp}, 10);
    EXPECT_EQ(Heading(), 0.0f);
    EXPECT_LT(hero->position.z, z - 1.0f) << "still walking on, not back";
    // Changed directions are read against the new camera.
    FramesHolding({keyUp, keyLeft}, 10);
    EXPECT_EQ(Heading(), 225.0f);
}

// Under the tank scheme the camera yaw is ignored: left turns the hero 30 degrees in one time
// unit, and up puts it into HERO_STARTING.
TEST_F(CameraSteeringTest, TheTankSchemeTurnsWithTheSideKeys) {
    TheInput().controlScheme = CONTROL_TANK;
    TheRoom().camera.rotation.y = 180.0f;
    Frame({keyLeft}, 100);
    EXPECT_EQ(Heading(), 30.0f);
    Frame({keyUp}, 100);
    EXPECT_EQ(hero->unitState, HERO_STARTING);
}

}  // namespace
}  // namespace pelra
