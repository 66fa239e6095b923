#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameRun.h"
#include "RoomData.h"
#include "RoomEdit.h"
#include "graphics/TgaImage.h"

namespace pelra::test {
namespace {

using roomtool::RoomData;

// Pixels of a rectangle (in virtual-screen units) clearly red: blood.
int RedPixels(const RgbImage& image, int left, int top, int right, int bottom) {
    int count = 0;
    const double sx = image.width / 640.0, sy = image.height / 480.0;
    for (int y = static_cast<int>(top * sy); y < static_cast<int>(bottom * sy); ++y) {
        for (int x = static_cast<int>(left * sx); x < static_cast<int>(right * sx); ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            if (p[0] > 70 && p[0] > 2 * p[1] && p[0] > 2 * p[2]) ++count;
        }
    }
    return count;
}

// The hall's mutant shot from the start marker; the red pixels, where it
// stands and falls in front of the camera, once it has fallen.
int RedAfterTheShots(const GameFolder& game) {
    EditRoom(game, "station/hall", [](RoomData& hall) { hall.entities.push_back(Handgun({0.0f, 0.0f, 4.6f})); });
    game.Write("shoot.keys", "5 Return\n6\n8 Space\n9\n16 LeftCtrl\n44\n");
    const RunResult run = game.Run({"--room", "station/hall", "--frames", "60", "--step-ms", "100", "--keys",
                                    (game.path / "shoot.keys").string(), "--screenshot",
                                    "59:" + (game.path / "after.png").string()});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.console.find("'hall mutant': Triggering Entities: 'hall mutant dead'"), std::string::npos);
    return RedPixels(Picture(game, "after.png"), 150, 330, 400, 480);
}

// Shot at, the hall's mutant bleeds: drops fly, land as splats and a pool
// spreads where it falls. The control is the same fight with blank blood
// textures, so that whatever red the mutant itself shows counts in both.
TEST(EffectsTest, TheShotMutantBleedsOntoTheFloor) {
    GameFolder bleeding;
    GameFolder bloodless;
    TgaImage blank;
    blank.width = 64;
    blank.height = 64;
    blank.bitsPerPixel = 32;
    blank.pixels.assign(blank.ByteCount(), 0);
    for (const char* name : {"blood", "bloodspat"}) {
        const std::filesystem::path texture = bloodless.path / "art/effect/blood" / (std::string(name) + ".tga");
        ASSERT_TRUE(std::filesystem::exists(texture)) << texture;
        ASSERT_TRUE(WriteTga(texture.string(), blank)) << texture;
    }
    const int withBlood = RedAfterTheShots(bleeding);
    const int withoutBlood = RedAfterTheShots(bloodless);
    EXPECT_GT(withBlood, withoutBlood + 400) << withBlood << " " << withoutBlood;
}

// The dead mutant's pool lies flat on the floor: seen from above it covers
// a wide patch behind the body, where before the mutant falls there is none.
// Stood upright it showed as a narrow streak.
TEST(EffectsTest, TheDeadMutantsPoolLiesFlatOnTheFloor) {
    GameFolder game;
    EditRoom(game, "station/hall", [](RoomData& hall) {
        hall.entities.push_back(Handgun({0.0f, 0.0f, 4.6f}));
        // Steeply enough down to see the floor behind the body.
        for (auto& entity : hall.entities) {
            if (entity->name == "camera entrance") entity->rotation.x = -50.0f;
        }
    });
    game.Write("shoot.keys", "5 Return\n6\n8 Space\n9\n16 LeftCtrl\n44\n");
    const RunResult run = game.Run({"--room", "station/hall", "--frames", "76", "--step-ms", "100", "--keys",
                                    (game.path / "shoot.keys").string(), "--screenshot",
                                    "44:" + (game.path / "before.png").string(), "--screenshot",
                                    "75:" + (game.path / "after.png").string()});
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    const int before = RedPixels(Picture(game, "before.png"), 120, 340, 320, 480);
    const int after = RedPixels(Picture(game, "after.png"), 120, 340, 320, 480);
    EXPECT_GT(after, before + 4000) << before << " " << after;
}

}  // namespace
}  // namespace pelra::test
