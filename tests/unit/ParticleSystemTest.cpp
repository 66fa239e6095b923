#include "effects/ParticleSystem.h"

#include <gtest/gtest.h>

#include "RoomTestSupport.h"
#include "effects/ParticleKinds.h"
#include "graphics/SpriteEntity.h"

namespace pelra {
namespace {

class ParticleSystemTest : public test::RoomFixture {
protected:
    ParticleSystemTest() {
        system.engine = &engine;
        system.room = &TheRoom();
    }
    Particle* Create(std::int16_t kind = 0) { return system.CreateParticle(kind, {}, {}, 1.0f, {1, 1, 1}, 1, 1.0f); }

    ParticleSystem system;
};

TEST_F(ParticleSystemTest, WithoutAPoolNothingIsCreated) {
    EXPECT_EQ(Create(), nullptr);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0],
              "QB Engine Error|QB_EPARTICLE: No array length set for particle system! Could not create new particle!");
}

TEST_F(ParticleSystemTest, AFullPoolRefusesTheNextParticle) {
    system.SetCapacity(3);
    for (int i = 0; i < 3; ++i) ASSERT_NE(Create(), nullptr);
    EXPECT_EQ(system.lastParticle, 2);
    EXPECT_EQ(Create(), nullptr);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], "QB Engine Error|QB_EPARTICLE: No free array position found! Could not create new particle!");
}

TEST_F(ParticleSystemTest, KillingLowersTheLastParticlePastFreeSlots) {
    system.SetCapacity(5);
    for (int i = 0; i < 4; ++i) Create();
    system.KillParticle(1);
    EXPECT_EQ(system.lastParticle, 3);  // a kill in the middle leaves it
    system.KillParticle(2);
    system.KillParticle(3);
    EXPECT_EQ(system.lastParticle, 0);  // down past slots 2 and 1
    Particle* reused = Create(7);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused, &system.particles[1]);  // the lowest free slot
    EXPECT_EQ(reused->age, 0.0f);
    system.KillParticle(0);
    system.KillParticle(1);
    EXPECT_TRUE(system.IsEmpty());
    system.KillParticle(99);  // out of the pool: nothing happens
}

TEST_F(ParticleSystemTest, SetFrameCountsCellsRowByRow) {
    system.SetCapacity(1);
    Create();
    system.SetFrame(0, 13, 8);
    EXPECT_EQ(system.particles[0].cellColumn, 5.0f);
    EXPECT_EQ(system.particles[0].cellRow, 1.0f);
    system.SetFrame(0, 3, 0);  // no columns: left as it was
    EXPECT_EQ(system.particles[0].cellColumn, 5.0f);
}

struct FadeCase {
    const char* name;
    float alpha, alphaFade, size, shrink, lifetime;
    int unitsToLive;  // room frames of one unit after which the entity is gone
};

class SpriteFadeTest : public test::RoomFixture, public testing::WithParamInterface<FadeCase> {};

// Whichever of alpha, size and age runs out first ends the sprite, and the
// entity goes with its last sprite.
TEST_P(SpriteFadeTest, TheFirstLimitReachedEndsTheSprite) {
    const FadeCase& c = GetParam();
    TheGame().SetGameState(STATE_PLAY);
    auto* sprites = static_cast<SpriteEntity*>(TheRoom().SpawnEntity(4102, {}, {}, 1.0f));
    sprites->SetCapacity(SpriteEntity::poolSize);
    sprites->CreateSprite(0, {}, {}, c.size, {1, 1, 1}, 1, c.alpha, {});
    sprites->alphaFade = c.alphaFade;
    sprites->shrink = c.shrink;
    sprites->lifetime = c.lifetime;
    for (int unit = 1; unit < c.unitsToLive; ++unit) {
        Frame();
        ASSERT_TRUE(sprites->IsAlive()) << "unit " << unit;
    }
    Frame();
    EXPECT_FALSE(sprites->IsAlive());
}

INSTANTIATE_TEST_SUITE_P(Limits, SpriteFadeTest,
                         testing::Values(FadeCase{"MuzzleFlashAlpha", 0.9f, 0.7f, 0.5f, 0.1f, 0.0f, 2},
                                         FadeCase{"Shrink", 1.0f, 0.0f, 0.5f, 0.2f, 0.0f, 3},
                                         FadeCase{"Lifetime", 1.0f, 0.0f, 0.5f, 0.0f, 4.0f, 4}),
                         [](const testing::TestParamInfo<FadeCase>& info) { return info.param.name; });

// A room in play on flat ground at height 0; each frame is one time unit.
class ParticleKindTest : public test::RoomFixture {
protected:
    ParticleKindTest() {
        for (FieldCell& cell : TheRoom().fields) cell.fieldTypus = 1;
        TheGame().SetGameState(STATE_PLAY);
    }
    template <class T>
    T& Spawn(std::int16_t typus, Vec3 at) {
        return static_cast<T&>(*TheRoom().SpawnEntity(typus, at, {}, 1.0f));
    }
    static int Live(const ParticleSystem& system, std::int16_t kind) {
        int live = 0;
        for (int i = 0; i <= system.lastParticle; ++i) live += system.InUse(i) && system.particles[static_cast<std::size_t>(i)].kind == kind;
        return live;
    }
    static int LiveAll(const ParticleSystem& system) {
        int live = 0;
        for (int i = 0; i <= system.lastParticle; ++i) live += system.InUse(i);
        return live;
    }
};

