#include "effects/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "RoomTestSupport.h"
#include "effects/ParticleKinds.h"
#include "graphics/Model.h"
#include "graphics/ModelEngine.h"
#include "graphics/SpriteEntity.h"
#include "world/MathService.h"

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
    auto* sprites = static_cast<SpriteEntity*>(TheRoom().SpawnEntity(TYPUS_SPRITE, {}, {}, 1.0f));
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
    Blood& blood = Spawn<Blood>(TYPUS_BLOOD, {0, 1.2f, 0});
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
    EXPECT_EQ(engine.state, Engine::stateRunning) << Log();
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
    Blood& pool = Spawn<Blood>(TYPUS_BLOOD, {2, 0, 0});
    pool.Pool(0.15f);
    Blood& spatter = Spawn<Blood>(TYPUS_BLOOD, {-2, 1, 0});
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
    Explosion& explosion = Spawn<Explosion>(TYPUS_EXPLOSION, {0, 1, 0});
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
    EXPECT_EQ(engine.state, Engine::stateRunning) << Log();
}

// A fountain whose rate outruns its pool stops emitting until drops fall;
// it never reports the full pool.
TEST_F(ParticleKindTest, AFullFountainWaitsForFreeSlots) {
    Fountain& fountain = Spawn<Fountain>(TYPUS_FOUNTAIN, {0, 5, 0});
    fountain.rate = 600;
    fountain.floor = -100.0f;
    fountain.speed = 0.01f;
    fountain.Init();
    for (int unit = 0; unit < 3; ++unit) Frame();
    EXPECT_EQ(LiveAll(fountain), 512);
    EXPECT_EQ(engine.state, Engine::stateRunning) << Log();
}

// A tongue fades in over its first two units, burns at 0.4, fades out after
// six and is gone past ten; it rises by 0.12 of its size a unit while it
// shrinks. The base flame stays as it was made.
TEST_F(ParticleKindTest, AFireTongueRisesFadesAndDies) {
    Fire& fire = Spawn<Fire>(TYPUS_FIRE, {0, 1, 0});
    fire.Init();
    ASSERT_EQ(LiveAll(fire), 1);
    const Particle& base = fire.particles[0];
    const Particle& tongue = fire.particles[1];
    constexpr float alphaByAge[] = {0.2f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f};
    float height = 1.0f;
    float size = 1.0f;
    for (int age = 1; age <= 10; ++age) {
        Frame();
        ASSERT_TRUE(fire.InUse(1)) << "age " << age;
        EXPECT_EQ(tongue.kind, Fire::TONGUE);
        EXPECT_NEAR(tongue.value, alphaByAge[age - 1], 1e-5f) << "age " << age;
        height += size * 0.12f;
        size -= 0.03f;
        EXPECT_NEAR(tongue.position.y, height, 1e-4f) << "age " << age;
        EXPECT_NEAR(tongue.size, size, 1e-5f) << "age " << age;
        EXPECT_EQ(tongue.cellColumn, static_cast<float>(age % 8)) << "age " << age;
    }
    Frame();
    EXPECT_FALSE(fire.InUse(1));
    EXPECT_EQ(base.kind, Fire::BASE);
    EXPECT_EQ(base.value, 0.4f);
    EXPECT_EQ(base.position.y, 1.0f);
    EXPECT_FLOAT_EQ(base.size, 0.7f);
    EXPECT_TRUE(base.billboard && base.upright && tongue.billboard && tongue.upright);
}

// Streaks start anywhere in the rain's rectangle at its start height, wherever
// the entity itself stands, falling at the rain's pitch and heading.
TEST_F(ParticleKindTest, RainStartsInItsRectangleAtItsHeight) {
    Rain& rain = Spawn<Rain>(TYPUS_RAIN, {50, 3, 50});
    rain.sizeFactor = 0.0f;  // streaks that do not move show where they started
    rain.minX = 10.0f;
    rain.maxX = 12.0f;
    rain.minZ = -4.0f;
    rain.maxZ = -3.0f;
    rain.startHeight = 8.0f;
    rain.fallPitch = 70.0f;
    rain.fallHeading = 30.0f;
    rain.rate = 400;
    rain.Init();
    Frame();
    ASSERT_EQ(LiveAll(rain), 400);
    Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (int i = 0; i <= rain.lastParticle; ++i) {
        const Particle& streak = rain.particles[static_cast<std::size_t>(i)];
        EXPECT_EQ(streak.position.y, 8.0f);
        EXPECT_TRUE(streak.rotation.x >= -80.0f && streak.rotation.x <= -60.0f) << streak.rotation.x;
        EXPECT_TRUE(streak.rotation.y >= 20.0f && streak.rotation.y <= 40.0f) << streak.rotation.y;
        low = {std::min(low.x, streak.position.x), 0.0f, std::min(low.z, streak.position.z)};
        high = {std::max(high.x, streak.position.x), 0.0f, std::max(high.z, streak.position.z)};
    }
    EXPECT_GE(low.x, 10.0f);
    EXPECT_LT(low.x, 10.2f);
    EXPECT_LE(high.x, 12.0f);
    EXPECT_GT(high.x, 11.8f);
    EXPECT_GE(low.z, -4.0f);
    EXPECT_LT(low.z, -3.9f);
    EXPECT_LE(high.z, -3.0f);
    EXPECT_GT(high.z, -3.1f);
}

