#include "effects/ParticleSystem.h"

#include <gtest/gtest.h>

#include "RoomTestSupport.h"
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

}  // namespace
}  // namespace pelra
