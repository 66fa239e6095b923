#include "world/Light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RoomTestSupport.h"

namespace pelra {
namespace {

constexpr Vec3 red{1.0f, 0.0f, 0.0f};
constexpr Vec3 blue{0.0f, 0.0f, 1.0f};

class LightTest : public test::RoomFixture {
protected:
    LightTest() {
        light.engine = &engine;
        light.room = &TheRoom();
        light.lightTypus = 0;
        light.color = red;
        light.color2 = blue;
        light.effectSpeed = 1.0f;
        TheGame().SetGameState(STATE_PLAY);
    }
    // The colour at room time t (in tenths of a second).
    Vec3 At(float t) {
        TheRoom().roomTime = t;
        light.Update();
        return light.currentColor;
    }

    Light light;
};

struct TimedCase {
    const char* name;
    std::int16_t effect;
    float phase;
    float t;
    float redPart;  // share of the base colour
};

class LightEffectTest : public LightTest, public testing::WithParamInterface<TimedCase> {};

TEST_P(LightEffectTest, MixesItsTwoColoursOverTime) {
    light.effect = GetParam().effect;
    light.effectPhase = GetParam().phase;
    const Vec3 c = At(GetParam().t);
    EXPECT_NEAR(c.x, GetParam().redPart, 1e-4f);
    EXPECT_NEAR(c.z, 1.0f - GetParam().redPart, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, LightEffectTest,
    testing::Values(TimedCase{"SteadyKeepsItsColour", Light::STEADY, 0.0f, 37.0f, 1.0f},
                    TimedCase{"PulseStartsAtTheMidpoint", Light::PULSE, 0.0f, 0.0f, 0.5f},
                    TimedCase{"PulseReachesTheColourAtNine", Light::PULSE, 0.0f, 9.0f, 1.0f},
                    TimedCase{"PulseReachesTheSecondColourAt27", Light::PULSE, 0.0f, 27.0f, 0.0f},
                    TimedCase{"PulsePhaseShiftsIt", Light::PULSE, 9.0f, 0.0f, 1.0f},
                    TimedCase{"FadeStartsAtTheSecondColour", Light::FADE, 0.0f, 0.0f, 0.0f},
                    TimedCase{"FadeQuarterWay", Light::FADE, 0.0f, 2.5f, 0.5f},
                    TimedCase{"FadeShowsTheColourAtFifty", Light::FADE, 0.0f, 5.0f, 1.0f},
                    TimedCase{"FadeFallsBack", Light::FADE, 0.0f, 7.5f, 0.5f},
                    TimedCase{"FadeRepeatsEveryHundredSteps", Light::FADE, 0.0f, 15.0f, 1.0f},
                    // Past 32767 steps, five and a half minutes at speed 1.
                    TimedCase{"FadeGoesOnPastSixteenBits", Light::FADE, 0.0f, 3282.5f, 0.5f},
                    TimedCase{"FadeKeepsItsWavePast65536Steps", Light::FADE, 0.0f, 6556.0f, 0.8f},
                    TimedCase{"FadeWithANegativePhase", Light::FADE, -10.0f, 2.5f, 0.5f}),
    [](const testing::TestParamInfo<TimedCase>& info) { return info.param.name; });

TEST_F(LightTest, AFadeStaysBetweenItsColoursForHours) {
    light.effect = Light::FADE;
    for (const float phase : {0.0f, -37.3f}) {
        light.effectPhase = phase;
        for (float t = 0.0f; t < 36000.0f; t += 7.7f) {
            const Vec3 c = At(t);
            ASSERT_GE(c.x, 0.0f) << phase << " " << t;
            ASSERT_LE(c.x, 1.0f) << phase << " " << t;
            ASSERT_NEAR(c.x + c.z, 1.0f, 1e-5f) << phase << " " << t;
        }
    }
}

// Full and 95 % colour, a tenth of a second each.
TEST_F(LightTest, BlinkAlternatesFullAndDimmed) {
    light.effect = Light::BLINK;
    std::vector<float> reds;
    for (int frame = 0; frame < 6; ++frame) {
        Frame();
        light.Update();
        reds.push_back(light.currentColor.x);
    }
    EXPECT_EQ(reds, (std::vector<float>{1.0f, 0.95f, 1.0f, 0.95f, 1.0f, 0.95f}));
}

// The first cycle shows the colour for a unit, then the second colour for a
// frame; later the lamp stays lit 4 to 12 units and drops out 0 to 2.
TEST_F(LightTest, AFailingLampDropsOutNowAndThen) {
    light.effect = Light::FAILING;
    Frame({}, 50);  // half a unit
    light.Update();
    EXPECT_EQ(light.currentColor.x, 1.0f);
    Frame({}, 50);
    light.Update();
    EXPECT_EQ(light.currentColor.z, 1.0f);  // the second colour
    EXPECT_LE(light.flickerTimer, -4.0f);
    EXPECT_GE(light.flickerTimer, -12.0f);
    EXPECT_GE(light.flickerLength, 0.0f);
    EXPECT_LE(light.flickerLength, 2.0f);
}

// Without a speed the lamp cannot draw a new cycle: it stays lit.
TEST_F(LightTest, AFailingLampWithoutSpeedStaysLit) {
    light.effect = Light::FAILING_BLINK;
    light.effectSpeed = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
        light.Update();
        ASSERT_TRUE(std::isfinite(light.flickerTimer));
        ASSERT_GT(light.currentColor.x, 0.4f) << frame;
    }
}

TEST_F(LightTest, AnUndefinedEffectIsReported) {
    light.effect = 9;
    At(1.0f);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], "QB Engine Error|QB_LIGHT: Undefined light effect (9) !");
}

TEST_F(LightTest, ReachEndsAtRangePlusRadius) {
    light.position = {0.0f, 2.0f, 0.0f};
    light.range = 4.0f;
    EXPECT_TRUE(light.Reaches({5.0f, 2.0f, 0.0f}, 1.0f));
    EXPECT_FALSE(light.Reaches({5.01f, 2.0f, 0.0f}, 1.0f));
    EXPECT_TRUE(light.ReachesBox({5.0f, 2.0f, -5.0f}, 1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(light.ReachesBox({5.01f, 2.0f, 0.0f}, 1.0f, 0.0f, 0.0f));
    // The height tests are strict: a light exactly at the reach above or below misses.
    EXPECT_FALSE(light.ReachesBox({0.0f, -3.0f, 0.0f}, 0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(light.ReachesBox({0.0f, -2.99f, 0.0f}, 0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(light.ReachesBox({0.0f, 7.0f, 0.0f}, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(light.ReachesBox({0.0f, 6.99f, 0.0f}, 0.0f, 0.0f, 1.0f));
}

}  // namespace
}  // namespace pelra
