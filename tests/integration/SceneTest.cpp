#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "GameRun.h"
#include "graphics/PngImage.h"

namespace pelra::test {
namespace {

// The intro room seen by the camera whose zone holds the marker. The storm's
// lightning lights the courtyard for two frames at most, so of two pictures
// three frames apart the darker is the room's own light.
RgbImage Shoot(const GameFolder& game, const std::string& marker, const std::string& name) {
    const std::string first = (game.path / ("first-" + name)).string();
    const std::string second = (game.path / ("second-" + name)).string();
    const RunResult run = game.Run({"--room", "intro/intro", "--marker", marker, "--frames", "10", "--step-ms", "20",
                                    "--screenshot", "6:" + first, "--screenshot", "9:" + second});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "");
    const auto shots = std::array{ReadPng(first), ReadPng(second)};
    for (const auto& shot : shots) {
        EXPECT_TRUE(shot);
        if (!shot) return RgbImage{};
    }
    const auto darker = std::min_element(shots.begin(), shots.end(), [](const auto& a, const auto& b) {
        return Brightness(*a, 0, 0, 640, 480) < Brightness(*b, 0, 0, 640, 480);
    });
    return **darker;
}

struct Mean {
    double red = 0, green = 0, blue = 0;
};

// The mean colour of a rectangle of the picture.
Mean MeanColour(const RgbImage& image, int left, int top, int right, int bottom) {
    Mean mean;
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x, ++count) {
            const std::uint8_t* p = image.Pixel(x, y);
            mean.red += p[0], mean.green += p[1], mean.blue += p[2];
        }
    }
    mean.red /= count, mean.green /= count, mean.blue /= count;
    return mean;
}

TEST(SceneTest, IntroRoomIsSeenThroughItsCameras) {
    GameFolder game;
    const RgbImage south = Shoot(game, "MARKER YARD", "south.png");
    const RgbImage gate = Shoot(game, "MARKER FROM HALL", "gate.png");
    ASSERT_EQ(south.width, 800);
    ASSERT_EQ(gate.width, 800);
    // From the south: the warm brick wall across the top, the blue pool to the
    // right, the grey-blue floor below, and nothing black.
    const Mean wall = MeanColour(south, 100, 10, 300, 50);
    EXPECT_GT(wall.red, wall.blue);
    const Mean pool = MeanColour(south, 430, 125, 580, 170);
    EXPECT_GT(pool.blue, pool.red + 20);
    const Mean floor = MeanColour(south, 0, 300, 800, 600);
    EXPECT_GT(floor.blue, floor.red);
    EXPECT_GT(floor.red + floor.green + floor.blue, 60.0);
    // The gate camera looks the other way: a different picture.
    int differing = 0;
    for (std::size_t k = 0; k < south.pixels.size(); k += 3) {
        if (std::abs(south.pixels[k] - gate.pixels[k]) + std::abs(south.pixels[k + 2] - gate.pixels[k + 2]) > 30) {
            ++differing;
        }
    }
    EXPECT_GT(differing, 800 * 600 / 5);
}

}  // namespace
}  // namespace pelra::test
