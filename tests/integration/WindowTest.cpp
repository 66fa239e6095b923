// Alt+Return between window and full screen on the 1280x1024 Xvfb screen:
// the 4:3 picture keeps its shape between black bars, and the Return stays
// the window's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "GameRun.h"

namespace pelra::test {
namespace {

constexpr int screenWidth = 1280, screenHeight = 1024;
// 1280x960 of the 4:3 picture, centred: 32 rows of bar above and below.
constexpr int barRows = 32;

// Rows of an image as an image of their own.
RgbImage Rows(const RgbImage& image, int top, int bottom) {
    RgbImage part;
    part.width = image.width;
    part.height = bottom - top;
    const auto rowBytes = static_cast<std::ptrdiff_t>(image.width) * 3;
    part.pixels.assign(image.pixels.begin() + top * rowBytes, image.pixels.begin() + bottom * rowBytes);
    return part;
}

int NonBlackPixels(const RgbImage& image) {
    int count = 0;
    for (std::size_t i = 0; i + 2 < image.pixels.size(); i += 3) {
        if (image.pixels[i] != 0 || image.pixels[i + 1] != 0 || image.pixels[i + 2] != 0) ++count;
    }
    return count;
}

// The hall in a window at frame 4, full screen at frames 8 and 10 (Alt+Return
// at frame 6) and in a window again at frame 14 (Alt+Return at frame 12).
TEST(WindowTest, AltReturnShowsThePictureFullScreenBetweenBarsAndBack) {
    GameFolder game;
    game.Write("keys.txt", "6 LeftAlt Return\n7\n12 LeftAlt Return\n13\n");
    std::vector<std::string> options{"--room", "station/hall", "--frames", "16", "--step-ms", "100", "--keys",
                                     (game.path / "keys.txt").string()};
    for (const char* shot : {"4:before", "8:full", "10:stillfull", "14:after"}) {
        const std::string text = shot;
        const auto colon = text.find(':');
        options.insert(options.end(),
                       {"--screenshot", text.substr(0, colon + 1) + (game.path / (text.substr(colon + 1) + ".png")).string()});
    }
    const RunResult run = game.Run(options);
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(run.errors, "");

    const RgbImage before = Picture(game, "before.png");
    const RgbImage after = Picture(game, "after.png");
    EXPECT_EQ(before.width, 800);
    EXPECT_EQ(before.height, 600);
    EXPECT_EQ(after.width, 800);
    EXPECT_EQ(after.height, 600);
    const double windowed = Brightness(before, 0, 40, 640, 440);
    ASSERT_GT(windowed, 20.0);

    for (const char* name : {"full.png", "stillfull.png"}) {
        SCOPED_TRACE(name);
        const RgbImage full = Picture(game, name);
        ASSERT_EQ(full.width, screenWidth);
        ASSERT_EQ(full.height, screenHeight);
        EXPECT_EQ(NonBlackPixels(Rows(full, 0, barRows)), 0);
        EXPECT_EQ(NonBlackPixels(Rows(full, screenHeight - barRows, screenHeight)), 0);
        // The same view, only larger: the scene as bright as in the window, and the
        // HUD's "Health: 100" at the picture's top left, not under the bar.
        const RgbImage picture = Rows(full, barRows, screenHeight - barRows);
        EXPECT_NEAR(Brightness(picture, 0, 40, 640, 440), windowed, windowed / 10);
        EXPECT_GT(BrightPixels(picture, 0, 8, 160, 30), 40);
        EXPECT_NEAR(Brightness(picture, 0, 0, 640, 480), Brightness(before, 0, 0, 640, 480), windowed / 10);
    }
}

struct LogoReturnCase {
    const char* name;
    const char* timeline;
    std::size_t menusOpened;
};

class LogoReturnTest : public testing::TestWithParam<LogoReturnCase> {};

// Return on the logo opens the main menu; the Return of Alt+Return never
// does, not even when Alt is let go before it.
TEST_P(LogoReturnTest, OnlyAPlainReturnOpensTheMainMenu) {
    const LogoReturnCase& c = GetParam();
    GameFolder game;
    game.Write("keys.txt", c.timeline);
    const RunResult run =
        game.Run({"--frames", "30", "--step-ms", "20", "--keys", (game.path / "keys.txt").string()});
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    const std::vector<std::string> lines = Lines(run.console);
    const auto opened = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Setting Game State: 1002", 0) == 0;
    });
    EXPECT_EQ(static_cast<std::size_t>(opened), c.menusOpened);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LogoReturnTest,
    testing::Values(LogoReturnCase{"PlainReturn", "12 Return\n13\n", 1},
                    LogoReturnCase{"AltReturn", "12 LeftAlt Return\n13\n", 0},
                    LogoReturnCase{"AltLetGoFirst", "12 LeftAlt Return\n14 Return\n16\n", 0},
                    LogoReturnCase{"AltReturnThenReturn", "12 LeftAlt Return\n13\n16 Return\n17\n", 1}),
    [](const testing::TestParamInfo<LogoReturnCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelra::test
