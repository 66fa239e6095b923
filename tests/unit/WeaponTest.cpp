/*
 * Tests the player's weapons and items and the hero fighting with them, all on the room fixture.
 * PlayerTest reaches the game's Player and the handgun in weapon slot 1, and ReloadTest runs
 * magazine cases through CanReload and Refill. CombatTest sets up a walkable room in play with the
 * hero at a marker and a mutant 5 units ahead that neither moves nor attacks. It drives them with
 * 100 ms frames of held key codes. GunSoundTest adds a sound list and a silent output device to
 * hear the gun, and DyingHeroTest starts each test with the hero already dying.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NoSoundOutput.h"
#include "RoomTestSupport.h"
#include "actors/Enemies.h"
#include "actors/Hero.h"
#include "actors/Weapons.h"
#include "effects/SoundSystem.h"
#include "graphics/SpriteEntity.h"
#include "graphics/TextureManager.h"
#include "interface/Player.h"
#include "world/EntityFactory.h"
#include "world/FieldCell.h"

namespace pelra {
namespace {

constexpr int keySpace = 57;
constexpr int keyLeftCtrl = 29;
constexpr int keyUp = 200;
constexpr int keyLeft = 203;

class PlayerTest : public test::RoomFixture {
protected:
    Player& ThePlayer() { return *TheGame().player; }
    // The cast assumes slot 1 holds the Handgun. Tests take it by reference, so changes made
    // through it reach the player's own weapon.
    Handgun& TheHandgun() { return static_cast<Handgun&>(*ThePlayer().WeaponAt(1)); }
};

// A magazine case: rounds and reserve before, whether a reload is allowed, and both counts after
// Refill.
struct ReloadCase {
    const char* name;
    std::int16_t rounds, reserve;
    bool canReload;
    std::int16_t roundsAfter, reserveAfter;
};

class ReloadTest : public PlayerTest, public testing::WithParamInterface<ReloadCase> {};

TEST_P(ReloadTest, RefillsTheMagazineFromTheReserve) {
    Handgun& gun = TheHandgun();
    gun.rounds = GetParam().rounds;
    gun.reserveRounds = GetParam().reserve;
    EXPECT_EQ(gun.CanReload(), GetParam().canReload);
    gun.Refill();
    EXPECT_EQ(gun.rounds, GetParam().roundsAfter);
    EXPECT_EQ(gun.reserveRounds, GetParam().reserveAfter);
}

// The magazine holds 15. From 3 loaded and 20 in reserve, 12 move over and 8 remain; from 0 loaded
// with 4 in reserve, only 4 can move. A full magazine with a reserve still reports CanReload, but
// Refill moves nothing.
INSTANTIATE_TEST_SUITE_P(Magazines, ReloadTest,
                         testing::Values(ReloadCase{"FromTheReserve", 3, 20, true, 15, 8},
                                         ReloadCase{"NothingInReserve", 14, 0, false, 14, 0},
                                         ReloadCase{"ReserveRunsOut", 0, 4, true, 4, 0},
                                         ReloadCase{"AlreadyFull", 15, 30, true, 15, 30}),
                         [](const testing::TestParamInfo<ReloadCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, AmmunitionIsCappedAndGoesToItsWeapon) {
    // Item 12 goes straight to the handgun's reserve as 15 rounds and takes no entry, so the item
    // list stays empty.
    ThePlayer().AddItem(12, 1, -1);
    EXPECT_EQ(TheHandgun().reserveRounds, 15);
    EXPECT_EQ(ThePlayer().LastItemEntry(), 0);
    EXPECT_EQ(ThePlayer().items[0].itemId, 0);
    TheHandgun().reserveRounds = 0;
    // The reserve is capped at 999, and the test expects that cap after AddAmmo(67) from 0.
    TheHandgun().AddAmmo(67);
    EXPECT_EQ(TheHandgun().reserveRounds, 999);
}

TEST_F(PlayerTest, WeaponItemsAreOwnedAndSelected) {
    EXPECT_FALSE(ThePlayer().HasWeapon());
    // Item 2 takes no entry either. It marks the handgun owned and selects it as weapon index 1;
    // SelectWeapon(-1) then leaves no weapon in hand.
    ThePlayer().AddItem(2, 1, -1);
    EXPECT_TRUE(ThePlayer().HasWeapon());
    EXPECT_EQ(ThePlayer().weaponIndex, 1);
    EXPECT_TRUE(TheHandgun().owned);
    EXPECT_EQ(ThePlayer().CurrentWeapon(), &TheHandgun());
    ThePlayer().SelectWeapon(-1);
    EXPECT_FALSE(ThePlayer().HasWeapon());
}

TEST_F(PlayerTest, ItemListKeysHealingAndItsEnd) {
    // The same id added twice stacks as count 2 in entry 0, and id 21 takes entry 1.
    ThePlayer().AddItem(22, 1, 5);
    ThePlayer().AddItem(22, 1, 5);
    ThePlayer().AddItem(21, 1, 6);
    EXPECT_EQ(ThePlayer().items[0].count, 2);
    EXPECT_TRUE(ThePlayer().HasItem(22));
    EXPECT_EQ(ThePlayer().LastItemEntry(), 1);
    // From health 90, using item 21 ends at 100. Its count of 1 is then used up, so entry 1 is
    // emptied and LastItemEntry falls back to 0.
    ThePlayer().health = 90;
    ThePlayer().UseItem(22);  // only healing can be used
    EXPECT_EQ(ThePlayer().items[0].count, 2);
    ThePlayer().UseItem(21);
    EXPECT_EQ(ThePlayer().health, 100);
    EXPECT_EQ(ThePlayer().items[1].itemId, 0);
    EXPECT_EQ(ThePlayer().LastItemEntry(), 0);
}

TEST_F(PlayerTest, FullListIsReported) {
    // Ids from 30 upward fill every one of the itemCount entries without a dialog. The next
    // AddItem finds no room and reports it through the dialog, as SetWeaponType does for a typus
    // it does not know.
    for (int k = 0; k < Player::itemCount; ++k) ThePlayer().AddItem(static_cast<std::int16_t>(30 + k), 1, -1);
    EXPECT_TRUE(dialogs.shown.empty());
    ThePlayer().AddItem(29, 1, -1);
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_PLAYER: Could not add item!");
    ThePlayer().SetWeaponType(4, 7);
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_PLAYER: Undefined weapon typus (7) !");
}

// The hero with the handgun at the origin facing -z, a mutant 5 units ahead.
class CombatTest : public PlayerTest {
protected:
    CombatTest() {
        // The same walkable play room as in UnitTest; the hero is placed at a marker and Init
        // registers it as the room's hero.
        for (FieldCell& cell : TheRoom().fields) cell.fieldTypus = 1;
        TheGame().SetGameState(STATE_PLAY);
        Entity* marker = TheRoom().SpawnEntity(TYPUS_MARKER, {}, {}, 1.0f);
        hero = static_cast<Hero*>(TheRoom().SpawnEntity(TYPUS_HERO, marker->position, {}, 1.0f));
        hero->modelName = "";
        hero->Init();
        // The mutant at z -5 is turned 180 to face the hero and is kept from moving and attacking,
        // so it serves as a fixed target with its own hit points.
        mutant = static_cast<Mutant*>(TheRoom().SpawnEntity(TYPUS_MUTANT, {0, 0, -5}, {0, 180, 0}, 1.0f));
        mutant->modelName = "";
        mutant->mayMove = false;
        mutant->mayAttack = false;
        mutant->Init();
    }
    void Frames(int count, std::initializer_list<int> keys = {}) {
        // Each frame is 100 ms, one time unit.
        for (int k = 0; k < count; ++k) Frame(keys, 100);
    }
    void DrawTheGun() {
        // Item 2 gives and selects the handgun. One frame with space starts the draw, and six more
        // let it finish in combat stance.
        ThePlayer().AddItem(2, 1, -1);
        hero->modelName = "";  // the test has no models to equip
        Frame({keySpace}, 100);
        Frames(6);
    }
    Hero* hero = nullptr;
    Mutant* mutant = nullptr;
};

TEST_F(CombatTest, SpaceDrawsTheGunAndPutsItAway) {
    DrawTheGun();
    EXPECT_EQ(hero->unitState, HERO_COMBAT_STANCE);
    // Drawing also acquires the mutant ahead as the target.
    EXPECT_TRUE(hero->HasTarget());
    // A second space press puts the gun away, and after six frames the hero stands.
    Frame({keySpace}, 100);
    Frames(6);
    EXPECT_EQ(hero->unitState, HERO_STANDING);
}

TEST_F(CombatTest, EachShotTakesOneRoundAndHitsTheEnemyAhead) {
    DrawTheGun();
    Frames(10, {keyLeftCtrl});
    // Two fire states of five units: two rounds, two shots of 3.
    EXPECT_EQ(TheHandgun().rounds, 13);
    // The mutant starts with 10 hit points, so two shots leave 10 - 2 * 3 = 4.
    EXPECT_EQ(mutant->hitPoints, 4);
}

// The flash sits at the muzzle, 0.7 ahead and 1.35 up, and is gone once its
// alpha has faded (0.9 at 0.7 a unit).
TEST_F(CombatTest, EachFireStateLightsOneMuzzleFlashThatFadesAway) {
    const TextureManager& textures = *engine.renderer->textures;
    // Collects each live SpriteEntity in slots 0 through lastEntity inclusive.
    auto flashes = [this] {
        std::vector<SpriteEntity*> found;
        for (int index = 0; index <= TheRoom().lastEntity; ++index) {
            auto* flash = dynamic_cast<SpriteEntity*>(&TheRoom().Slot(index));
            if (flash != nullptr && flash->IsAlive()) found.push_back(flash);
        }
        return found;
    };
    DrawTheGun();
    // Two frames with the attack key held are enough to light one flash.
    Frames(2, {keyLeftCtrl});
    const std::vector<SpriteEntity*> fired = flashes();
    ASSERT_EQ(fired.size(), 1u);
    const SpriteEntity& flash = *fired[0];
    EXPECT_NEAR(flash.position.y, 1.35f, 1e-5f);
    EXPECT_NEAR(flash.position.z, -0.7f, 1e-5f);
    // lastParticle is an inclusive index, so 1 means two particles: a fixed one and a billboard
    // turned to the camera.
    ASSERT_EQ(flash.lastParticle, 1);
    EXPECT_EQ(textures.entries[static_cast<std::size_t>(flash.particles[0].texture)].name, "effect/gunfire/gunfire");
    EXPECT_FALSE(flash.particles[0].billboard);
    EXPECT_EQ(textures.entries[static_cast<std::size_t>(flash.particles[1].texture)].name,
              "effect/gunfire/gunfirefront");
    EXPECT_TRUE(flash.particles[1].billboard);
    // Two more time units take the alpha from 0.9 below zero at 0.7 a unit (0.9 - 1.4 < 0), so the
    // flash is no longer alive.
    Frames(2);
    EXPECT_TRUE(flashes().empty());
    // (The hero's handgun model is missing in this folder; nothing else.)
    EXPECT_EQ(Log().find("QB_TEXTURE"), std::string::npos);
    EXPECT_EQ(Log().find("QB_EPARTICLE"), std::string::npos);
}

TEST_F(CombatTest, EmptyGunReloadsFromTheReserveInstead) {
    DrawTheGun();
    TheHandgun().rounds = 0;
    TheHandgun().reserveRounds = 20;
    // With 0 rounds but a reserve, the attack key starts reloading instead of firing. After eleven
    // frames the magazine holds 15 and the reserve 20 - 15 = 5.
    Frame({keyLeftCtrl}, 100);
    EXPECT_EQ(hero->unitState, HERO_RELOADING);
    Frames(11);
    EXPECT_EQ(hero->unitState, HERO_COMBAT_STANCE);
    EXPECT_EQ(TheHandgun().rounds, 15);
    EXPECT_EQ(TheHandgun().reserveRounds, 5);
}

// The handgun's sounds in the sound list, for tests that listen to the gun.
class GunSoundTest : public CombatTest {
protected:
    GunSoundTest() {
        // The list holds a header line and a [SOUND_FILENAME] section naming each sound by its
        // path under sound/, without the .wav of its empty file.
        std::string list = "Sounds\n[SOUND_FILENAME]\n";
        for (const char* name : {"object/weapon/handgun/fire", "object/weapon/handgun/empty"}) {
            std::filesystem::create_directories((folder.path / "sound" / name).parent_path());
            folder.Write(std::string("sound/") + name + ".wav", "");
            list += std::string(name) + "\n";
        }
        folder.Write("sound/loadsound.ini", list + "\n");
        // The silent device is installed before Init, so the sound system starts with it; the
        // destructor shuts the system down again.
        sound.device = std::make_unique<test::NoSoundOutput>();
        sound.Init();
    }
    ~GunSoundTest() override { sound.Shutdown(); }
    int SpritesAlive() {
        // Adding a bool for each slot counts the live sprites.
        int alive = 0;
        for (int index = 0; index <= TheRoom().lastEntity; ++index) {
            alive += dynamic_cast<SpriteEntity*>(&TheRoom().Slot(index)) != nullptr && TheRoom().Slot(index).IsAlive();
        }
        return alive;
    }
    SoundSystem& sound = *engine.soundSystem;
};

// With no round and nothing to reload, each press of the attack key clicks
// once, however long it is held, and nothing leaves the barrel.
TEST_F(GunSoundTest, AnEmptyGunClicksOncePerPressAndFiresNothing) {
    DrawTheGun();
    TheHandgun().rounds = 0;
    TheHandgun().reserveRounds = 0;
    // TakeStarted is called once to set aside the sounds started while drawing, so the later call
    // compares only what the attack key starts.
    sound.TakeStarted();
    // Six held frames, one released and three held make two presses and so two clicks. The rounds,
    // the mutant's 10 hit points and the sprite count stay untouched.
    Frames(6, {keyLeftCtrl});
    Frames(1);
    Frames(3, {keyLeftCtrl});
    const std::vector<std::string> clicks(2, "object/weapon/handgun/empty");
    EXPECT_EQ(sound.TakeStarted(), clicks);
    EXPECT_EQ(hero->unitState, HERO_COMBAT_STANCE);
    EXPECT_EQ(TheHandgun().rounds, 0);
    EXPECT_EQ(mutant->hitPoints, 10);
    EXPECT_EQ(SpritesAlive(), 0);
}

// The control: a loaded gun fires and does not click.
TEST_F(GunSoundTest, ALoadedGunFiresWithoutAClick) {
    DrawTheGun();
    sound.TakeStarted();
    Frames(2, {keyLeftCtrl});
    // A loaded gun starts only the fire sound and leaves one muzzle flash alive.
    EXPECT_EQ(sound.TakeStarted(), std::vector<std::string>{"object/weapon/handgun/fire"});
    EXPECT_EQ(SpritesAlive(), 1);
}

// An arrow case: the key, the animation and direction expected once the step has begun, and where
// the step ends.
struct StepCase {
    const char* name;
    int key;
    const char* animation;
    std::int16_t mode;
    Vec3 moved;
};

class MacheteStepTest : public CombatTest, public testing::WithParamInterface<StepCase> {};

TEST_P(MacheteStepTest, StepsByTheHeldArrow) {
    ThePlayer().AddItem(1, 1, -1);
    hero->modelName = "";
    Frame({keySpace}, 100);
    Frames(6);
    ASSERT_EQ(hero->unitState, HERO_COMBAT_STANCE);
    // With no target and no mutant there is nothing to turn toward, so the end position shows the
    // step alone: one unit along the arrow's axis.
    hero->target.Clear();
    mutant->Remove();  // nothing to turn toward
    Frame({GetParam().key}, 100);
    EXPECT_EQ(hero->unitState, HERO_COMBAT_STEP);
    // The animation is checked one frame after the state change; five frames later the hero is
    // back in stance.
    Frame();
    EXPECT_EQ(hero->animState.name, GetParam().animation);
    EXPECT_EQ(hero->animState.mode, GetParam().mode);
    Frames(5);
    EXPECT_EQ(hero->unitState, HERO_COMBAT_STANCE);
    EXPECT_NEAR(hero->position.x, GetParam().moved.x, 1e-3f);
    EXPECT_NEAR(hero->position.z, GetParam().moved.z, 1e-3f);
}

// Forward and backward play step in opposite directions along z. Left and right play sidestep
// along x, with left played backward.
INSTANTIATE_TEST_SUITE_P(Arrows, MacheteStepTest,
                         testing::Values(StepCase{"Forward", keyUp, "step", ANIMATION_FORWARD, {0, 0, -1.0f}},
                                         StepCase{"Backward", 208, "step", ANIMATION_BACKWARD, {0, 0, 1.0f}},
                                         StepCase{"Left", keyLeft, "sidestep", ANIMATION_BACKWARD, {-1.0f, 0, 0}},
                                         StepCase{"Right", 205, "sidestep", ANIMATION_FORWARD, {1.0f, 0, 0}}),
                         [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

class DyingHeroTest : public CombatTest {
protected:
    DyingHeroTest() {
        // Items 2 and 21 give each test a weapon and a healing item to try. A hit of 200 takes the
        // hero to 0 hit points, not below, and starts dying.
        ThePlayer().AddItem(2, 1, -1);
        ThePlayer().AddItem(21, 1, -1);
        hero->modelName = "";
        hero->Hit(mutant, hero->position, 2, 200);
    }
    void ExpectStillDying() {
        EXPECT_EQ(hero->unitState, HERO_DYING);
        EXPECT_EQ(hero->hitPoints, 0);
    }
};

// Nothing the player can still do brings a dying hero back to its feet.
TEST_F(DyingHeroTest, EquippingDoesNotStandItUp) {
    // Selecting a weapon must not set the state back to standing or combat.
    ThePlayer().SelectWeapon(1);
    ExpectStillDying();
}

TEST_F(DyingHeroTest, ControlSwitchesDoNotStandItUp) {
    TheInput().SetControl(false);
    TheInput().SetControl(true);
    ExpectStillDying();
}

TEST_F(DyingHeroTest, AFirstAidSprayDoesNotHealIt) {
    ThePlayer().UseItem(21);
    ExpectStillDying();
}

// Weapons of the spare slots have no drawing of their own: the hero still
// goes into combat and back.
TEST_F(CombatTest, AWeaponWithoutDrawingIsDrawnAndPutAwayAtOnce) {
    // Slot 4 is made owned by setting the flag directly, with no item; drawing and putting it away
    // take two frames each.
    ThePlayer().WeaponAt(4)->owned = true;
    ThePlayer().SelectWeapon(4);
    Frame({keySpace}, 100);
    Frames(2);
    EXPECT_EQ(hero->unitState, HERO_COMBAT_STANCE);
    Frame({keySpace}, 100);
    Frames(2);
    EXPECT_EQ(hero->unitState, HERO_STANDING);
}

// Hurt after entering the room, the hero is healed from what it has left.
TEST_F(CombatTest, HealingStartsFromTheHerosHealthOfTheMoment) {
    // Player health reads 100 but the hero has 40. The heal adds 25 to the hero's 40 for 65, and
    // the player's health follows the hero.
    ThePlayer().health = 100;
    hero->hitPoints = 40;
    ThePlayer().AddItem(21, 1, -1);
    ThePlayer().UseItem(21);
    EXPECT_EQ(hero->hitPoints, 65);
    EXPECT_EQ(ThePlayer().health, 65);
}

// Hurt and with the gun drawn, the hero walks into the next room: the new
// hero there has the same health and holds the same weapon.
TEST_F(CombatTest, RoomChangeCarriesHealthAndWeapon) {
    roomtool::RoomData next;
    // The next room holds only a start marker with the name GoToRoom will ask for.
    Entity& start = *next.entities.emplace_back(CreateEntity(TYPUS_MARKER));
    start.name = "MARKER START";
    std::filesystem::create_directories(folder.path / "data/world/room/station");
    WriteRoom("station/next", next);
    DrawTheGun();
    hero->hitPoints = 37;
    // Three frames let the room change finish and the game return to play.
    TheGame().GoToRoom("station/next", "MARKER START");
    for (int frame = 0; frame < 3; ++frame) Frame();
    ASSERT_EQ(TheGame().gameState, STATE_PLAY);
    const auto* arrived = dynamic_cast<const Hero*>(TheRoom().HeroEntity());
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(arrived->hitPoints, 37);
    EXPECT_EQ(ThePlayer().CurrentWeapon(), &TheHandgun());
    // The arriving hero's model name shows the handgun in hand.
    EXPECT_EQ(arrived->modelName, "UNIT_HERO_HANDGUN");
}

}  // namespace
}  // namespace pelra
