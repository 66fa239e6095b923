/*
 * Drives the inventory screen with key presses in a room fixture switched to the inventory state.
 * Up and down move the weapon selection and its scrolling window, left and right switch between
 * the weapons and items pages, and Return equips an owned weapon or uses or marks an item. A
 * parameterised test covers the rounds text shown per weapon slot. Each press passes through the
 * input frames and then HandleInput, so the screen sees presses as it does in play.
 */
#include "interface/InventoryScreen.h"

#include <gtest/gtest.h>

#include "RoomTestSupport.h"
#include "actors/Weapons.h"
#include "interface/Layer2D.h"
#include "interface/Player.h"

namespace pelra {
namespace {

constexpr int keyUp = 200;
constexpr int keyDown = 208;
constexpr int keyLeft = 203;
constexpr int keyRight = 205;
constexpr int keyReturn = 28;

class InventoryTest : public test::RoomFixture {
protected:
    InventoryTest() { TheGame().SetGameState(STATE_INVENTORY); }
    // One press read by the screen, after a frame with nothing held.
    void Press(int key, int times = 1) {
        // The empty frame releases the key first, so every press is a fresh one rather than a held
        // key waiting on its repeat delay; HandleInput then reads it.
        for (int k = 0; k < times; ++k) {
            Frame({});
            Frame({key});
            screen.HandleInput();
        }
    }
    Player& ThePlayer() { return *TheGame().player; }

    // Bound once at construction to the screen owned by the renderer's 2D layer.
    InventoryScreen& screen = *engine.renderer->layer2D->inventory;
};

TEST_F(InventoryTest, WeaponSelectionStopsAtBothEndsAndScrolls) {
    Press(keyUp);
    EXPECT_EQ(screen.weaponSelection, 0);
    EXPECT_FALSE(screen.ShowsUpArrow());
    EXPECT_TRUE(screen.ShowsDownArrow());
    // Seven downs reach slot 7 and scroll the first row to 3, a window of five rows; five more
    // stop at slot 9 with the first row at 5, so the list ends there.
    Press(keyDown, 7);
    EXPECT_EQ(screen.weaponSelection, 7);
    EXPECT_EQ(screen.weaponFirstRow, 3);  // slots 3 to 7 shown
    EXPECT_TRUE(screen.ShowsUpArrow());
    EXPECT_TRUE(screen.ShowsDownArrow());
    Press(keyDown, 5);
    EXPECT_EQ(screen.weaponSelection, 9);
    EXPECT_EQ(screen.weaponFirstRow, 5);
    EXPECT_FALSE(screen.ShowsDownArrow());
}

TEST_F(InventoryTest, ReturnEquipsOnlyAnOwnedWeapon) {
    Press(keyDown);  // slot 1, the handgun, not owned yet
    Press(keyReturn);
    // The index stays -1 because the slot's weapon is not owned, and Return changes nothing.
    EXPECT_EQ(ThePlayer().weaponIndex, -1);
    ThePlayer().WeaponAt(1)->owned = true;
    Press(keyReturn);
    EXPECT_EQ(ThePlayer().weaponIndex, 1);
}

TEST_F(InventoryTest, ItemSelectionStopsAtTheLastItem) {
    // The third argument is what SelectedModel later reports for the entry; -1 here.
    ThePlayer().AddItem(22, 1, -1);
    ThePlayer().AddItem(23, 1, -1);
    Press(keyRight);
    EXPECT_EQ(screen.page, InventoryScreen::itemsPage);
    // With two items, three downs stop at index 1, and three ups return to 0.
    Press(keyDown, 3);
    EXPECT_EQ(screen.itemSelection, 1);
    EXPECT_FALSE(screen.ShowsDownArrow());
    Press(keyUp, 3);
    EXPECT_EQ(screen.itemSelection, 0);
    Press(keyLeft);
    EXPECT_EQ(screen.page, InventoryScreen::weaponsPage);
}

// The last spray heals and frees its entry: the selection then points at
// nothing, which shows no model.
TEST_F(InventoryTest, ReturnUsesHealingAndMarksOtherItems) {
    ThePlayer().AddItem(22, 1, 7);
    ThePlayer().AddItem(21, 1, 8);
    ThePlayer().health = 50;
    Press(keyRight);
    Press(keyReturn);
    // Return on the first entry only marks it, since that item does not heal; its model 7 stays
    // selected.
    EXPECT_EQ(ThePlayer().markedEntry, 0);
    EXPECT_EQ(screen.SelectedModel(), 7);
    Press(keyDown);
    Press(keyReturn);
    // The second entry heals from 50 to 75 and, being the last of its kind, frees its entry, so
    // the selection points at an empty slot and SelectedModel gives -1.
    EXPECT_EQ(ThePlayer().health, 75);
    EXPECT_EQ(ThePlayer().items[1].itemId, 0);
    EXPECT_EQ(screen.SelectedModel(), -1);
    EXPECT_EQ(engine.state, Engine::stateRunning);
}

// One slot setup: slot index, whether it is owned, and the exact text RoundsText must return.
struct RoundsCase {
    const char* name;
    int slot;
    bool owned;
    const char* shown;
};

class RoundsTextTest : public InventoryTest, public testing::WithParamInterface<RoundsCase> {};

// Rounds are counted only for weapons in hand: a slot the player has not
// filled shows nothing, and the machete counts none.
TEST_P(RoundsTextTest, ShowsRoundsOnlyForOwnedWeaponsThatCountThem) {
    Weapon& weapon = *ThePlayer().WeaponAt(GetParam().slot);
    weapon.owned = GetParam().owned;
    // Rounds 12 and reserve 30 make the text "12 / 30" wherever rounds are shown.
    weapon.rounds = 12;
    weapon.reserveRounds = 30;
    EXPECT_EQ(screen.RoundsText(GetParam().slot), GetParam().shown);
}

// Slot 0 shows nothing even when owned, while slot 4 behaves like the handgun slot once owned.
INSTANTIATE_TEST_SUITE_P(Slots, RoundsTextTest,
                         testing::Values(RoundsCase{"OwnedHandgun", 1, true, "12 / 30"},
                                         RoundsCase{"HandgunNotFound", 1, false, ""},
                                         RoundsCase{"OwnedMachete", 0, true, ""},
                                         RoundsCase{"OwnedSpareSlot", 4, true, "12 / 30"},
                                         RoundsCase{"EmptySpareSlot", 4, false, ""}),
                         [](const testing::TestParamInfo<RoundsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelra
