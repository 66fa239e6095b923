/*
 * Checks FitPicture, which returns the largest rectangle of the picture's shape that fits the
 * drawable area, centred, leaving bars on two opposite sides. A table pins exact rectangles for
 * exact fits, wider and taller areas, rounding, single pixels, empty areas and pictures without
 * size. A sweep over many window sizes checks the general properties instead of exact values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "engine/platform/Window.h"

namespace pelra::platform {

// gtest finds this through the ViewRect namespace, so a failing comparison prints the four fields
// instead of raw bytes.
void PrintTo(const ViewRect& rect, std::ostream* out) {
    *out << "{" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << "}";
}

namespace {

// Drawable size, picture size and the rectangle FitPicture must return.
struct FitCase {
    const char* name;
    int drawableWidth, drawableHeight, pictureWidth, pictureHeight;
    ViewRect expected;
};

class FitPictureTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitPictureTest, GivesTheCentredRectangleOfThePicturesShape) {
    const FitCase& c = GetParam();
    EXPECT_EQ(FitPicture(c.drawableWidth, c.drawableHeight, c.pictureWidth, c.pictureHeight), c.expected);
}

// Worked cases: in 1920x1080 the height fills, the width is 1080·4/3 = 1440 and x = (1920 −
// 1440)/2 = 240. In 1001x500 the width 500·4/3 = 666.67 rounds to 667 and x = (1001 − 667)/2 =
// 167. A positive area never gets a side below one pixel. A zero or negative drawable side gives 0
// on that side. A picture with no width or no height fills the whole area.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FitPictureTest,
    testing::Values(FitCase{"ExactFit", 800, 600, 800, 600, {0, 0, 800, 600}},
                    FitCase{"SameShapeLarger", 1600, 1200, 800, 600, {0, 0, 1600, 1200}},
                    FitCase{"WiderBarsAtTheSides", 1920, 1080, 800, 600, {240, 0, 1440, 1080}},
                    FitCase{"TallerBarsAboveAndBelow", 1280, 1024, 800, 600, {0, 32, 1280, 960}},
                    FitCase{"OneColumnTooWide", 801, 600, 800, 600, {0, 0, 800, 600}},
                    FitCase{"OddWidthRoundsToNearest", 1001, 500, 800, 600, {167, 0, 667, 500}},
                    FitCase{"OddHeightRoundsToNearest", 333, 1000, 800, 600, {0, 375, 333, 250}},
                    FitCase{"WidePictureInSquare", 16384, 16384, 16384, 1, {0, 8191, 16384, 1}},
                    FitCase{"OnePixel", 1, 1, 800, 600, {0, 0, 1, 1}},
                    FitCase{"OneColumnKeepsAPixel", 1, 1000, 800, 600, {0, 499, 1, 1}},
                    FitCase{"OneRowKeepsAPixel", 1000, 1, 800, 600, {499, 0, 1, 1}},
                    FitCase{"NoDrawableArea", 0, 0, 800, 600, {0, 0, 0, 0}},
                    FitCase{"NoDrawableWidth", 0, 600, 800, 600, {0, 0, 0, 600}},
                    FitCase{"NegativeDrawableCountsAsNone", -5, 10, 800, 600, {0, 0, 0, 10}},
                    FitCase{"PictureWithoutSizeFills", 640, 480, 0, 0, {0, 0, 640, 480}},
                    FitCase{"PictureWithoutHeightFills", 640, 480, 800, 0, {0, 0, 640, 480}}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// Over many window sizes: inside the area, never negative, centred to the
// pixel, touching two opposite sides, and of the picture's shape to within
// the rounding of one pixel.
TEST(FitPictureSweepTest, StaysInsideCentredAndOfThePicturesShape) {
    // Steps of 13 and 17 spread the sizes up to 700 without trying every pair. ASSERT stops at the
    // first failing size, which the trace names.
    for (int width = 1; width <= 700; width += 13) {
        for (int height = 1; height <= 700; height += 17) {
            const ViewRect r = FitPicture(width, height, 800, 600);
            SCOPED_TRACE(testing::Message() << width << "x" << height);
            ASSERT_GE(r.x, 0);
            ASSERT_GE(r.y, 0);
            ASSERT_GE(r.width, 1);
            ASSERT_GE(r.height, 1);
            ASSERT_LE(r.x + r.width, width);
            ASSERT_LE(r.y + r.height, height);
            // The two margins on each axis differ by at most one pixel, the odd leftover pixel
            // going to one side.
            ASSERT_LE(std::abs((width - r.x - r.width) - r.x), 1);
            ASSERT_LE(std::abs((height - r.y - r.height) - r.y), 1);
            // At least one side of the rectangle spans the whole area.
            ASSERT_TRUE(r.width == width || r.height == height);
            // width / height against 4 / 3, off by at most half a pixel on the scaled side.
            ASSERT_LE(std::abs(3 * r.width - 4 * r.height), 2);
        }
    }
}

}  // namespace
}  // namespace pelra::platform
