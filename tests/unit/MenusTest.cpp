/*
 * Drives the Menus screens through the game fixture and checks where the selection, the game state
 * and the engine state end up. Enter switches the game state. Press runs an empty frame, then a
 * frame holding one key, then calls one screen's input handler through a member pointer, so every
 * press arrives fresh. Parameterized suites cover moving within each screen, opening the slot
 * lists and cancelling back. Single tests cover key repeat, quitting, starting a new game, empty
 * or damaged slots and reading save headers from a temporary folder.
 */
#include "interface/Menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/FileIO.h"
#include "engine/SaveFile.h"
#include "graphics/Renderer.h"
#include "interface/Console.h"
#include "interface/Layer2D.h"

namespace pelra {
namespace {

constexpr int keyUp = 200;
constexpr int keyDown = 208;
constexpr int keyLeft = 203;
constexpr int keyRight = 205;
constexpr int keyReturn = 28;
constexpr int keyEscape = 1;

using ScreenInput = void (Menus::*)();

// These are member pointers to each screen's input handler, so one parameterized case can name the
// screen that reads its press.
constexpr ScreenInput mainInput = &Menus::MainMenuInput;
constexpr ScreenInput loadInput = &Menus::LoadMenuInput;
constexpr ScreenInput slotInput = &Menus::SlotMenuInput;
constexpr ScreenInput quitInput = &Menus::QuitQuestionInput;

class MenusFixture : public test::GameFixture {
protected:
    Menus& TheMenus() { return *engine.renderer->menus; }

    // Enters a screen the way the game does, without the log line mattering.
    void Enter(std::int16_t state) { TheGame().SetGameState(state); }

    // One press of key read by the screen's input, after a frame with nothing
    // held so that the press fires at once.
    void Press(int key, ScreenInput screen) {
        Frame({});
        Frame({key});
        (TheMenus().*screen)();
    }