// Seven drops and two puffs; every drop that lands leaves a splat in its
// place, so the pool never holds more than nine.
TEST_F(ParticleKindTest, ASpatterLandsItsDropsAsSplats) {
    Blood& blood = Spawn<Blood>(4101, {0, 1.2f, 0});
    blood.Spatter(7, {0.0f, 1.2f, 0.0f});
    EXPECT_EQ(Live(blood, Blood::DROP), 7);
    EXPECT_EQ(Live(blood, Blood::PUFF), 2);
    for (int unit = 0; unit < 40 && Live(blood, Blood::DROP) > 0; ++unit) {
        Frame();
        ASSERT_LE(LiveAll(blood), 9);
    }
    EXPECT_EQ(Live(blood, Blood::DROP), 0);
    EXPECT_EQ(Live(blood, Blood::SPLAT), 7);
    for (int i = 0; i <= blood.lastParticle; ++i) {
        const Particle& splat = blood.particles[static_cast<std::size_t>(i)];
        if (!blood.InUse(i) || splat.kind != Blood::SPLAT) continue;
        EXPECT_NEAR(splat.position.y, 0.02f, 1e-4f);
    }
    EXPECT_EQ(engine.state, 0) << Log();
}

struct KeepCase {
    const char* name;
    bool keepPools, keepSplats;
    bool poolStays, spatterStays;
};

class BloodKeepTest : public ParticleKindTest, public testing::WithParamInterface<KeepCase> {};

// Kept blood never fades, so its system is never emptied and never removed.
TEST_P(BloodKeepTest, FadesUnlessTheSettingKeepsIt) {
    engine.renderer->keepBloodPools = GetParam().keepPools;
    engine.renderer->keepBloodSplats = GetParam().keepSplats;
    Blood& pool = Spawn<Blood>(4101, {2, 0, 0});
    pool.Pool(0.15f);
    Blood& spatter = Spawn<Blood>(4101, {-2, 1, 0});
    spatter.Spatter(7, {-2.0f, 1.0f, 0.0f});
    for (int unit = 0; unit < 90; ++unit) Frame();
    EXPECT_EQ(pool.IsAlive(), GetParam().poolStays);
    EXPECT_EQ(spatter.IsAlive(), GetParam().spatterStays);
}

INSTANTIATE_TEST_SUITE_P(Settings, BloodKeepTest,
                         testing::Values(KeepCase{"NothingKept", false, false, false, false},
                                         KeepCase{"PoolsKept", true, false, true, false},
                                         KeepCase{"BothKept", true, true, true, true}),
                         [](const testing::TestParamInfo<KeepCase>& info) { return info.param.name; });

// The fireballs run through the atlas two frames a unit; a second fireball
// comes 3 units after the blast; every particle is gone at age 32.
TEST_F(ParticleKindTest, AnExplosionRunsItsFramesAndBurnsASecondTime) {
    Explosion& explosion = Spawn<Explosion>(4005, {0, 1, 0});
    explosion.Init();
    explosion.Explode();
    EXPECT_EQ(Live(explosion, Explosion::FIREBALL), 3);
    EXPECT_EQ(Live(explosion, Explosion::BURST), 4);
    Frame();
    const Particle& first = explosion.particles[0];
    EXPECT_EQ(first.cellColumn, 2.0f);  // age 1: frame 2
    for (int unit = 2; unit <= 3; ++unit) Frame();
    EXPECT_EQ(Live(explosion, Explosion::FIREBALL), 4);
    for (int unit = 4; unit <= 11; ++unit) Frame();
    EXPECT_EQ(first.cellColumn, 6.0f);  // age 11: frame 22, column 6
    EXPECT_EQ(first.cellRow, 2.0f);
    for (int unit = 12; unit <= 32; ++unit) Frame();
    EXPECT_EQ(Live(explosion, Explosion::BURST), 0);
    EXPECT_EQ(Live(explosion, Explosion::FIREBALL), 1);  // the second fireball, three units younger
    for (int unit = 33; unit <= 35; ++unit) Frame();
    EXPECT_TRUE(explosion.IsEmpty());
    EXPECT_TRUE(explosion.IsAlive());  // it can go off again
    EXPECT_EQ(engine.state, 0) << Log();
}

// A fountain whose rate outruns its pool stops emitting until drops fall;
// it never reports the full pool.
TEST_F(ParticleKindTest, AFullFountainWaitsForFreeSlots) {
    Fountain& fountain = Spawn<Fountain>(4003, {0, 5, 0});
    fountain.rate = 600;
    fountain.floor = -100.0f;
    fountain.speed = 0.01f;
    fountain.Init();
    for (int unit = 0; unit < 3; ++unit) Frame();
    EXPECT_EQ(LiveAll(fountain), 512);
    EXPECT_EQ(engine.state, 0) << Log();
}

}  // namespace
}  // namespace pelra
