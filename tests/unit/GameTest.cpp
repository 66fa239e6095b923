/*
 * Tests for the game's variables, unit memory and state machine, run frame by frame through the
 * fixture's hand-set clock and fake keyboard. ApplyConditionSet writes a 16-bit variable and
 * TestCondition compares one by type. The Remember calls keep a unit's first values until
 * StoreUnit or NewGame replaces them. State tests call SetGameState, step Frame with held keys and
 * read state, frame counters, timers, console lines and error dialogs. Room fixtures write room
 * files with WriteRoom, then check loading, where the hero is placed at the start marker, and the
 * death message.
 */
#include "engine/Game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "GameTestSupport.h"
#include "RoomTestSupport.h"
#include "actors/Hero.h"
#include "graphics/Model.h"
#include "graphics/ModelEngine.h"
#include "world/EntityFactory.h"
#include "interface/Console.h"
#include "graphics/Renderer.h"
#include "interface/Layer2D.h"
#include "interface/MessageBox.h"
#include "world/FieldCell.h"
#include "world/Markers.h"

namespace pelra {
namespace {

constexpr int keyReturn = 28;
constexpr int keyEscape = 1;
constexpr int keyTab = 15;
constexpr int keyF9 = 67;

class GameTest : public test::GameFixture {
protected:
    // True when any console line's text matches exactly, wherever in the console it appears.
    bool Logged(const std::string& line) const {
        for (const ConsoleLine& logged : engine.renderer->layer2D->console->lines) {
            if (logged.text == line) return true;
        }
        return false;
    }
};

// stored is written to variable 7 with set type 0, then compared by TestCondition using type and
// value. expected is the result.
struct ConditionCase {
    std::int16_t stored;
    std::int16_t type;
    std::int16_t value;
    bool expected;
};

class ConditionTest : public test::GameFixture, public testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, ComparesTheVariable) {
    const ConditionCase& c = GetParam();
    // Set type 0 assigns, so the variable holds exactly c.stored before it is tested.
    TheGame().ApplyConditionSet(7, 0, c.stored);
    EXPECT_EQ(TheGame().TestCondition(7, c.type, c.value), c.expected);
    // A defined condition type raises no error, so the engine keeps running.
    EXPECT_EQ(engine.state, Engine::stateRunning);
}

// As the cases show, type 0 holds when stored equals value, 1 when stored is below it, 2 when
// stored is at or above it, and 3 when stored is at or below it. The last case shows the
// comparison is signed, since -3 ≤ -2 holds.
INSTANTIATE_TEST_SUITE_P(Types, ConditionTest,
                         testing::Values(ConditionCase{5, 0, 5, true}, ConditionCase{5, 0, 6, false},
                                         ConditionCase{5, 1, 6, true}, ConditionCase{5, 1, 5, false},
                                         ConditionCase{5, 2, 5, true}, ConditionCase{4, 2, 5, false},
                                         ConditionCase{5, 3, 5, true}, ConditionCase{6, 3, 5, false},
                                         ConditionCase{-3, 3, -2, true}));

struct ConditionSetCase {
    std::int16_t start;
    std::int16_t type;
    std::int16_t value;
    std::int16_t expected;
};

class ConditionSetTest : public test::GameFixture, public testing::WithParamInterface<ConditionSetCase> {};

// The start value is written to variables directly, so only the one set under test changes it.
TEST_P(ConditionSetTest, ChangesTheVariableWrappingIn16Bits) {
    const ConditionSetCase& c = GetParam();
    TheGame().variables[9] = c.start;
    TheGame().ApplyConditionSet(9, c.type, c.value);
    EXPECT_EQ(TheGame().Variable(9), c.expected);
}

// Type 0 assigns, 1 adds and 2 subtracts. 32765 + 5 = 32770 wraps to 32770 - 65536 = -32766, and
// -32768 - 1 wraps to 32767.
INSTANTIATE_TEST_SUITE_P(Types, ConditionSetTest,
                         testing::Values(ConditionSetCase{1, 0, 42, 42}, ConditionSetCase{1, 1, 2, 3},
                                         ConditionSetCase{1, 2, 2, -1}, ConditionSetCase{32765, 1, 5, -32766},
                                         ConditionSetCase{-32768, 2, 1, 32767}));

// Sets on variable 0 are dropped, so it reads 0 and condition (0, 0, 0) holds, with no error
// raised.
TEST_F(GameTest, VariableZeroStandsForNone) {
    TheGame().ApplyConditionSet(0, 0, 17);
    EXPECT_EQ(TheGame().Variable(0), 0);
    EXPECT_TRUE(TheGame().TestCondition(0, 0, 0));
    EXPECT_EQ(engine.state, Engine::stateRunning);
}

// Each bad call shows a "title|message" dialog. back() is checked right after each call because
// the next error replaces it. Condition type 4, set type 3, variable 200 and memory slot 100 are
// all out of range. Any one of them leaves the engine in its error state.
TEST_F(GameTest, UndefinedTypesAndOutOfRangeVariablesAreReported) {
    EXPECT_FALSE(TheGame().TestCondition(3, 4, 0));
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_GAME: Undefined condition type!");
    TheGame().ApplyConditionSet(3, 3, 1);
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_GAME: Undefined condition-set type!");
    TheGame().ApplyConditionSet(200, 0, 1);
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_GAME: Variable number (200) out of range!");
    // A negative variable number also makes the test fail.
    EXPECT_FALSE(TheGame().TestCondition(-1, 0, 1));
    TheGame().StoreUnit(100, 1, {}, {});
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_GAME: Memory slot (100) out of range!");
    EXPECT_EQ(engine.state, Engine::stateError);
}

// On the first call for a slot, each Remember call stores and returns the value it is given. Later
// calls return the stored value.
TEST_F(GameTest, UnitMemoryKeepsFirstValuesUntilStored) {
    const Vec3 first{1.0f, 2.0f, 3.0f};
    const Vec3 turned{0.0f, 90.0f, 0.0f};
    Game& game = TheGame();
    // First placement: the unit's own values are kept and stored.
    EXPECT_TRUE(Equal(game.RememberPosition(4, first), first));
    EXPECT_TRUE(Equal(game.RememberRotation(4, turned), turned));
    EXPECT_EQ(game.RememberHitPoints(4, 80), 80);
    // Next placement: the stored values win over the room's.
    EXPECT_TRUE(Equal(game.RememberPosition(4, Vec3{9.0f, 9.0f, 9.0f}), first));
    EXPECT_TRUE(Equal(game.RememberRotation(4, Vec3{}), turned));
    EXPECT_EQ(game.RememberHitPoints(4, 100), 80);
    // The second argument is the stored hit points, so the next read gives 0 rather than 100.
    game.StoreUnit(4, 0, Vec3{5.0f, 0.0f, 5.0f}, turned);
    EXPECT_EQ(game.RememberHitPoints(4, 100), 0);
    // NewGame clears unit memory, so the room's value of 100 is taken again.
    game.NewGame();
    EXPECT_EQ(game.RememberHitPoints(4, 100), 100);
}

// stateFrames counts the frames since the last state change, so two frames give 2. Two changes
// with no frame between them leave the later state at zero frames and zero timer. Each change is
// logged by its number.
TEST_F(GameTest, TwoStateChangesInOneFrameLeaveTheLaterWithZeroFrames) {
    TheGame().SetGameState(STATE_LOAD_MENU);
    Frame();
    Frame();
    EXPECT_EQ(TheGame().stateFrames, 2);
    TheGame().SetGameState(STATE_INVENTORY);
    TheGame().SetGameState(STATE_NEW_GAME);
    EXPECT_EQ(TheGame().gameState, STATE_NEW_GAME);
    EXPECT_EQ(TheGame().stateFrames, 0);
    EXPECT_EQ(TheGame().stateTimer, 0.0f);
    EXPECT_TRUE(Logged("Setting Game State: 1004"));
}

// State 7 is accepted by SetGameState. The error is raised only when the next frame runs that
// state.
TEST_F(GameTest, UndefinedStateIsReported) {
    TheGame().SetGameState(7);
    Frame();
    EXPECT_EQ(engine.state, Engine::stateError);
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_GAME: Undefined game state (7) !");
}

// Return is held on frames 1, 3, 5, 7 and 9 and released between them, yet the logo stays for all
// ten. The eleventh frame's Return opens the menu.
TEST_F(GameTest, LogoIgnoresReturnForTenFramesThenOpensTheMainMenu) {
    TheGame().SetGameState(STATE_LOGO);
    for (int frame = 1; frame <= 10; ++frame) {
        Frame(frame % 2 ? std::initializer_list<int>{keyReturn} : std::initializer_list<int>{});
    }
    EXPECT_EQ(TheGame().gameState, STATE_LOGO);
    Frame({keyReturn});
    EXPECT_EQ(TheGame().gameState, STATE_MAIN_MENU);
}

// At 1000 ms a frame the timer gains 10 a frame. After 96 frames it reaches 960, which resets it
// to 0. One more frame gives 10.
TEST_F(GameTest, MainMenuRestartsItsTimerAt960) {
    TheGame().SetGameState(STATE_MAIN_MENU);
    for (int frame = 0; frame < 96; ++frame) Frame({}, 1000);  // ten units a frame
    EXPECT_EQ(TheGame().stateTimer, 0.0f);
    Frame({}, 1000);
    EXPECT_EQ(TheGame().stateTimer, 10.0f);
}

// A room file with its start marker away from the origin, for the room
// change to load.
class RoomChangeTest : public test::RoomFixture {
protected:
    // Builds the room "intro/intro" holding only a start marker at startPosition. Its folder must
    // exist before WriteRoom writes the file.
    RoomChangeTest() {
        roomtool::RoomData data;
        data.header.name = "Test yard";
        Entity& start = *data.entities.emplace_back(CreateEntity(TYPUS_MARKER));
        start.name = "MARKER START";
        start.position = startPosition;
        std::filesystem::create_directories(folder.path / "data/world/room/intro");
        WriteRoom("intro/intro", data);
    }
    static constexpr Vec3 startPosition{2.0f, 0.0f, -3.0f};
};

TEST_F(RoomChangeTest, RoomLoadSwitchesToPlayInItsThirdFrame) {
    // Runs both play modes. Mode 0 ends in STATE_PLAY and mode 1 in STATE_PLAY_NO_INTERACTION.
    for (std::uint8_t mode : {0, 1}) {
        TheGame().SetPlayMode(mode);
        TheGame().GoToRoom("intro/intro", "MARKER START");
        EXPECT_EQ(TheGame().gameState, STATE_LOAD_ROOM);
        Frame();
        Frame();
        // After two frames the state is still loading, but the room and hero are already in place.
        EXPECT_EQ(TheGame().gameState, STATE_LOAD_ROOM);
        EXPECT_EQ(TheGame().currentRoomFile, "intro/intro");
        // Loaded in the state's first frame, with the hero at the marker.
        EXPECT_EQ(TheRoom().header.name, "Test yard");
        const Entity* hero = TheRoom().HeroEntity();
        ASSERT_NE(hero, nullptr);
        // Only x and z are compared with the marker.
        EXPECT_EQ(hero->position.x, startPosition.x);
        EXPECT_EQ(hero->position.z, startPosition.z);
        Frame();
        EXPECT_EQ(TheGame().gameState, mode == 0 ? STATE_PLAY : STATE_PLAY_NO_INTERACTION);
    }
    // The log names the file built from the room name, './data/world/room/intro/intro.rer'. The
    // whole log is printed if the check fails.
    EXPECT_NE(Log().find("Loading room './data/world/room/intro/intro.rer'\n"), std::string::npos) << Log();
}

// With control off, Tab does nothing. An empty frame comes before each key so every key is a fresh
// press. Escape then leaves the inventory, opens the quit question from play, and leaves that
// question again.
TEST_F(GameTest, PlayOpensInventoryAndQuitQuestionOnlyWithControl) {
    TheGame().SetGameState(STATE_PLAY);
    TheInput().SetControl(false);
    Frame({keyTab});
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
    TheInput().SetControl(true);
    Frame({});
    Frame({keyTab});
    EXPECT_EQ(TheGame().gameState, STATE_INVENTORY);
    Frame({});
    Frame({keyEscape});
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
    Frame({});
    Frame({keyEscape});
    EXPECT_EQ(TheGame().gameState, STATE_QUIT_QUESTION);
    Frame({});
    Frame({keyEscape});
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
}

// The notice ends on its tenth 100 ms frame. Leaving it resets playMode from 1 to 0 and turns
// control back on.
TEST_F(GameTest, SavingNoticeEndsAfterTenUnitsWithControlBack) {
    TheGame().SetPlayMode(1);
    TheInput().SetControl(false);
    TheGame().SetGameState(STATE_SAVING);
    for (int frame = 0; frame < 9; ++frame) Frame();
    EXPECT_EQ(TheGame().gameState, STATE_SAVING);
    Frame();
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
    EXPECT_EQ(TheGame().playMode, 0);
    EXPECT_TRUE(TheInput().ControlEnabled());
}

// Each F9 press steps the speed by 0.25, from 1.25 up to 3.00, then wraps to 0.25. The twelfth
// press lands back on 1.00. An empty frame between presses makes each a new press.
TEST_F(GameTest, GameSpeedCyclesThroughTwelveSteps) {
    TheGame().SetGameState(STATE_LOAD_MENU);
    std::vector<std::string> logged;
    for (int press = 1; press <= 12; ++press) {
        Frame({keyF9});
        logged.push_back(engine.renderer->layer2D->console->lines.back().text);
        Frame({});
    }
    EXPECT_EQ(logged[0], "Game speed set to: 1.25");
    EXPECT_EQ(logged[7], "Game speed set to: 3.00");
    EXPECT_EQ(logged[8], "Game speed set to: 0.25");
    EXPECT_EQ(logged[11], "Game speed set to: 1.00");
    EXPECT_FLOAT_EQ(engine.gameSpeed, 1.0f);
}

TEST_F(GameTest, QuickLoadWithoutASaveFileDoesNothing) {
    test::TempFolder folder;
    TheGame().SetGameState(STATE_PLAY);
    // Key 62 is the quick-load key. With no save file it changes neither the engine state nor the
    // game state.
    Frame({62});
    EXPECT_EQ(engine.state, Engine::stateRunning);
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
}

// A room with nothing but walkable floor and the start marker, and a hero
// model without animations, so a hero that starts dying is dead at once.
class DeathTest : public test::RoomFixture {
protected:
    // Every cell gets field typus 1, and one start marker is placed. Model slot 0 is named
    // UNIT_HERO and is made the last model index.
    DeathTest() {
        roomtool::RoomData data;
        for (FieldCell& cell : data.cells) cell.fieldTypus = 1;
        auto marker = std::make_unique<Marker>();
        marker->name = "MARKER START";
        data.entities.push_back(std::move(marker));
        WriteRoom("arena", data);
        ModelEngine& models = *engine.modelEngine;
        models.slots[0] = std::make_unique<Model>();
        models.slots[0]->name = "UNIT_HERO";
        models.lastIndex = 0;
    }
    // Three frames take the room load through to play. Returns the room's hero as a Hero.
    Hero& Arrive() {
        TheGame().GoToRoom("arena", "MARKER START");
        for (int frame = 0; frame < 3; ++frame) Frame();
        EXPECT_EQ(TheGame().gameState, STATE_PLAY);
        return dynamic_cast<Hero&>(*TheRoom().HeroEntity());
    }
    // One frame with the hero in HERO_DYING is enough to start the death.
    void Die(Hero& hero) {
        hero.unitState = HERO_DYING;
        Frame();
    }
    MessageBox& Box() { return *engine.renderer->layer2D->messageBox; }
};

// A death is announced before the game ends; a room loaded after it (a game
// loaded from the menu or by the quick-load key) announces its own death again.
TEST_F(DeathTest, ARoomLoadAnnouncesTheNextDeathAgain) {
    // The first death shows "You died.". Clearing the box and loading the room again must show the
    // message box once more on the next death.
    Die(Arrive());
    EXPECT_EQ(TheGame().gameState, STATE_MESSAGE);
    EXPECT_EQ(Box().lines[0], "You died.");
    Box().Clear();

    Die(Arrive());
    EXPECT_EQ(TheGame().gameState, STATE_MESSAGE);
    EXPECT_TRUE(Box().Showing());
}

}  // namespace
}  // namespace pelra
