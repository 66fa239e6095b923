/*
 * Tests the math behind lens flares without drawing. Axis maps a source's screen position and a
 * value to the flare's distance from the screen centre (320, 240), a strength of value * sqrt(1 -
 * distance / 320), and an angle in degrees; there is no flare at 320 or beyond, or when the value
 * is 0. Design returns the element list for flare types 1 to 3, and is empty for any other type.
 * CellOf maps an element's cell on its sheet to texture coordinates, with v flipped so row 0 is at
 * the top.
 */
#include "graphics/LensFlares.h"

#include <gtest/gtest.h>

#include <string>

namespace pelra {
namespace {

// One source: its screen position, the value passed to Axis, and the expected results. Strength
// and angle only matter when the flare shines.
struct AxisCase {
    std::string name;
    float x;
    float y;
    float value1;
    bool shines;
    float distance;
    float strength;
    float angle;
};

class FlareAxisTest : public testing::TestWithParam<AxisCase> {};

// Distance is checked even when nothing shines. For example, the corner (0, 0) must still report
// 400 from the centre.
TEST_P(FlareAxisTest, FadesTowardTheEdgeAndPointsAtTheSource) {
    const AxisCase& c = GetParam();
    const FlareAxis axis = LensFlares::Axis(c.x, c.y, c.value1);
    EXPECT_EQ(axis.shines, c.shines);
    EXPECT_NEAR(axis.distance, c.distance, 1e-3f);
    // A flare that does not shine has no meaningful strength or angle, so the test stops here.
    if (!c.shines) return;
    EXPECT_NEAR(axis.strength, c.strength, 1e-5f);
    // The expected angles follow asin(dy / distance), taken as 180 minus that for sources left of
    // centre. Upper left therefore comes out as 233.13, not -126.87, and straight up as -90.
    EXPECT_NEAR(axis.angle, c.angle, 1e-3f);
}

// Screen y grows downwards, so a source below the centre has a positive angle.
INSTANTIATE_TEST_SUITE_P(
    Sources, FlareAxisTest,
    testing::Values(AxisCase{"AtTheCentreFullStrengthUnrotated", 320, 240, 0.8f, true, 0, 0.8f, 0},
                    AxisCase{"RightAt240HalfStrength", 560, 240, 1.0f, true, 240, 0.5f, 0},
                    AxisCase{"BelowAt240", 320, 480, 2.0f, true, 240, 1.0f, 90},
                    AxisCase{"AboveAt240", 320, 0, 1.0f, true, 240, 0.5f, -90},
                    AxisCase{"LeftAt240TurnsHalfRound", 80, 240, 1.0f, true, 240, 0.5f, 180},
                    // sqrt(1 - 160 / 320) = sqrt(0.5)
                    AxisCase{"RightAt160", 480, 240, 1.0f, true, 160, 0.70710678f, 0},
                    // 3-4-5 triangles: asin(0.8) = 53.130102 degrees, sqrt(1 - 200 / 320) = 0.6123724
                    AxisCase{"LowerRight", 440, 400, 1.0f, true, 200, 0.6123724f, 53.130102f},
                    AxisCase{"UpperLeft", 200, 80, 1.0f, true, 200, 0.6123724f, 233.130102f},
                    AxisCase{"LowerLeftAbove90", 260, 320, 1.0f, true, 100, 0.8291562f, 126.869898f},
                    AxisCase{"At320Nothing", 640, 240, 1.0f, false, 320, 0, 0},
                    AxisCase{"Beyond320Nothing", 0, 0, 1.0f, false, 400, 0, 0},
                    AxisCase{"ZeroValueNothing", 330, 240, 0.0f, false, 10, 0, 0}),
    [](const testing::TestParamInfo<AxisCase>& info) { return info.param.name; });

// Designs 1, 2 and 3 have 3, 11 and 13 elements. Zero, negative and out-of-range types give an
// empty list rather than failing.
TEST(FlareDesignTest, ThreeDesignsAndNothingElse) {
    EXPECT_EQ(LensFlares::Design(1).size(), 3u);
    EXPECT_EQ(LensFlares::Design(2).size(), 11u);
    EXPECT_EQ(LensFlares::Design(3).size(), 13u);
    for (std::int16_t type : {0, -1, 4, 100}) EXPECT_TRUE(LensFlares::Design(type).empty()) << type;
}

// Each design's first element uses the plain flare texture at position 1.0. Calling front()
// assumes types 1 to 3 are never empty, which the previous test checks.
TEST(FlareDesignTest, EveryDesignStartsOnTheSource) {
    for (std::int16_t type = 1; type <= 3; ++type) {
        const FlareElement& first = LensFlares::Design(type).front();
        EXPECT_EQ(first.texture, TEXTURE_FLARE) << type;
        EXPECT_EQ(first.position, 1.0f) << type;
    }
}

// An element, the pixel size of its sheet, and the expected u/v rectangle of its cell.
struct CellCase {
    std::string name;
    FlareElement element;
    float width;
    float height;
    FlareCell expected;
};

class FlareCellTest : public testing::TestWithParam<CellCase> {};

// A cell's size and its column and row on the sheet map to fractions of the sheet. For example, a
// 32-pixel cell in row 3 of 256 gives v from 1 - 4 * 0.125 = 0.5 to 0.625.
TEST_P(FlareCellTest, CutsTheCellFromTheSheet) {
    const CellCase& c = GetParam();
    const FlareCell cell = LensFlares::CellOf(c.element, c.width, c.height);
    EXPECT_FLOAT_EQ(cell.u0, c.expected.u0);
    EXPECT_FLOAT_EQ(cell.u1, c.expected.u1);
    EXPECT_FLOAT_EQ(cell.v0, c.expected.v0);
    EXPECT_FLOAT_EQ(cell.v1, c.expected.v1);
}

// Row 0 is the top of the image, where v is 1.
INSTANTIATE_TEST_SUITE_P(
    Cells, FlareCellTest,
    testing::Values(CellCase{"WholeFlare", {TEXTURE_FLARE, 128, 128, 0, 0, 1, 1, 1}, 128, 128, {0, 1, 0, 1}},
                    CellCase{"SmallRingTopLeft", {TEXTURE_FLARE_RINGS, 32, 32, 0, 0, 1, 1, 1}, 256, 256,
                             {0, 0.125f, 0.875f, 1}},
                    CellCase{"SmallRingRow3", {TEXTURE_FLARE_RINGS, 32, 32, 0, 3, 1, 1, 1}, 256, 256,
                             {0, 0.125f, 0.5f, 0.625f}},
                    CellCase{"MiddleRingRow2", {TEXTURE_FLARE_RINGS, 64, 64, 0, 2, 1, 1, 1}, 256, 256,
                             {0, 0.25f, 0.25f, 0.5f}},
                    CellCase{"LargeRingColumn1Row1", {TEXTURE_FLARE_RINGS, 128, 128, 1, 1, 1, 1, 1}, 256, 256,
                             {0.5f, 1, 0, 0.5f}},
                    CellCase{"LargeRingColumn1Row0", {TEXTURE_FLARE_RINGS, 128, 128, 1, 0, 1, 1, 1}, 256, 256,
                             {0.5f, 1, 0.5f, 1}}),
    [](const testing::TestParamInfo<CellCase>& info) { return info.param.name; });

// Every element of every design must map inside its texture and have a positive alpha and size.
// The check uses the flare images' stated sheet sizes.
TEST(FlareDesignTest, EveryCellLiesInsideItsTexture) {
    // The game's flare images: 128 x 128 for the flare and the centre, a
    // 256 x 256 sheet of rings.
    const auto size = [](WellKnownTexture texture) { return texture == TEXTURE_FLARE_RINGS ? 256.0f : 128.0f; };
    // Only types 1 to 3 are walked, matching the designs that exist.
    for (std::int16_t type = 1; type <= 3; ++type) {
        for (const FlareElement& element : LensFlares::Design(type)) {
            const FlareCell cell = LensFlares::CellOf(element, size(element.texture), size(element.texture));
            EXPECT_GE(cell.u0, 0.0f) << type;
            EXPECT_LE(cell.u1, 1.0f) << type;
            EXPECT_GE(cell.v0, 0.0f) << type;
            EXPECT_LE(cell.v1, 1.0f) << type;
            EXPECT_GT(element.alpha, 0.0f) << type;
            EXPECT_GT(element.size, 0.0f) << type;
        }
    }
}

}  // namespace
}  // namespace pelra