    // Counts the console lines that begin with the state-change log text; rfind from position 0
    // works as a prefix test. An unchanged count shows that no state was entered, not even the
    // same one again.
    int StateLines() const {
        int count = 0;
        for (const ConsoleLine& line : engine.renderer->layer2D->console->lines) {
            if (line.text.rfind("Setting Game State: ", 0) == 0) ++count;
        }
        return count;
    }
};

struct MoveCase {
    std::string name;
    std::int16_t state;
    ScreenInput screen;
    // Names the selection field of Menus that the case presets and then checks.
    std::int16_t Menus::*selection;
    std::int16_t start;
    int key;
    std::int16_t expected;
};

class MenuSelectionTest : public MenusFixture, public testing::WithParamInterface<MoveCase> {};

TEST_P(MenuSelectionTest, MovesWithinItsEntries) {
    const MoveCase& c = GetParam();
    Enter(c.state);
    TheMenus().*c.selection = c.start;
    Press(c.key, c.screen);
    EXPECT_EQ(TheMenus().*c.selection, c.expected);
    // A move must never change the screen or stop the engine, even when the key lands at an end of
    // the list.
    EXPECT_EQ(TheGame().gameState, c.state);
    EXPECT_EQ(engine.state, Engine::stateRunning);
}

// The main menu rows run 0 to 2, with Quit at 2. The load and slot lists run 0 to 4, with Cancel
// at 4. In the quit question 0 is yes and 1 is no, and it reacts to left and right. Each list
// stops at its ends rather than wrapping.
INSTANTIATE_TEST_SUITE_P(
    Screens, MenuSelectionTest,
    testing::Values(
        MoveCase{"MainUpAtNewGameStays", STATE_MAIN_MENU, mainInput, &Menus::mainSelection, 0, keyUp, 0},
        MoveCase{"MainUpFromLoad", STATE_MAIN_MENU, mainInput, &Menus::mainSelection, 1, keyUp, 0},
        MoveCase{"MainDownFromNewGame", STATE_MAIN_MENU, mainInput, &Menus::mainSelection, 0, keyDown, 1},
        MoveCase{"MainDownToQuit", STATE_MAIN_MENU, mainInput, &Menus::mainSelection, 1, keyDown, 2},
        MoveCase{"MainDownAtQuitStays", STATE_MAIN_MENU, mainInput, &Menus::mainSelection, 2, keyDown, 2},
        MoveCase{"LoadUpAtFirstStays", STATE_LOAD_MENU, loadInput, &Menus::loadSelection, 0, keyUp, 0},
        MoveCase{"LoadDownToCancel", STATE_LOAD_MENU, loadInput, &Menus::loadSelection, 3, keyDown, 4},
        MoveCase{"LoadDownAtCancelStays", STATE_LOAD_MENU, loadInput, &Menus::loadSelection, 4, keyDown, 4},
        MoveCase{"SlotUpFromCancel", STATE_NEW_GAME, slotInput, &Menus::slotSelection, 4, keyUp, 3},
        MoveCase{"SlotUpAtFirstStays", STATE_NEW_GAME, slotInput, &Menus::slotSelection, 0, keyUp, 0},
        MoveCase{"SlotDownAtCancelStays", STATE_NEW_GAME, slotInput, &Menus::slotSelection, 4, keyDown, 4},
        MoveCase{"QuitLeftChoosesYes", STATE_QUIT_QUESTION, quitInput, &Menus::quitChoice, 1, keyLeft, 0},
        MoveCase{"QuitRightChoosesNo", STATE_QUIT_QUESTION, quitInput, &Menus::quitChoice, 0, keyRight, 1},
        MoveCase{"QuitRightAtNoStays", STATE_QUIT_QUESTION, quitInput, &Menus::quitChoice, 1, keyRight, 1},
        MoveCase{"QuitUpDoesNothing", STATE_QUIT_QUESTION, quitInput, &Menus::quitChoice, 1, keyUp, 1}),
    [](const testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST_F(MenusFixture, HeldDownMovesOnceUntilTheRepeatDelay) {
    Enter(STATE_MAIN_MENU);
    Frame({});
    // 0.2 units a frame: 17 frames stay below the 3.5-unit delay.
    for (int frame = 0; frame < 17; ++frame) {
        Frame({keyDown}, 20);
        TheMenus().MainMenuInput();
    }
    // Only the first frame's press counted, so the selection took one step from 0 to 1 and not 17.
    EXPECT_EQ(TheMenus().mainSelection, 1);
}

TEST(MenusTest, NewMenusStartAtNewGameAndYes) {
    const Menus menus;
    EXPECT_EQ(menus.mainSelection, 0);
    EXPECT_EQ(menus.quitChoice, 0);
}

// Escape stops the engine directly here, and the game state stays the main menu.
TEST_F(MenusFixture, EscapeInTheMainMenuEndsTheProgram) {
    Enter(STATE_MAIN_MENU);
    Press(keyEscape, &Menus::MainMenuInput);
    EXPECT_EQ(engine.state, Engine::stateQuit);
    EXPECT_EQ(TheGame().gameState, STATE_MAIN_MENU);
}

TEST_F(MenusFixture, ReturnOnQuitEndsTheProgram) {
    Enter(STATE_MAIN_MENU);
    TheMenus().mainSelection = 2;
    Press(keyReturn, &Menus::MainMenuInput);
    EXPECT_EQ(engine.state, Engine::stateQuit);
}

struct OpenCase {
    std::string name;
    std::int16_t entry;
    std::int16_t expectedState;
    std::int16_t Menus::*selection;
};

class MainMenuOpenTest : public MenusFixture, public testing::WithParamInterface<OpenCase> {};

// The selection is preset to 3 and slot 2 is marked present. The checks then show that opening the
// list resets the row to 0 and reads the slots again, here from a folder with no saves.
TEST_P(MainMenuOpenTest, ReturnOpensTheSlotListAtItsFirstRow) {
    const OpenCase& c = GetParam();
    test::TempFolder folder;  // no save files
    Enter(STATE_MAIN_MENU);
    TheMenus().mainSelection = c.entry;
    TheMenus().*c.selection = 3;
    TheMenus().slots[2].exists = true;
    Press(keyReturn, &Menus::MainMenuInput);
    EXPECT_EQ(TheGame().gameState, c.expectedState);
    EXPECT_EQ(TheMenus().*c.selection, 0);
    EXPECT_FALSE(TheMenus().slots[2].exists);
    EXPECT_EQ(engine.state, Engine::stateRunning);
}

INSTANTIATE_TEST_SUITE_P(Entries, MainMenuOpenTest,
                         testing::Values(OpenCase{"NewGame", 0, STATE_NEW_GAME, &Menus::slotSelection},
                                         OpenCase{"LoadGame", 1, STATE_LOAD_MENU, &Menus::loadSelection}),
                         [](const testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

TEST_F(MenusFixture, NewGameThenASlotStartsTheFirstRoomInThatSlot) {
    Enter(STATE_MAIN_MENU);
    // Sets data that the new game must clear; the checks at the end expect variable 12 and the
    // save count back at zero.
    TheGame().ApplyConditionSet(12, 0, 99);
    TheGame().saveCount = 5;
    // Return on the first row, New Game, opens the slot list. The two presses down then move from
    // slot index 0 to 2, which is save slot 3.
    Press(keyReturn, &Menus::MainMenuInput);
    ASSERT_EQ(TheGame().gameState, STATE_NEW_GAME);
    Press(keyDown, &Menus::SlotMenuInput);
    Press(keyDown, &Menus::SlotMenuInput);
    Press(keyReturn, &Menus::SlotMenuInput);
    EXPECT_EQ(TheGame().gameState, STATE_LOAD_ROOM);
    EXPECT_EQ(TheGame().saveSlot, 3);
    EXPECT_EQ(TheGame().roomToLoad, "intro/intro");
    EXPECT_EQ(TheGame().startMarker, "MARKER START");
    // A new game: variables and save count start again.
    EXPECT_EQ(TheGame().Variable(12), 0);
    EXPECT_EQ(TheGame().saveCount, 0);
    EXPECT_EQ(engine.state, Engine::stateRunning);
}

struct CancelCase {
    std::string name;
    std::int16_t state;
    ScreenInput screen;
    std::int16_t Menus::*selection;
    std::int16_t at;
    int key;
};

class MenuCancelTest : public MenusFixture, public testing::WithParamInterface<CancelCase> {};

TEST_P(MenuCancelTest, ReturnsToTheMainMenuPastTheThemeStart) {
    const CancelCase& c = GetParam();
    Enter(c.state);
    TheMenus().*c.selection = c.at;
    Press(c.key, c.screen);
    EXPECT_EQ(TheGame().gameState, STATE_MAIN_MENU);
    // Going back sets the state timer to 10 with no frames counted, which the test name ties to
    // starting past the theme's start.
    EXPECT_EQ(TheGame().stateTimer, 10.0f);
    EXPECT_EQ(TheGame().stateFrames, 0);
    EXPECT_EQ(engine.state, Engine::stateRunning);
}

// Escape leaves the screen from any row, and Return leaves it on row 4, Cancel.
INSTANTIATE_TEST_SUITE_P(
    Ways, MenuCancelTest,
    testing::Values(CancelCase{"LoadEscape", STATE_LOAD_MENU, loadInput, &Menus::loadSelection, 1, keyEscape},
                    CancelCase{"LoadReturnOnCancel", STATE_LOAD_MENU, loadInput, &Menus::loadSelection, 4,
                               keyReturn},
                    CancelCase{"SlotEscape", STATE_NEW_GAME, slotInput, &Menus::slotSelection, 2, keyEscape},
                    CancelCase{"SlotReturnOnCancel", STATE_NEW_GAME, slotInput, &Menus::slotSelection, 4,
                               keyReturn}),
    [](const testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

TEST_F(MenusFixture, ReturnOnAnEmptySlotKeepsTheLoadMenu) {
    Enter(STATE_LOAD_MENU);
    // Row 1 holds no save here, so Return must neither change the state nor log a state line.
    TheMenus().loadSelection = 1;
    const int before = StateLines();
    Press(keyReturn, &Menus::LoadMenuInput);
    EXPECT_EQ(TheGame().gameState, STATE_LOAD_MENU);
    EXPECT_EQ(StateLines(), before);
    EXPECT_EQ(engine.state, Engine::stateRunning);
}

TEST_F(MenusFixture, ReturnOnADamagedSlotKeepsTheLoadMenuWithTheReason) {
    test::TempFolder folder;
    std::filesystem::create_directories(folder.path / "data/world/savegame");
    // The file holds 7 bytes against the 4114 that a save needs. The notice numbers slots from 1,
    // so row 0 reports Slot 1.
    folder.Write("data/world/savegame/save1.dat", "damaged");
    Enter(STATE_LOAD_MENU);
    // Reads the slots after entering the menu, so row 0 carries the damaged file's problem.
    TheMenus().RefreshSlots();
    TheMenus().loadSelection = 0;
    Press(keyReturn, &Menus::LoadMenuInput);
    EXPECT_EQ(TheGame().gameState, STATE_LOAD_MENU);
    EXPECT_EQ(TheMenus().notice, "Slot 1 cannot be loaded: it is too short (7 of 4114 bytes).");
    EXPECT_EQ(engine.state, Engine::stateRunning);
    // Leaving the menu takes the note away.
    Press(keyEscape, &Menus::LoadMenuInput);
    EXPECT_EQ(TheMenus().notice, "");
}

TEST_F(MenusFixture, QuitYesGoesToTheMainMenuWithQuitPreselected) {
    Enter(STATE_QUIT_QUESTION);
    TheMenus().mainSelection = 0;
    // Left picks Yes. The main menu then opens with Quit preselected at row 2.
    Press(keyLeft, &Menus::QuitQuestionInput);
    Press(keyReturn, &Menus::QuitQuestionInput);
    EXPECT_EQ(TheGame().gameState, STATE_MAIN_MENU);
    EXPECT_EQ(TheMenus().mainSelection, 2);
    EXPECT_EQ(engine.state, Engine::stateRunning);
    // Return once more there ends the program.
    Press(keyReturn, &Menus::MainMenuInput);
    EXPECT_EQ(engine.state, Engine::stateQuit);
}

TEST_F(MenusFixture, QuitNoGoesBackToPlay) {
    Enter(STATE_QUIT_QUESTION);
    TheMenus().mainSelection = 1;
    Press(keyRight, &Menus::QuitQuestionInput);
    Press(keyReturn, &Menus::QuitQuestionInput);
    // Choosing No returns to play and leaves the main menu's row untouched at 1.
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
    EXPECT_EQ(TheMenus().mainSelection, 1);
    EXPECT_EQ(engine.state, Engine::stateRunning);
}

TEST_F(MenusFixture, EscapeInTheQuitQuestionIsTheGameStatesWork) {
    Enter(STATE_QUIT_QUESTION);
    TheMenus().quitChoice = 0;
    Frame({});
    // The frame itself handles Escape and returns to play, even with Yes chosen. The screen's own
    // input, called afterwards, changes nothing more.
    Frame({keyEscape});
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
    TheMenus().QuitQuestionInput();
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
}

// A good save game whose header holds the room's name and the count.
std::string SaveHeader(const std::string& roomName, std::int16_t saveCount) {
    // Encode returns an empty string on success, which the check expects. The room file named here
    // must exist in the data tree, as the next test arranges, or the save counts as damaged.
    SaveGameRecord save;
    save.roomName = roomName;
    save.saveCount = saveCount;
    save.roomFile = "station/hall";
    save.player.health = 100;
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(savefile::Encode(save, bytes), "");
    return {bytes.begin(), bytes.end()};
}

TEST_F(MenusFixture, RefreshSlotsReadsTheHeadersOfPresentSaves) {
    test::TempFolder folder;
    std::filesystem::create_directories(folder.path / "data/world/savegame");
    // The saves' room; a save naming a missing one is damaged.
    std::filesystem::create_directories(folder.path / "data/world/room/station");
    folder.Write("data/world/room/station/hall.rer", "");
    // The file save2 lands in slots[1], because save1 maps to slots[0]. The file save3 is cut to
    // 100 bytes, so it is present but too short.
    folder.Write("data/world/savegame/save2.dat", SaveHeader("Pump Hall", 7));
    folder.Write("data/world/savegame/save3.dat", SaveHeader("Cut Short", 2).substr(0, 100));
    // A 32-character room name and a save count of 300 must both come back whole.
    folder.Write("data/world/savegame/save4.dat", SaveHeader(std::string(32, 'R'), 300));
    // Slot 0 has no file, so the refresh must clear this stale data.
    TheMenus().slots[0] = {true, "Stale", 9, "damaged"};
    TheMenus().RefreshSlots();
    const auto& slots = TheMenus().slots;
    EXPECT_FALSE(slots[0].exists);
    EXPECT_EQ(slots[0].roomName, "");
    EXPECT_TRUE(slots[1].exists);
    EXPECT_EQ(slots[1].roomName, "Pump Hall");
    EXPECT_EQ(slots[1].saveCount, 7);
    EXPECT_TRUE(slots[1].problem.empty());
    EXPECT_TRUE(slots[2].exists);
    EXPECT_EQ(slots[2].problem, "it is too short (100 of 4114 bytes)");
    EXPECT_TRUE(slots[3].exists);
    EXPECT_EQ(slots[3].roomName, std::string(32, 'R'));
    EXPECT_EQ(slots[3].saveCount, 300);
    EXPECT_EQ(engine.state, Engine::stateRunning);
}

TEST_F(MenusFixture, SlotPathsNameTheFourSaveFiles) {
    // Slot numbers count from 1 and map to saveN.dat under ./data.
    EXPECT_EQ(TheGame().SavePath(1), "./data/world/savegame/save1.dat");
    EXPECT_EQ(TheGame().SavePath(4), "./data/world/savegame/save4.dat");
}

}  // namespace
}  // namespace pelra
