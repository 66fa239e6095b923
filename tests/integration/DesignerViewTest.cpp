#include <gtest/gtest.h>

#include <cmath>

#include "GameRun.h"
#include "graphics/DebugOverlay.h"
#include "graphics/PngImage.h"

namespace pelra::test {
namespace {

// Pixels of the picture in a line colour of the designer view. Lines are
// drawn opaque, unlit and without fog, so they keep their colour.
int PixelsInColour(const RgbImage& image, OverlayKind kind) {
    const OverlayStyle style = DebugOverlay::StyleOf(kind);
    const float colour[3] = {style.red * 255.0f, style.green * 255.0f, style.blue * 255.0f};
    int count = 0;
    for (std::size_t k = 0; k < image.pixels.size(); k += 3) {
        bool near = true;
        for (int c = 0; c < 3; ++c) near = near && std::abs(image.pixels[k + c] - colour[c]) <= 10.0f;
        count += near ? 1 : 0;
    }
    return count;
}

// Pixels turned clearly redder: the translucent squares of blocked ground.
int ReddenedPixels(const RgbImage& before, const RgbImage& after) {
    int count = 0;
    for (std::size_t k = 0; k < before.pixels.size(); k += 3) {
        const int redder = (after.pixels[k] - before.pixels[k]) - (after.pixels[k + 1] - before.pixels[k + 1]);
        count += redder > 40 ? 1 : 0;
    }
    return count;
}

TEST(DesignerViewTest, F10ShowsShapesZonesBoxesAndBlockedGroundOverTheIntroRoom) {
    GameFolder game;
    const std::string without = (game.path / "without.png").string();
    const std::string with = (game.path / "with.png").string();
    game.Write("keys.txt", "# the view is off until F10\n10 F10\n11\n");
    const RunResult run = game.Run({"--room", "intro/intro", "--marker", "MARKER YARD", "--frames", "16", "--step-ms", "20", "--keys",
                                    (game.path / "keys.txt").string(), "--screenshot", "8:" + without,
                                    "--screenshot", "14:" + with});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.console.find("Designer View: ON"), std::string::npos);
    const auto plain = ReadPng(without);
    const auto marked = ReadPng(with);
    ASSERT_TRUE(plain && marked);
    ASSERT_EQ(plain->pixels.size(), marked->pixels.size());
    // From the start marker the south camera sees lamp posts, crates and the
    // door (tiles), the hero, the door's use box, the zones and the ramp.
    const struct {
        OverlayKind kind;
        const char* name;
        int least;
    } visible[] = {{OverlayKind::TileShape, "tile shapes", 1000},      {OverlayKind::UnitShape, "hero", 1000},
                   {OverlayKind::ActiveCameraZone, "active zone", 1000}, {OverlayKind::CameraZone, "other zones", 500},
                   {OverlayKind::UseBox, "door use box", 300},         {OverlayKind::SlopeCell, "ramp", 100}};
    for (const auto& mark : visible) {
        EXPECT_LT(PixelsInColour(*plain, mark.kind), 50) << mark.name;
        EXPECT_GT(PixelsInColour(*marked, mark.kind), mark.least) << mark.name;
    }
    EXPECT_GT(ReddenedPixels(*plain, *marked), 5000);
}

}  // namespace
}  // namespace pelra::test
