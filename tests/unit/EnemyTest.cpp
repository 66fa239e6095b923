#include <gtest/gtest.h>

#include "RoomTestSupport.h"
#include "actors/Enemies.h"
#include "actors/Hero.h"
#include "interface/Hud.h"
#include "interface/Layer2D.h"
#include "world/FieldCell.h"

namespace pelra {
namespace {


// A room in play: the hero at the origin, a mutant two units ahead of it
// facing it.
class EnemyTest : public test::PlayFixture {
protected:
    EnemyTest() : PlayFixture({"seen", "hit", "dead"}) { mutant = &Place<Mutant>(TYPUS_MUTANT, {0, 0, -2}, 180.0f); }
    template <class T>
    T& Place(std::int16_t typus, Vec3 at, float heading, const std::string& targetName = "") {
        auto& enemy = static_cast<T&>(*TheRoom().SpawnEntity(typus, at, {0, heading, 0}, 1.0f));
        enemy.modelName = "";
        enemy.targetName = targetName;
        enemy.sightTrigger = "seen";
        enemy.hitTrigger = "hit";
        enemy.deathTrigger = "dead";
        enemy.Init();
        return enemy;
    }
    void Frames(int count) {
        for (int k = 0; k < count; ++k) Frame({}, 100);
    }

    Mutant* mutant = nullptr;
};

TEST_F(EnemyTest, InitTakesTheNearestHeroAsTarget) {
    EXPECT_TRUE(mutant->HasTarget());
    EXPECT_EQ(mutant->TargetUnit(), hero);
    EXPECT_EQ(mutant->unitState, Enemy::STATE_IDLE);
    EXPECT_EQ(mutant->shadowSize, 0.4f);
}

TEST_F(EnemyTest, IdleDecidesAfterTenUnitsToChaseAndStrikesWithinReach) {
    Frames(9);
    EXPECT_EQ(mutant->unitState, Enemy::STATE_IDLE);
    Frames(1);
    EXPECT_EQ(mutant->unitState, Enemy::STATE_CHASE);  // two units away, the reach is 1 + 0.5
    // Chasing at 0.07 a unit it closes in, then strikes at 5.0 of its attack.
    Frames(60);
    EXPECT_LT(hero->hitPoints, 100);
    EXPECT_EQ((100 - hero->hitPoints) % 15, 0);
}

TEST_F(EnemyTest, DeathComesBeforeTheHitTriggerAndACorpseIsNotKilledAgain) {
    mutant->Hit(hero, mutant->position, 0, 4);
    EXPECT_EQ(mutant->unitState, Enemy::STATE_FLINCH);
    EXPECT_EQ(fired, (std::vector<std::string>{"hit"}));
    mutant->Hit(hero, mutant->position, 0, 6);
    EXPECT_EQ(mutant->unitState, Enemy::STATE_DYING);
    EXPECT_EQ(mutant->shadowType, 0);
    EXPECT_EQ(fired, (std::vector<std::string>{"hit", "dead", "hit"}));
    mutant->SetState(Enemy::STATE_DYING, 3.0f);
    mutant->Hit(hero, mutant->position, 0, 6);
    EXPECT_EQ(fired, (std::vector<std::string>{"hit", "dead", "hit", "hit"}));
    EXPECT_EQ(mutant->hitPoints, -6);
    // A corpse neither blocks nor is moved.
    Vec3 body = mutant->position;
    EXPECT_FALSE(mutant->Collide(body, body, 0.5f, true));
}

TEST_F(EnemyTest, FlinchReturnsToIdleWithAHeadStart) {
    mutant->Hit(hero, mutant->position, 0, 1);
    Frames(6);
    EXPECT_EQ(mutant->unitState, Enemy::STATE_IDLE);
    EXPECT_FLOAT_EQ(mutant->stateTime, 5.0f);
    EXPECT_EQ(mutant->animState.name, "hit");
}

TEST_F(EnemyTest, EnemyThatMayNotAttackStaysIdle) {
    mutant->mayAttack = false;
    mutant->position = {0, 0, -1};
    Frames(11);  // decides to strike at 10, gives up in the next frame
    EXPECT_EQ(mutant->unitState, Enemy::STATE_IDLE);
    EXPECT_FLOAT_EQ(mutant->stateTime, 20.0f);
    Frames(40);
    EXPECT_EQ(mutant->unitState, Enemy::STATE_IDLE);
    EXPECT_EQ(hero->hitPoints, 100);
}

TEST_F(EnemyTest, SightTriggerFiresWhenAnIdleEnemyFirstFindsItsTarget) {
    Clawshrimp& shrimp = Place<Clawshrimp>(TYPUS_CLAWSHRIMP, {0, 0, 30}, 180.0f);  // facing away, far off
    EXPECT_FALSE(shrimp.HasTarget());
    shrimp.rotation.y = 0.0f;
    Frames(10);
    EXPECT_TRUE(shrimp.HasTarget());
    EXPECT_EQ(fired, (std::vector<std::string>{"seen"}));
}

// A target named in the room that is no unit is dropped: the enemy, facing
// away from the hero, waits instead of walking off after a marker.
TEST_F(EnemyTest, ANamedTargetThatIsNoUnitIsDropped) {
    TheRoom().SpawnEntity(TYPUS_MARKER, {0, 0, 40}, {}, 1.0f)->name = "far marker";
    Mutant& waiting = Place<Mutant>(TYPUS_MUTANT, {0, 0, 30}, 180.0f, "far marker");
    EXPECT_FALSE(waiting.HasTarget());
    EXPECT_FALSE(waiting.target.IsSet());
    Frames(30);
    EXPECT_EQ(waiting.unitState, Enemy::STATE_IDLE);
    EXPECT_FLOAT_EQ(waiting.position.z, 30.0f);
}

TEST_F(EnemyTest, DeadEnemyIsRestoredLyingDeadFromItsMemory) {
    mutant->memorySlot = 4;
    mutant->Hit(hero, mutant->position, 0, 20);
    Frames(1);
    TheRoom().Clear();
    Mutant& again = Place<Mutant>(TYPUS_MUTANT, {0, 0, -2}, 180.0f);
    again.memorySlot = 4;
    again.Init();
    EXPECT_EQ(again.unitState, Enemy::STATE_LYING_DEAD);
    EXPECT_EQ(again.hitPoints, 0);
    Frames(1);
    EXPECT_EQ(again.animState.name, "die");
    EXPECT_EQ(again.animState.mode, ANIMATION_STOPPED);
}

struct KindCase {
    const char* name;
    std::int16_t typus;
    std::int16_t damage;
    const char* strikeAnimation;  // the name begins with it
    int attackUnits;
    int flinchUnits;
    float hitAnimationSpeed;
};

class EnemyKindTest : public EnemyTest, public testing::WithParamInterface<KindCase> {
protected:
    Enemy& Facing() {
        mutant->Remove();
        auto& enemy = static_cast<Enemy&>(*TheRoom().SpawnEntity(GetParam().typus, {0, 0, -1}, {0, 180.0f, 0}, 1.0f));
        enemy.modelName = "";
        enemy.Init();
        return enemy;
    }
};

// One strike: the swing starts at once, the claw lands at 5 for the kind's
// damage, and the enemy goes back to idle at the attack's end with a head start.
TEST_P(EnemyKindTest, StrikesWithItsOwnSwingAndDamage) {
    Enemy& enemy = Facing();
    enemy.SetState(Enemy::STATE_ATTACK, 0.0f);
    Frames(1);
    EXPECT_EQ(enemy.animState.name.rfind(GetParam().strikeAnimation, 0), 0u) << enemy.animState.name;
    EXPECT_FLOAT_EQ(enemy.animState.speed, 2.0f);
    Frames(GetParam().attackUnits - 2);
    EXPECT_EQ(hero->hitPoints, 100 - GetParam().damage);
    EXPECT_EQ(enemy.unitState, Enemy::STATE_ATTACK);
    Frames(1);
    EXPECT_EQ(enemy.unitState, Enemy::STATE_IDLE);
    EXPECT_FLOAT_EQ(enemy.stateTime, 5.0f);
}

TEST_P(EnemyKindTest, FlinchesForItsOwnTime) {
    Enemy& enemy = Facing();
    enemy.Hit(hero, enemy.position, 0, 1);
    Frames(GetParam().flinchUnits - 1);
    EXPECT_EQ(enemy.unitState, Enemy::STATE_FLINCH);
    EXPECT_EQ(enemy.animState.name, "hit");
    EXPECT_FLOAT_EQ(enemy.animState.speed, GetParam().hitAnimationSpeed);
    Frames(1);
    EXPECT_EQ(enemy.unitState, Enemy::STATE_IDLE);
    EXPECT_FLOAT_EQ(enemy.stateTime, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyKindTest,
                         testing::Values(KindCase{"Mutant", TYPUS_MUTANT, 15, "attack", 9, 6, 1.0f},
                                         // A flinch of 2.5 ends when the timer passes it at 3.
                                         KindCase{"Clawshrimp", TYPUS_CLAWSHRIMP, 22, "swing", 10, 3, 4.0f}),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// The HUD marks the hero's target only while a weapon is ready and the
// target lives.
TEST_F(EnemyTest, TheHudMarksALivingTargetOfTheReadyHero) {
    Hud& hud = *engine.renderer->layer2D->hud;
    hero->target = TheRoom().RefTo(mutant);
    EXPECT_EQ(hud.MarkedTarget(), nullptr);
    hero->unitState = HERO_COMBAT_STANCE;
    EXPECT_EQ(hud.MarkedTarget(), mutant);
    mutant->hitPoints = 0;
    EXPECT_EQ(hud.MarkedTarget(), nullptr);
}

}  // namespace
}  // namespace pelra