TEST_F(ParticleKindTest, RainFallsToItsFloor) {
    Rain& rain = Spawn<Rain>(TYPUS_RAIN, {});
    rain.startHeight = 2.0f;
    rain.fallPitch = 90.0f;
    rain.floor = 0.5f;
    rain.rate = 1;
    rain.Init();
    Frame();
    const Particle& streak = rain.particles[0];
    EXPECT_LT(streak.position.y, 2.0f - 0.8f);  // 0.9 along a path at most 10 degrees off the vertical
    Frame();
    EXPECT_FALSE(rain.InUse(0));  // the second step takes it below 0.5
}

struct GrassCase {
    const char* name;
    std::int16_t form;
    std::int16_t count;
    bool reported;
};

// Plants on flat ground at height 1, a scatter at (5, 0, -5) spreading 2 along
// x and 1 along z.
class GrassTest : public ParticleKindTest, public testing::WithParamInterface<GrassCase> {
protected:
    GrassTest() {
        for (FieldCell& cell : TheRoom().fields) cell.height = 1.0f;
        ModelEngine& models = *engine.modelEngine;
        models.slots[0] = std::make_unique<Model>();
        models.slots[0]->name = "plant";
        models.lastIndex = 0;
    }
    Grass& Scatter(std::int16_t form, std::int16_t count) {
        Grass& grass = Spawn<Grass>(TYPUS_GRASS, {5, 0, -5});
        grass.modelName = "";
        grass.plantModel = "plant";
        grass.minSize = 0.5f;
        grass.maxSize = 0.8f;
        grass.count = count;
        grass.spreadX = 2.0f;
        grass.spreadZ = 1.0f;
        grass.sink = 0.25f;
        grass.form = form;
        grass.Init();
        return grass;
    }
};

TEST_P(GrassTest, PlantsStayWithinTheirForm) {
    const GrassCase& param = GetParam();
    const Grass& grass = Scatter(param.form, param.count);
    ASSERT_EQ(LiveAll(grass), param.count);
    for (int i = 0; i < param.count; ++i) {
        const Particle& plant = grass.particles[static_cast<std::size_t>(i)];
        const float dx = plant.position.x - 5.0f, dz = plant.position.z + 5.0f;
        EXPECT_EQ(plant.drawKind, 0);
        EXPECT_EQ(plant.model, 0);
        EXPECT_TRUE(plant.size >= 0.5f && plant.size <= 0.8f) << plant.size;
        EXPECT_FLOAT_EQ(plant.position.y, 0.75f);
        if (param.form == 0) {
            EXPECT_TRUE(std::fabs(dx) <= 2.0f && std::fabs(dz) <= 1.0f) << dx << ", " << dz;
        } else if (param.form == 1 && param.count == 1) {
            EXPECT_EQ(dx, 0.0f);
            EXPECT_EQ(dz, 0.0f);
        } else if (param.form == 1) {
            // Within the ellipse, on the ray of its own share of the full turn.
            EXPECT_LE((dx / 2.0f) * (dx / 2.0f) + dz * dz, 1.0f + 1e-5f);
            const float turn = static_cast<float>(i) / static_cast<float>(param.count - 1) * 360.0f;
            const Vec3 ray = MathService::Forward({0.0f, turn, 0.0f});
            EXPECT_NEAR(dx / 2.0f * ray.z - dz * ray.x, 0.0f, 1e-4f) << "plant " << i;
            EXPECT_GE(dx / 2.0f * ray.x + dz * ray.z, -1e-4f) << "plant " << i;
        } else {
            EXPECT_EQ(dx, 0.0f);  // left where it started
            EXPECT_EQ(dz, 0.0f);
        }
    }
    const bool reported = !dialogs.shown.empty() && dialogs.shown.back() == "QB Engine Error|QB_EPGRASS: Undefined form!";
    EXPECT_EQ(reported, param.reported);
    if (!param.reported) {
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, GrassTest,
                         testing::Values(GrassCase{"Rectangle", 0, 40, false}, GrassCase{"Disc", 1, 40, false},
                                         // One plant makes no share of a turn: it grows at the centre.
                                         GrassCase{"DiscOfOnePlant", 1, 1, false},
                                         GrassCase{"UndefinedFormLeavesThePlantsAtTheCentre", 2, 3, true}),
                         [](const testing::TestParamInfo<GrassCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelra
