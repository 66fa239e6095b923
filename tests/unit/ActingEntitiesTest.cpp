/*
 * Tests how entities act in a room in play: items taken with the use key, attack probes, the
 * search for a hit unit, random and ambient sounds, animation triggers, locked doors, moving tiles
 * and collision with a box tile. Every test builds on ActingTest, a PlayFixture given the target
 * names the tests expect to find in fired. Entities are made through the room's SpawnEntity, and
 * play advances only through Frame, which takes the keys held in that frame and its step.
 * Parameterised suites move one value across its boundary: the item's place, the hero's heading,
 * the game state, the random draw and the action that switches a door off.
 */
#include <gtest/gtest.h>

#include "RoomTestSupport.h"
#include "actors/Enemies.h"
#include "actors/Hero.h"
#include "interface/Player.h"
#include "world/AnimationEntity.h"
#include "world/AttackProbes.h"
#include "world/FieldCell.h"
#include "world/ItemEntity.h"
#include "world/MathService.h"
#include "world/Markers.h"
#include "world/SoundEntity.h"
#include "world/Tiles.h"

namespace pelra {
namespace {

// The key code every test holds in Frame for the use key; the tests depend only on it taking items
// and opening doors.
constexpr int keyReturn = 28;

// A room in play with the hero at the origin facing -z.
class ActingTest : public test::PlayFixture {
protected:
    // The names the tests expect to find in fired, which each test compares in the order the
    // targets fired.
    ActingTest() : PlayFixture({"start", "done", "locked", "unlocked", "opened"}) {}
    template <class T>
    T& Spawn(std::int16_t typus, Vec3 at = {}) {
        // The cast is unchecked, so typus must create an entity of type T; the result is a
        // reference into the room, valid while the room keeps that entity.
        auto& entity = static_cast<T&>(*TheRoom().SpawnEntity(typus, at, {}, 1.0f));
        entity.modelName = "";
        return entity;
    }
    // The use key pressed in a frame of one time unit.
    void Use() {
        // The second frame without keys lets go of the key, so the next Use counts as a new press;
        // DoorTest relies on this to be told "locked" twice.
        Frame({keyReturn}, 100);
        Frame({}, 100);
    }
};

// With no delay, the one keyed frame fires start and then done, gives item 22, sets variable 9 to
// 1, kills the item and leaves the hero scripted.
TEST_F(ActingTest, ItemWithoutDelayStartsAndCompletesInOneFrame) {
    auto& item = Spawn<ItemEntity>(TYPUS_ITEM, {0, 0, -1});
    item.startTarget = "start";
    item.doneTarget = "done";
    item.itemType = 22;
    item.amount = 1;
    item.variable = 9;
    item.value = 1;
    Frame({keyReturn}, 100);
    EXPECT_EQ(fired, (std::vector<std::string>{"start", "done"}));
    EXPECT_TRUE(TheGame().player->HasItem(22));
    EXPECT_EQ(TheGame().variables[9], 1);
    EXPECT_FALSE(item.IsAlive());
    EXPECT_EQ(hero->unitState, HERO_SCRIPTED);
    // Taken on an earlier visit: gone as the room starts.
    auto& again = Spawn<ItemEntity>(TYPUS_ITEM, {0, 0, -1});
    again.variable = 9;
    again.value = 1;
    // Only Init runs, no frame: variable 9 already holds the item's value 1, so the item dies at
    // once.
    again.Init();
    EXPECT_FALSE(again.IsAlive());
}

// One case: the item's position, the hero's heading in degrees, and whether the keyed frame starts
// taking it.
struct ReachCase {
    const char* name;
    Vec3 item;
    float heroHeading;
    bool taken;
};

class ItemReachTest : public ActingTest, public testing::WithParamInterface<ReachCase> {};

TEST_P(ItemReachTest, HeroMustStandByAndFaceTheItem) {
    auto& item = Spawn<ItemEntity>(TYPUS_ITEM, GetParam().item);
    item.doneTarget = "done";
    // A delay of 0.2 is two frames of 100, so taking can still be read after the keyed frame, and
    // the two frames after it let done fire.
    item.delay = 0.2f;
    hero->rotation.y = GetParam().heroHeading;
    Frame({keyReturn}, 100);
    EXPECT_EQ(item.taking, GetParam().taken);
    Frame({}, 100);
    Frame({}, 100);
    EXPECT_EQ(fired.size(), GetParam().taken ? 1u : 0u);
    EXPECT_TRUE(item.IsAlive());  // without a variable it stays and can be taken again
}

// The hero stands at the origin facing -z. A reach of 1.5 is enough and 1.6 is not; up to 60
// degrees either way is allowed and 60.5 is not; 300 lies 60 degrees off across the wrap at 360,
// while 299.5 is just past that.
INSTANTIATE_TEST_SUITE_P(Places, ItemReachTest,
                         testing::Values(ReachCase{"Ahead", {0, 0, -1.5f}, 0.0f, true},
                                         ReachCase{"TooFar", {0, 0, -1.6f}, 0.0f, false},
                                         ReachCase{"SixtyDegreesOff", {0, 0, -1}, 60.0f, true},
                                         ReachCase{"JustPastSixtyDegrees", {0, 0, -1}, 60.5f, false},
                                         ReachCase{"SixtyDegreesTheOtherWay", {0, 0, -1}, -60.0f, true},
                                         ReachCase{"JustPastSixtyTheOtherWay", {0, 0, -1}, -60.5f, false},
                                         ReachCase{"SixtyDegreesOffAcrossTheWrap", {0, 0, -1}, 300.0f, true},
                                         ReachCase{"JustPastSixtyAcrossTheWrap", {0, 0, -1}, 299.5f, false},
                                         ReachCase{"Behind", {0, 0, 1}, 0.0f, false}),
                         [](const testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

// Whether the player has control, and the game state in which the use key is pressed.
struct RefusalCase {
    const char* name;
    bool control;
    std::int16_t gameState;
};

class ItemRefusalTest : public ActingTest, public testing::WithParamInterface<RefusalCase> {};

// The hero only takes what lies before it while the player has control in
// plain play; the use key pressed otherwise leaves the item alone.
TEST_P(ItemRefusalTest, NoPickUpWithoutControlInPlay) {
    auto& item = Spawn<ItemEntity>(TYPUS_ITEM, {0, 0, -1});
    item.doneTarget = "done";
    TheInput().SetControl(GetParam().control);
    TheGame().SetGameState(GetParam().gameState);
    Frame({keyReturn}, 100);
    EXPECT_FALSE(item.taking);
    EXPECT_TRUE(fired.empty());
    EXPECT_NE(hero->unitState, HERO_SCRIPTED);
}

INSTANTIATE_TEST_SUITE_P(Refusals, ItemRefusalTest,
                         testing::Values(RefusalCase{"WithoutControl", false, STATE_PLAY},
                                         RefusalCase{"InAScriptedScene", true, STATE_PLAY_NO_INTERACTION}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A single Update steps the range probe and ends it, hitting the mutant 0.5 ahead, which is left
// with 6 hit points.
TEST_F(ActingTest, RangeAttackStepsAtLeastOnceAndMeleeNeverHitsItsAttacker) {
    auto& mutant = Spawn<Mutant>(TYPUS_MUTANT, {0, 0, -0.5f});
    auto& range = Spawn<RangeAttack>(TYPUS_RANGE_ATTACK);
    range.SetUp(0, 4, 0.3f, TEAM_ANY, hero, 1.0f);
    range.Update();
    EXPECT_EQ(mutant.hitPoints, 6);
    EXPECT_FALSE(range.IsAlive());

    // The mutant's own swing starts inside its body and reaches the hero.
    hero->position = {0, 0, 0.7f};
    mutant.rotation.y = 180.0f;  // facing +z
    auto& melee = Spawn<MeleeAttack>(TYPUS_MELEE_ATTACK, mutant.position);
    melee.rotation = mutant.rotation;
    melee.SetUp(2, 10, 1.5f, TEAM_ANY, &mutant, 1.0f);
    melee.Update();
    // Still 6: the swing starts inside the mutant's body but spares the unit that made it, and
    // only the hero loses points, down to 90.
    EXPECT_EQ(mutant.hitPoints, 6);
    EXPECT_EQ(hero->hitPoints, 90);
}

// Both units stand on one spot and the later spawn is found first. Once it has 0 hit points, the
// mutant is found when the third argument is 2 and nobody when it is 1.
TEST_F(ActingTest, HighestSlotWinsAndTheTeamIsRespected) {
    auto& first = Spawn<Mutant>(TYPUS_MUTANT, {0, 0, -3});
    auto& second = Spawn<Clawshrimp>(TYPUS_CLAWSHRIMP, {0, 0, -3});
    EXPECT_EQ(TheRoom().FindHitUnit({0, 0.5f, -3}, 0.0f, -1, true, true, 0, 1, nullptr), &second);
    second.hitPoints = 0;
    EXPECT_EQ(TheRoom().FindHitUnit({0, 0.5f, -3}, 0.0f, 2, true, true, 0, 1, nullptr), &first);
    EXPECT_EQ(TheRoom().FindHitUnit({0, 0.5f, -3}, 0.0f, 1, true, true, 0, 1, nullptr), nullptr);
}

TEST_F(ActingTest, RandomSoundsByTheirChanceAndAmbienceRepeats) {
    auto& never = Spawn<SoundEntity>(TYPUS_SOUND);
    never.soundName = "ambience/never";
    never.repeatMode = 2;
    never.chance = 0;
    auto& always = Spawn<SoundEntity>(TYPUS_SOUND);
    always.soundName = "ambience/always";
    always.repeatMode = 2;
    always.chance = 100;
    always.interval = 0.5f;
    auto& ambience = Spawn<SoundEntity>(TYPUS_SOUND);
    ambience.soundName = "ambience/wind";
    ambience.repeatMode = 1;
    ambience.interval = 0.5f;
    // Eleven frames of 100 cover units 0 to 10. The ambience plays at 0, 5 and 10, while repeat
    // mode 2 lets only the sound with chance 100 play at random.
    for (int frame = 0; frame < 11; ++frame) Frame({}, 100);
    const std::string log = Log();
    EXPECT_EQ(log.find("Random sound: 'ambience/never'"), std::string::npos);
    EXPECT_NE(log.find("Random sound: 'ambience/always'"), std::string::npos);
    std::size_t plays = 0;
    for (std::size_t at = log.find("Ambience sound: 'ambience/wind'"); at != std::string::npos;
         at = log.find("Ambience sound: 'ambience/wind'", at + 1)) {
        ++plays;
    }
    EXPECT_EQ(plays, 3u);  // at once, then every five units
}

struct ChanceCase {
    const char* name;
    std::int16_t chance;
    // The draw the math service returns in place of a random one.
    int draw;  // 0 to 32767: the random range's bottom to its top
    bool plays;
};

class RandomSoundChanceTest : public ActingTest, public testing::WithParamInterface<ChanceCase> {};

TEST_P(RandomSoundChanceTest, PlaysByTheDrawAgainstItsChance) {
    auto& sound = Spawn<SoundEntity>(TYPUS_SOUND);
    sound.soundName = "ambience/drop";
    sound.repeatMode = 2;
    sound.chance = GetParam().chance;
    // Every draw in this frame returns the case's value; the empty setter at 509 brings back
    // normal draws for later tests.
    engine.math->SetDraws([] { return GetParam().draw; });
    Frame({}, 100);
    engine.math->SetDraws({});
    EXPECT_EQ(Log().find("Random sound: 'ambience/drop'") != std::string::npos, GetParam().plays);
}

// A draw plays when it lies below the chance's share of the range: at 50 the mark is 16384, so
// 16383 plays and 16384 does not. Chance 0 fails even at draw 0, and chance 100 plays even at the
// top draw.
INSTANTIATE_TEST_SUITE_P(Bounds, RandomSoundChanceTest,
                         testing::Values(ChanceCase{"NoneAtTheLowestDraw", 0, 0, false},
                                         ChanceCase{"SureAtTheHighestDraw", 100, MathService::largestDraw, true},
                                         ChanceCase{"HalfBelowItsMark", 50, 16383, true},
                                         ChanceCase{"HalfAtItsMark", 50, 16384, false}),
                         [](const testing::TestParamInfo<ChanceCase>& info) { return std::string(info.param.name); });

TEST_F(ActingTest, SoundFromAMissingSourceIsReported) {
    auto& sound = Spawn<SoundEntity>(TYPUS_SOUND);
    // With source 2, the entity named in sourceName is looked up and its absence shown as an error
    // dialog; source 7 is reported as undefined.
    sound.source = 2;
    sound.sourceName = "nobody";
    sound.Trigger(ACTION_ACTIVATE, nullptr);
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_ESOUND: Source Entity 'nobody' not found!");
    sound.source = 7;
    sound.Trigger(ACTION_ACTIVATE, nullptr);
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_ESOUND: Undefined sound source!");
}

TEST_F(ActingTest, AnimationStartsOnItsNamedTargets) {
    auto& crate = Spawn<Tile>(TYPUS_TILE);
    crate.name = "crate";
    auto& animation = Spawn<AnimationEntity>(TYPUS_ANIMATION);
    animation.animationToPlay = "open";
    animation.playMode = ANIMATION_BACKWARD;
    // Only slot 2 is filled, so the named target is still found when it is not in the first slot.
    animation.targets[2] = "crate";
    animation.Trigger(ACTION_ACTIVATE, nullptr);
    EXPECT_EQ(crate.animState.name, "open");
    EXPECT_EQ(crate.animState.mode, ANIMATION_BACKWARD);
}

// A door 1.5 units ahead, locked by variable 4 until it is 1, opened by key 22.
class DoorTest : public ActingTest {
protected:
    // The door is spawned in the constructor body after PlayFixture is built, so the room already
    // exists; lockOp 0 with lockValue 1 keeps it locked until variable 4 is 1.
    DoorTest() : door(Spawn<Door>(TYPUS_DOOR, {0, 0, -1.5f})) {
        door.useSize = {1, 2, 1};
        door.targetRoom = "station/hall";
        door.targetMarker = "MARKER DOOR";
        door.lockVariable = 4;
        door.lockOp = 0;
        door.lockValue = 1;
        door.keyItem = 22;
        door.lockedTarget = "locked";
        door.unlockTarget = "unlocked";
        door.openTarget = "opened";
        door.doorAnimation = "open";
    }
    // Refers to the room's entity, so the tests change the live door directly.
    Door& door;
};

TEST_F(DoorTest, LockedWithoutTheKeyTellsSoOnEveryUse) {
    Use();
    Use();
    EXPECT_EQ(fired, (std::vector<std::string>{"locked", "locked"}));
    EXPECT_FALSE(door.opening);
}

// The first use only unlocks, setting variable 4 to 1. The next keyed frame starts opening and
// takes control away, and the frame after that fires opened, plays the door's animation, asks for
// the room change and gives control back.
TEST_F(DoorTest, KeyUnlocksOnTheFirstUseAndTheSecondOpensAndEnters) {
    TheGame().player->AddItem(22, 1, -1);
    Use();
    EXPECT_EQ(fired, (std::vector<std::string>{"unlocked"}));
    EXPECT_EQ(TheGame().variables[4], 1);
    EXPECT_FALSE(door.opening);
    Frame({keyReturn}, 100);
    EXPECT_TRUE(door.opening);
    EXPECT_FALSE(TheInput().ControlEnabled());
    Frame({}, 100);  // animation delay 0: in the first update after opening
    EXPECT_EQ(fired, (std::vector<std::string>{"unlocked", "opened"}));
    EXPECT_EQ(door.animState.name, "open");
    // Enter delay 0: the room change was asked for in that same update.
    EXPECT_EQ(TheGame().gameState, STATE_LOAD_ROOM);
    EXPECT_EQ(TheGame().roomToLoad, "station/hall");
    EXPECT_TRUE(TheInput().ControlEnabled());
}

TEST_F(DoorTest, HeroOutsideTheUseBoxOrFacingAwayCannotUseIt) {
    door.lockVariable = 0;
    // 3 units past the door and outside its use box; the position is reset before the second try,
    // which faces 90 degrees away.
    hero->position = {0, 0, 1.5f};
    Use();
    hero->position = {};
    hero->rotation.y = 90.0f;
    Use();
    EXPECT_FALSE(door.opening);
    hero->rotation.y = 0.0f;
    Use();
    EXPECT_TRUE(door.opening);
}

// Switching control off stands the hero idle; the door's animation for the
// hero comes after it and stays.
TEST_F(DoorTest, HeroPlaysTheDoorsAnimationWhileItOpens) {
    door.lockVariable = 0;
    door.heroAnimation = "opendoor";
    // An enter delay of 5 keeps the door opening past these frames, so the hero's animation can be
    // read while the room has not changed.
    door.enterDelay = 5.0f;
    Frame({keyReturn}, 100);
    ASSERT_TRUE(door.opening);
    EXPECT_EQ(hero->animState.name, "opendoor");
    Frame({}, 100);
    EXPECT_EQ(hero->animState.name, "opendoor");
}

class DoorGoneWhileOpeningTest : public DoorTest, public testing::WithParamInterface<std::int16_t> {};

TEST_P(DoorGoneWhileOpeningTest, GivesTheControlBack) {
    door.lockVariable = 0;
    door.name = "door";
    door.enterDelay = 5.0f;
    Frame({keyReturn}, 100);
    ASSERT_TRUE(door.opening);
    ASSERT_FALSE(TheInput().ControlEnabled());
    // Sent while the door is opening and holding control; 60 frames later control is back and the
    // state is still play, so no room change happened.
    TheRoom().TriggerEntities("door", GetParam(), nullptr);
    for (int frame = 0; frame < 60; ++frame) Frame({}, 100);
    EXPECT_TRUE(TheInput().ControlEnabled());
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
}

INSTANTIATE_TEST_SUITE_P(Actions, DoorGoneWhileOpeningTest, testing::Values(ACTION_DISABLE, ACTION_REMOVE),
                         [](const testing::TestParamInfo<std::int16_t>& info) {
                             return info.param == ACTION_DISABLE ? std::string("Disabled") : std::string("Removed");
                         });

TEST_F(DoorTest, SwitchedOffWithoutATriggerGivesTheControlBackToo) {
    door.lockVariable = 0;
    door.enterDelay = 5.0f;
    Frame({keyReturn}, 100);
    ASSERT_TRUE(door.opening);
    // Switched off directly, with no trigger, so the door itself must notice on its next update
    // and end the opening.
    door.active = false;
    Frame({}, 100);
    EXPECT_TRUE(TheInput().ControlEnabled());
    EXPECT_FALSE(door.opening);
}

TEST_F(ActingTest, TileSpinsAndTravelsAlongItsMarkers) {
    auto& tile = Spawn<Tile>(TYPUS_TILE);
    tile.name = "lift";
    tile.spin = {0, 90, 0};
    // A spin of 90 reaches 90 degrees after ten frames of 100.
    tile.Init();
    for (int frame = 0; frame < 10; ++frame) Frame({}, 100);
    EXPECT_NEAR(tile.rotation.y, 90.0f, 1e-3f);

    auto& first = Spawn<Marker>(TYPUS_MARKER, {0, 0, -3});
    first.name = "stop 1";
    first.nextMarker = "stop 2";
    Spawn<Marker>(TYPUS_MARKER, {0, 2, -3}).name = "stop 2";
    auto& mover = Spawn<TileMover>(TYPUS_TILE_MOVER);
    mover.tileName = "lift";
    mover.firstWaypoint = "stop 1";
    mover.speed = 0.7f;
    mover.Trigger(ACTION_ACTIVATE, nullptr);
    for (int frame = 0; frame < 5; ++frame) Frame({}, 100);
    EXPECT_TRUE(Equal(tile.position, Vec3{0, 0, -3}));  // the last leg ends exactly there
    // Stop 2 names no next marker, so the tile stops there and is no longer moving.
    for (int frame = 0; frame < 4; ++frame) Frame({}, 100);
    EXPECT_TRUE(Equal(tile.position, Vec3{0, 2, -3}));
    EXPECT_FALSE(tile.moving);
}

TEST_F(ActingTest, UnitsAgainstABoxTileArePushedOutAlongTheirOwnSides) {
    auto& crate = Spawn<Tile>(TYPUS_TILE, {0, 0, -3});
    crate.shape = 2;
    // The shape size acts as half extents: the box's faces are at z -2.5 and x 1.
    crate.shapeSize = {1, 1, 0.5f};
    Vec3 fromSouth{0, 0, -2.6f};
    EXPECT_TRUE(TheRoom().CollideWorld(hero, fromSouth, {0, 0, -1.5f}, 0.5f, false, true, true));
    // The unit came from the south, so it is pushed out of the z face: -2.5 plus the radius of 0.5
    // gives -2.0.
    EXPECT_FLOAT_EQ(fromSouth.z, -2.0f);
    Vec3 fromEast{1.2f, 0, -3};
    EXPECT_TRUE(TheRoom().CollideWorld(hero, fromEast, {2.5f, 0, -3}, 0.5f, false, true, true));
    // Coming from the east it is pushed along x instead: the face at 1 plus 0.5 gives 1.5.
    EXPECT_FLOAT_EQ(fromEast.x, 1.5f);
}

}  // namespace
}  // namespace pelra
