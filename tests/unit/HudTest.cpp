/*
 * Checks the heads-up display against a room in play. It covers the text lines it builds (frame
 * rate and health, with their place, scale and colour) and which unit it marks, depending on the
 * hero's unit state and the target's hit points. It also covers the four corners of the turning
 * square drawn over that unit. The fixture spawns one unit, gives it hit points and sets it as the
 * hero's target, so every test starts with a living target already referenced.
 */
#include "interface/Hud.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "RoomTestSupport.h"
#include "interface/Layer2D.h"
#include "world/MathService.h"

namespace pelra {
namespace {

// A room in play with the hero at the origin and a unit it may aim at.
class HudTest : public test::PlayFixture {
protected:
    // The unit spawned at (2, 0.5, -3) with 10 hit points is the one every test here inspects; the
    // hero holds it as a room reference from RefTo, not as the raw pointer.
    HudTest() : PlayFixture({}) {
        target = static_cast<Unit*>(TheRoom().SpawnEntity(TYPUS_UNIT, {2, 0.5f, -3}, {}, 1.0f));
        target->modelName = "";
        target->hitPoints = 10;
        hero->target = TheRoom().RefTo(target);
    }
    // The HUD is reached through the engine's renderer and its 2D layer, so it reads the same
    // engine and room state the tests change.
    Hud& TheHud() { return *engine.renderer->layer2D->hud; }

    Unit* target = nullptr;
};

// All HUD lines share x 10, half scale, plain font, left alignment and full alpha; only text and
// height differ between them. Colour is checked through the sum of the three channels, which must
// come to 3.
void ExpectLine(const TextStyle& line, const std::string& text, float y) {
    EXPECT_EQ(line.text, text);
    EXPECT_EQ(line.x, 10.0f);
    EXPECT_EQ(line.y, y);
    EXPECT_EQ(line.scale, 0.5f);
    EXPECT_EQ(line.style, FONT_PLAIN);
    EXPECT_EQ(line.alignment, ALIGN_LEFT);
    EXPECT_EQ(line.alpha, 1.0f);
    EXPECT_EQ(line.red + line.green + line.blue, 3.0f);
}

TEST_F(HudTest, ShowsTheFrameRateAtTheBottomAndTheHealthAtTheTop) {
    engine.framesPerSecond = 42;
    hero->hitPoints = 78;
    // The frame-rate line comes first at y 470, and the health line second at y 20; each number is
    // taken straight from engine.framesPerSecond and hero->hitPoints.
    const std::vector<TextStyle> lines = TheHud().Lines();
    ASSERT_EQ(lines.size(), 2u);
    ExpectLine(lines[0], "FPS: 42", 470.0f);
    ExpectLine(lines[1], "Health: 78", 20.0f);
}

TEST_F(HudTest, WithoutAHeroOnlyTheFrameRateIsShown) {
    // Clearing the room's hero reference drops the health line entirely rather than showing a
    // default; the frame rate reads 0 here.
    TheRoom().hero = {};
    const std::vector<TextStyle> lines = TheHud().Lines();
    ASSERT_EQ(lines.size(), 1u);
    ExpectLine(lines[0], "FPS: 0", 470.0f);
}

// One row per case: the hero's unit state, whether the target keeps its hit points, and whether
// MarkedTarget should return it.
struct MarkCase {
    const char* name;
    std::int16_t heroState;
    bool targetLiving;
    bool marked;
};

class HudMarkTest : public HudTest, public testing::WithParamInterface<MarkCase> {};

// Only the weapon states, 1000 to 1999, mark the target, and only a living one.
TEST_P(HudMarkTest, MarksTheTargetOnlyWithAWeaponReady) {
    hero->unitState = GetParam().heroState;
    // Zero hit points is what makes the target count as not living here.
    if (!GetParam().targetLiving) target->hitPoints = 0;
    EXPECT_EQ(TheHud().MarkedTarget(), GetParam().marked ? target : nullptr);
}

// 999 and 1999 bracket the weapon range from just outside and just inside it, BeingHit expects no
// mark, and DeadTarget keeps a weapon state so only the hit points decide.
INSTANTIATE_TEST_SUITE_P(States, HudMarkTest,
                         testing::Values(MarkCase{"Walking", 999, true, false},
                                         MarkCase{"FirstWeaponState", UNIT_COMBAT_FIRST, true, true},
                                         MarkCase{"LastWeaponState", 1999, true, true},
                                         MarkCase{"BeingHit", UNIT_HIT, true, false},
                                         MarkCase{"DeadTarget", UNIT_COMBAT_FIRST, false, false}),
                         [](const testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

struct TurnCase {
    const char* name;
    float roomTime;
    Vec3 firstCorner;  // from the marker's centre
};

class HudMarkerTurnTest : public HudTest, public testing::WithParamInterface<TurnCase> {};

// A square of one unit lying 0.1 above the target's feet, turning ten
// degrees per unit of room time.
TEST_P(HudMarkerTurnTest, SquareAboveTheTargetTurnsWithTheRoomTime) {
    // The marker's angle follows roomTime directly, so setting it fixes the turn.
    TheRoom().roomTime = GetParam().roomTime;
    const std::array<Vec3, 4> corners = TheHud().MarkerCorners(*target);
    // The target's position raised by 0.1: 0.5 + 0.1 gives 0.6.
    const Vec3 centre{2.0f, 0.6f, -3.0f};
    for (int k = 0; k < 4; ++k) {
        const Vec3& corner = corners[static_cast<std::size_t>(k)];
        EXPECT_FLOAT_EQ(corner.y, 0.6f) << k;
        const Vec3& next = corners[static_cast<std::size_t>((k + 1) % 4)];
        // Neighbouring corners lie one apart, so each side of the square has length 1.
        EXPECT_NEAR(MathService::Distance(corner, next), 1.0f, 1e-5f) << k;
        // Opposite corners meet in the middle.
        const Vec3& opposite = corners[static_cast<std::size_t>((k + 2) % 4)];
        EXPECT_NEAR((corner.x + opposite.x) / 2.0f, centre.x, 1e-5f) << k;
        EXPECT_NEAR((corner.z + opposite.z) / 2.0f, centre.z, 1e-5f) << k;
    }
    // The first corner pins the angle. At time 0 it sits at (-0.5, -0.5); at 4.5, which is 45
    // degrees, it lies on the x axis at minus half the diagonal, -0.70711; at 9, which is 90
    // degrees, it reaches (-0.5, 0.5).
    EXPECT_NEAR(corners[0].x - centre.x, GetParam().firstCorner.x, 1e-4f);
    EXPECT_NEAR(corners[0].z - centre.z, GetParam().firstCorner.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Times, HudMarkerTurnTest,
                         testing::Values(TurnCase{"AtTheStart", 0.0f, {-0.5f, 0, -0.5f}},
                                         TurnCase{"AnEighthTurn", 4.5f, {-0.70711f, 0, 0}},
                                         TurnCase{"AQuarterTurn", 9.0f, {-0.5f, 0, 0.5f}}),
                         [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelra
