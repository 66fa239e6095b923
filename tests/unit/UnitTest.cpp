/*
 * Tests the shared unit behaviour and the hero in a room fixture where every field cell is
 * walkable and the game is in play. UnitTest spawns units straight into the room and blanks their
 * model names, so no model files are needed. HeroTest builds on it: it places a hero at a marker
 * and calls Init. Each test drives a unit either by calling its methods directly or through Frame
 * calls that feed key codes to the engine. It then checks state, position, rotation, hit points or
 * animation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ModelTestSupport.h"
#include "RoomTestSupport.h"
#include "actors/Enemies.h"
#include "actors/Hero.h"
#include "world/FieldCell.h"

namespace pelra {
namespace {

constexpr int keyUp = 200;
constexpr int keyDown = 208;
constexpr int keyLeft = 203;
constexpr int keyRight = 205;

// A room of walkable floor in play.
class UnitTest : public test::RoomFixture {
protected:
    UnitTest() {
        // Type 1 on every cell is what makes the floor walkable; WallStopsTheWalk turns one cell
        // into a wall by setting it to 2.
        for (FieldCell& cell : TheRoom().fields) cell.fieldTypus = 1;
        TheGame().SetGameState(STATE_PLAY);
    }
    Unit& SpawnUnit(std::int16_t typus, Vec3 position, float heading = 0.0f) {
        // The cast to Unit holds only for a unit typus, so callers must pass one. The heading goes
        // into rotation y, the axis every rotation check below reads.
        auto& unit = static_cast<Unit&>(*TheRoom().SpawnEntity(typus, position, {0.0f, heading, 0.0f}, 1.0f));
        unit.modelName = "";  // these rooms have no models
        return unit;
    }
};

TEST_F(UnitTest, DamageKillsOnceAndACorpseOnlyLosesHitPoints) {
    Unit& mutant = SpawnUnit(TYPUS_UNIT, {});
    mutant.hitPoints = 10;
    // TakeDamage reports true only on the hit that brings hit points to zero: 10 - 4 = 6 reports
    // false, and 6 - 6 = 0 reports true.
    EXPECT_FALSE(mutant.TakeDamage(0, 4));
    EXPECT_TRUE(mutant.TakeDamage(0, 6));
    EXPECT_EQ(mutant.hitPoints, 0);
    // Once the unit is at zero, further damage is still subtracted (0 - 5 gives -5), but it no
    // longer counts as a kill.
    EXPECT_FALSE(mutant.TakeDamage(0, 5));
    EXPECT_EQ(mutant.hitPoints, -5);
    mutant.hitPoints = 3;
    // A hit of 3 on 3 hit points brings the unit to 0 and starts UNIT_DYING.
    mutant.Hit(nullptr, {}, 1, 3);
    EXPECT_EQ(mutant.unitState, UNIT_DYING);
    // The state is reset while hit points stay at 0, so the next Hit shows whether a corpse can be
    // made to die a second time.
    mutant.SetState(0, 0.0f);
    mutant.Hit(nullptr, {}, 1, 3);
    EXPECT_EQ(mutant.unitState, UNIT_IDLE);  // no second death
    EXPECT_FALSE(mutant.AcceptsHit(nullptr, {}, 1, 3));
}

TEST_F(UnitTest, StateTimerCrossesZeroInTheFirstFrameAndAHeadStartSkipsMarks) {
    Unit& mutant = SpawnUnit(TYPUS_MUTANT, {});
    // A state started at time 0 counts mark 0 as crossed within the first advanced frame.
    mutant.SetState(1, 0.0f);
    engine.Advance(mutant.stateTime);
    EXPECT_TRUE(mutant.StateCrossed(0.0f));
    // Starting at 5 puts the timer on the mark already, so the frame that follows does not count
    // as crossing it.
    mutant.SetState(1, 5.0f);
    engine.Advance(mutant.stateTime);
    EXPECT_FALSE(mutant.StateCrossed(5.0f));
}

// One perception case: where the other unit stands, which senses the watcher has, the expected
// answer, and the sight half-angle (45 unless a case widens it to 90).
struct PerceptionCase {
    const char* name;
    Vec3 other;
    bool sight;
    bool nearSense;
    bool perceived;
    float halfAngle = 45.0f;
};

class PerceptionTest : public UnitTest, public testing::WithParamInterface<PerceptionCase> {};

// The watcher stands at the origin facing -z with the default sight cone of
// 45 degrees each way, 99 units ahead, and a near sense of 2 units.
TEST_P(PerceptionTest, SightConeAndNearSense) {
    // The watcher is spawned at heading 0, which the cases take as facing -z; its senses and
    // half-angle are set before the other unit appears.
    Unit& watcher = SpawnUnit(TYPUS_MUTANT, {});
    watcher.usesSight = GetParam().sight;
    watcher.usesNearSense = GetParam().nearSense;
    watcher.sightHalfAngle = GetParam().halfAngle;
    Unit& other = SpawnUnit(TYPUS_MUTANT, GetParam().other);
    EXPECT_EQ(watcher.Perceives(other), GetParam().perceived);
}

// The range of 99 is reached at exactly 99. At a half-angle of 90 the cone edge lies along the x
// axis: z = 0 is outside, z = -0.1 inside and z = 0.1 outside. The near sense reaches behind to
// distance 2 inclusive (2.5 is out) and works with sight switched off.
INSTANTIATE_TEST_SUITE_P(
    Cases, PerceptionTest,
    testing::Values(PerceptionCase{"AheadAtExactlyTheRange", {0, 0, -99}, true, true, true},
                    PerceptionCase{"AheadBeyondTheRange", {0, 0, -99.5f}, true, true, false},
                    PerceptionCase{"ExactlyOnTheConeEdgeIsNotSeen", {-10, 0, 0}, true, false, false, 90.0f},
                    PerceptionCase{"JustInsideTheCone", {-10, 0, -0.1f}, true, false, true, 90.0f},
                    PerceptionCase{"JustBehindTheConeEdge", {-10, 0, 0.1f}, true, false, false, 90.0f},
                    PerceptionCase{"InsideTheCone", {-9, 0, -10}, true, false, true},
                    PerceptionCase{"BehindButNear", {0, 0, 2}, true, true, true},
                    PerceptionCase{"BehindAndFar", {0, 0, 2.5f}, true, true, false},
                    PerceptionCase{"NoSenseAtAll", {0, 0, -1}, false, false, false},
                    PerceptionCase{"NearSenseOnly", {0, 0, -1.5f}, false, true, true}),
    [](const testing::TestParamInfo<PerceptionCase>& info) { return std::string(info.param.name); });

TEST_F(UnitTest, NearestTargetOfTheTeamWithTheLowerSlotWinningATie) {
    Unit& hero = SpawnUnit(TYPUS_HERO, {});
    // This mutant and the next are both 5 units from the hero (3-4-5 triangle), so the tie falls
    // to the earlier slot, the first spawned.
    Unit& first = SpawnUnit(TYPUS_MUTANT, {3, 0, -4});
    SpawnUnit(TYPUS_MUTANT, {-3, 0, -4});
    Unit& far = SpawnUnit(TYPUS_MUTANT, {0, 0, -20});
    EXPECT_EQ(hero.FindNearestPerceived(2), &first);
    EXPECT_EQ(hero.FindNearestPerceived(1), nullptr);  // never itself
    // At 0 hit points the nearest mutant is passed over by AcquireTarget.
    first.hitPoints = 0;
    hero.AcquireTarget(2);
    EXPECT_NE(hero.TargetUnit(), &first);
    // With the far unit removed, the only living candidate is the one at x = -3, so its x tells
    // which unit was chosen.
    far.Remove();
    hero.AcquireTarget(2);
    ASSERT_TRUE(hero.HasTarget());
    EXPECT_EQ(hero.TargetUnit()->position.x, -3.0f);
}

TEST_F(UnitTest, TargetThatDiesLeavesOrIsNoUnitIsDropped) {
    Unit& hero = SpawnUnit(TYPUS_HERO, {});
    Unit& mutant = SpawnUnit(TYPUS_MUTANT, {0, 0, -3});
    hero.AcquireTarget(2);
    ASSERT_TRUE(hero.HasTarget());
    // HasTarget looks at the target's hit points when called and, finding 0, also clears the
    // reference, as the IsSet check shows.
    mutant.hitPoints = 0;
    EXPECT_FALSE(hero.HasTarget());
    EXPECT_FALSE(hero.target.IsSet());
    mutant.hitPoints = 10;
    hero.AcquireTarget(2);
    mutant.Remove();
    SpawnUnit(TYPUS_MUTANT, {0, 0, -3});  // into the same slot
    // A new unit in the old slot does not count as the target, so the reference tells the two
    // apart rather than pointing at the slot alone; without a target, aim falls back to zero z and
    // pitch.
    EXPECT_FALSE(hero.HasTarget());
    EXPECT_EQ(hero.AimPoint().z, 0.0f);
    EXPECT_EQ(hero.AimPitch(), 0.0f);
    // A marker named as the target, say.
    hero.target = TheRoom().RefTo(TheRoom().SpawnEntity(TYPUS_MARKER, {0, 0, -3}, {}, 1.0f));
    // An entity that is not a unit is refused as a target and the reference is cleared.
    EXPECT_FALSE(hero.HasTarget());
    EXPECT_FALSE(hero.target.IsSet());
}

TEST_F(UnitTest, ReachAndAim) {
    Unit& mutant = SpawnUnit(TYPUS_MUTANT, {});
    Unit& hero = SpawnUnit(TYPUS_HERO, {0, 0, -2});
    // The target is set directly by reference, so InReach and AimPoint measure to the hero 2 units
    // straight ahead.
    mutant.target = TheRoom().RefTo(&hero);
    EXPECT_TRUE(mutant.InReach(1.6f, 45.0f));   // 2 < 1.6 + 0.5
    EXPECT_FALSE(mutant.InReach(1.5f, 45.0f));  // 2 is not below 1.5 + 0.5
    // Turned 90 degrees, the mutant has the hero outside its 45-degree half-angle, so the hero is
    // out of reach at the same distance.
    mutant.rotation.y = 90.0f;
    EXPECT_FALSE(mutant.InReach(1.6f, 45.0f));
    EXPECT_FLOAT_EQ(mutant.AimPoint().y, 1.0f);  // half the hero's height
    mutant.rotation.y = 0.0f;
    hero.position = {0, 0, -10};
    // The hero is already straight ahead, so TurnToward leaves the heading at 0.
    mutant.TurnToward(&hero, 10.0f);
    EXPECT_FLOAT_EQ(mutant.rotation.y, 0.0f);
    hero.position = {-10, 0, 0};  // a quarter turn to the left
    // Moving the clock by 100 and updating makes TurnToward see one time unit. The hero lies 90
    // degrees to the left, but the turn stops at the 30 given; a positive angle is a left turn, as
    // with keyLeft.
    clock.now += 100;  // one time unit
    engine.UpdateClock();
    mutant.TurnToward(&hero, 30.0f);
    EXPECT_FLOAT_EQ(mutant.rotation.y, 30.0f);
}

TEST_F(UnitTest, CollisionBodiesOfLivingUnitsOnly) {
    Unit& mutant = SpawnUnit(TYPUS_MUTANT, {});  // cylinder 0.4 wide, 2.0 high
    Vec3 body{0.5f, 0.0f, 0.0f};
    // A body of radius 0.3 at x 0.5, moving toward x 2, is pushed out along x to 0.4 + 0.3 = 0.7,
    // the mutant's radius plus its own.
    EXPECT_TRUE(mutant.Collide(body, {2, 0, 0}, 0.3f, true));
    EXPECT_NEAR(body.x, 0.7f, 1e-5f);
    Vec3 above{0.5f, 2.5f, 0.0f};
    // At y 2.5 the body is above the 2.0 height, so nothing collides.
    EXPECT_FALSE(mutant.Collide(above, above, 0.3f, true));
    // A dead unit no longer collides, but PointInside below still tests its shape.
    mutant.hitPoints = 0;
    Vec3 again{0.5f, 0.0f, 0.0f};
    EXPECT_FALSE(mutant.Collide(again, again, 0.3f, true));
    // The point lies 0.3 from the axis, inside the 0.4 radius.
    EXPECT_TRUE(mutant.PointInside({0.3f, 1.0f, 0.0f}, 0.0f));
    EXPECT_FALSE(mutant.PointInside({0.3f, 1.0f, 0.3f}, 0.0f));  // in the box, outside the cylinder
    EXPECT_FALSE(mutant.PointInside({0.0f, 2.5f, 0.0f}, 0.0f));
    // The margin widens the test: 2.0 + 0.5 reaches y 2.5, and a point exactly there counts as
    // inside.
    EXPECT_TRUE(mutant.PointInside({0.0f, 2.5f, 0.0f}, 0.5f));
}

TEST_F(UnitTest, ActivationConditionAndMemory) {
    Unit& hidden = SpawnUnit(TYPUS_MUTANT, {});
    hidden.conditionVariable = 5;
    hidden.conditionType = 0;
    hidden.conditionValue = 1;
    // The condition on variable 5 (type 0, value 1) is not met here, so UpdateActivation returns
    // false and the unit stays hidden and inactive.
    EXPECT_FALSE(hidden.UpdateActivation());
    EXPECT_FALSE(hidden.visible);
    EXPECT_FALSE(hidden.active);

    Unit& remembered = SpawnUnit(TYPUS_MUTANT, {1, 0, 2}, 30.0f);
    remembered.memorySlot = 3;
    EXPECT_TRUE(remembered.UpdateActivation());
    EXPECT_EQ(remembered.position.z, 2.0f);  // a first visit keeps the room's values
    remembered.position = {5, 0, 5};
    remembered.hitPoints = 0;
    // StoreMemory saves the moved position and the 0 hit points under slot 3. A fresh unit with
    // the same slot takes them over on UpdateActivation and, being dead, goes straight to
    // UNIT_LYING_DEAD.
    remembered.StoreMemory();
    Unit& again = SpawnUnit(TYPUS_MUTANT, {1, 0, 2});
    again.memorySlot = 3;
    again.UpdateActivation();
    EXPECT_EQ(again.position.x, 5.0f);
    EXPECT_EQ(again.hitPoints, 0);
    EXPECT_EQ(again.unitState, UNIT_LYING_DEAD);
}

// The hero, placed at a marker at the origin facing -z, steered by the keys.
class HeroTest : public UnitTest {
protected:
    HeroTest() {
        // The hero takes the marker's position and rotation, as a room would place it. Its model
        // name is cleared before Init, and Init is what makes it the room's hero.
        Entity* marker = TheRoom().SpawnEntity(TYPUS_MARKER, {}, {}, 1.0f);
        Entity* placed = TheRoom().SpawnEntity(TYPUS_HERO, marker->position, marker->rotation, 1.0f);
        auto& spawned = static_cast<Hero&>(*placed);
        spawned.modelName = "";
        spawned.Init();
        hero = &spawned;
    }
    Hero* hero = nullptr;
};

TEST_F(HeroTest, InitMakesItTheRoomsHeroAndTriggersSwitchIt) {
    EXPECT_EQ(TheRoom().HeroEntity(), hero);
    EXPECT_EQ(hero->shadowSize, 0.4f);
    // ACTION_STOP withdraws the hero from the room's hero slot and ACTION_ACTIVATE puts it back.
    hero->Trigger(ACTION_STOP, nullptr);
    EXPECT_EQ(TheRoom().HeroEntity(), nullptr);
    hero->Trigger(ACTION_ACTIVATE, nullptr);
    EXPECT_EQ(TheRoom().HeroEntity(), hero);
}

// Frames of 100 ms are one time unit each: starting takes two frames of
// 0.1273, each walk frame goes 0.19, and a cycle is five frames long.
TEST_F(HeroTest, WalkCyclesThenStopsOnTheMatchingFoot) {
    // The state is recorded after each of nine frames with the up key held.
    std::vector<std::int16_t> states;
    for (int frame = 0; frame < 9; ++frame) {
        Frame({keyUp});
        states.push_back(hero->unitState);
    }
    EXPECT_EQ(states, (std::vector<std::int16_t>{HERO_STARTING, HERO_STARTING, HERO_WALKING, HERO_WALKING, HERO_WALKING,
                                                 HERO_WALKING, HERO_WALKING, HERO_WALKING, HERO_WALKING}));
    EXPECT_EQ(hero->stepCounter, 0);  // two cycles ended
    EXPECT_NEAR(hero->position.z, -(2 * 0.1273f + 6 * 0.19f), 1e-4f);
    // Releasing the key does not stop the hero at once. It still covers 5 walk frames of 0.19,
    // then two stopping frames of 0.1273 with startwalk played backward, which is why the final z
    // is 4 * 0.1273 + 11 * 0.19.
    for (int frame = 0; frame < 5; ++frame) Frame();
    EXPECT_EQ(hero->unitState, HERO_STOPPING);
    EXPECT_EQ(hero->stepCounter, 1);
    Frame();
    EXPECT_EQ(hero->animState.name, "startwalk");
    EXPECT_EQ(hero->animState.mode, ANIMATION_BACKWARD);
    Frame();
    EXPECT_EQ(hero->unitState, HERO_STANDING);
    EXPECT_NEAR(hero->position.z, -(4 * 0.1273f + 11 * 0.19f), 1e-4f);
    // x stays at 0 because the hero faces straight down -z throughout.
    EXPECT_NEAR(hero->position.x, 0.0f, 1e-5f);
}

TEST_F(HeroTest, WalkingBackwardPlaysTheWalkInReverse) {
    // Walking backward moves the hero toward +z, against its facing.
    for (int frame = 0; frame < 5; ++frame) Frame({keyDown});
    EXPECT_EQ(hero->unitState, HERO_WALKING);
    EXPECT_EQ(hero->animState.mode, ANIMATION_BACKWARD);
    EXPECT_GT(hero->position.z, 0.5f);
}

TEST_F(HeroTest, TurnsThirtyDegreesATimeUnitAtAnyGameSpeed) {
    // A 100 ms frame at speed 1 is one time unit of 30 degrees, so two left frames give 60.
    Frame({keyLeft});
    Frame({keyLeft});
    EXPECT_FLOAT_EQ(hero->rotation.y, 60.0f);
    // At game speed 2 a frame holds two time units, so each right frame turns 60 degrees: 60 to 0,
    // then 0 to 300, because the heading wraps into 0 to 360 rather than going negative.
    engine.gameSpeed = 2.0f;
    Frame({keyRight});
    EXPECT_FLOAT_EQ(hero->rotation.y, 0.0f);
    Frame({keyRight});
    EXPECT_FLOAT_EQ(hero->rotation.y, 300.0f);
    // In HERO_COMBAT_STANCE the right key sets moveSide instead of turning the hero.
    hero->SetState(HERO_COMBAT_STANCE, 0.0f);
    Frame({keyRight});
    EXPECT_FLOAT_EQ(hero->rotation.y, 300.0f);  // in combat the weapon turns it
    EXPECT_EQ(hero->moveSide, 4);
}

TEST_F(HeroTest, WithoutAWeaponSpaceDoesNothing) {
    Frame({57});
    EXPECT_EQ(hero->unitState, HERO_STANDING);
}

TEST_F(HeroTest, WallStopsTheWalk) {
    // Type 2 makes this one cell a wall. Thirty frames are more than enough to reach it, and the
    // hero ends 0.5 short of the cell's edge at z = -1.
    TheRoom().fields[static_cast<std::size_t>(30 * 60 + 28)].fieldTypus = 2;  // the cell at z -2 to -1
    for (int frame = 0; frame < 30; ++frame) Frame({keyUp});
    EXPECT_NEAR(hero->position.z, -1.0f + 0.5f, 1e-4f);
}

TEST_F(HeroTest, HitThenBackToStandingAndDeath) {
    // A hit of 30 leaves 70 of the hero's 100 and starts the hit state and animation; five frames
    // later the hero stands again.
    hero->Hit(nullptr, {}, 2, 30);
    EXPECT_EQ(hero->unitState, HERO_HIT);
    EXPECT_EQ(hero->hitPoints, 70);
    EXPECT_EQ(hero->animState.name, "hit");
    for (int frame = 0; frame < 5; ++frame) Frame();
    EXPECT_EQ(hero->unitState, HERO_STANDING);
    hero->SetState(HERO_COMBAT_STANCE, 0.0f);
    // A hit taken in combat stance goes to HERO_HIT_IN_COMBAT and returns to the stance, not to
    // standing.
    hero->Hit(nullptr, {}, 2, 10);
    EXPECT_EQ(hero->unitState, HERO_HIT_IN_COMBAT);
    for (int frame = 0; frame < 5; ++frame) Frame();
    EXPECT_EQ(hero->unitState, HERO_COMBAT_STANCE);
    // 60 against the remaining 60 (70 - 10) brings hit points to 0 and starts dying, and held keys
    // do not bring the hero out of it.
    hero->Hit(nullptr, {}, 2, 60);
    EXPECT_EQ(hero->hitPoints, 0);
    EXPECT_EQ(hero->unitState, HERO_DYING);
    EXPECT_EQ(hero->animState.name, "die");
    for (int frame = 0; frame < 10; ++frame) Frame({keyUp});
    EXPECT_EQ(hero->unitState, HERO_DYING);
}

TEST_F(HeroTest, ScriptedWaitEndsWithItsAnimationButNeverWaitsOnALoop) {
    // A model with a looping idle and a pickup of 20 frames.
    std::filesystem::create_directories("data/model");
    ms3d::File moving = test::ArmFile();
    moving.joints[0].rotationKeys = {{0.0f, {}}, {2.0f, {0, 0, 1}}};
    std::string problem;
    ASSERT_TRUE(ms3d::Write("data/model/hero.ms3d", test::ArmFile(), problem)) << problem;
    ASSERT_TRUE(ms3d::Write("data/model/hero_idle.ms3d", moving, problem)) << problem;
    ASSERT_TRUE(ms3d::Write("data/model/hero_pickup.ms3d", moving, problem)) << problem;
    folder.Write("data/model/hero.ini", "[MODEL_BASEDATA]\nUNIT_HERO\n1.0\n[MODEL_ANIMATION]\nidle\npickup\n");
    // Slot 0 is loaded from hero.ini, which names the model UNIT_HERO. The hero takes that name,
    // and ResolveModel attaches it so PlayAnimation finds the animations.
    engine.modelEngine->LoadSlot(0, "hero");
    hero->modelName = "UNIT_HERO";
    hero->ResolveModel();
    // A looping animation gives the scripted wait no end, so after one frame the hero is standing.
    hero->PlayAnimation("idle", ANIMATION_FORWARD, true, 0.5f);
    hero->SetState(HERO_SCRIPTED, 0.0f);
    Frame();
    EXPECT_EQ(hero->unitState, HERO_STANDING);
    // A non-looping pickup keeps HERO_SCRIPTED until it finishes, which takes more than one frame
    // but no more than eleven.
    hero->PlayAnimation("pickup", ANIMATION_FORWARD, false, 2.0f);
    hero->SetState(HERO_SCRIPTED, 0.0f);
    Frame();
    EXPECT_EQ(hero->unitState, HERO_SCRIPTED);
    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_EQ(hero->unitState, HERO_STANDING);
}

TEST_F(HeroTest, SwitchingControlSendsTheHeroBackToIdle) {
    // Four up frames bring the hero past its two starting frames into walking.
    for (int frame = 0; frame < 4; ++frame) Frame({keyUp});
    ASSERT_EQ(hero->unitState, HERO_WALKING);
    // Taking control away stands the hero up at once with the idle animation; after that, held
    // keys neither move nor turn it.
    TheInput().SetControl(false);
    EXPECT_EQ(hero->unitState, HERO_STANDING);
    EXPECT_EQ(hero->animState.name, "idle");
    const Vec3 before = hero->position;
    for (int frame = 0; frame < 4; ++frame) Frame({keyUp, keyLeft});
    EXPECT_TRUE(Equal(hero->position, before));
}

}  // namespace
}  // namespace pelra
