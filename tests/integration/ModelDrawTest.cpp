#include <gtest/gtest.h>

#include <cmath>

#include "GameRun.h"
#include "RoomData.h"
#include "engine/FileIO.h"
#include "graphics/PngImage.h"
#include "world/CameraEntity.h"
#include "world/EntityFactory.h"

namespace pelra::test {
namespace {

using roomtool::RoomData;

// A bare room: a camera 8 units south of the origin looking north, and the
// same model twice at scale 2, to the left static and to the right animated.
void WriteTwoModelRoom(const GameFolder& game, const std::string& model, const std::string& animation) {
    RoomData room;
    room.header.ambientColor = {0.4f, 0.4f, 0.4f};
    room.header.diffuseColor = {0.8f, 0.8f, 0.8f};
    room.header.lightPosition = {0.0f, 1.0f, 1.0f};
    for (int x = 0; x < 60; ++x) {
        for (int z = 0; z < 60; ++z) room.Cell(x, z).fieldTypus = 1;
    }
    Entity& marker = *room.entities.emplace_back(CreateEntity(TYPUS_MARKER));
    marker.name = "MARKER START";
    marker.position = {0.0f, 0.0f, 4.0f};
    auto& camera = static_cast<CameraEntity&>(*room.entities.emplace_back(CreateEntity(TYPUS_CAMERA)));
    camera.position = {0.0f, 2.0f, 8.0f};
    camera.turnFactor = 0.0f;
    camera.zoneX0 = -10, camera.zoneZ0 = -10, camera.zoneX1 = 10, camera.zoneZ1 = 10;
    for (float x : {-2.0f, 2.0f}) {
        Entity& tile = *room.entities.emplace_back(CreateEntity(TYPUS_TILE));
        tile.modelName = model;
        tile.position = {x, 0.0f, 0.0f};
        tile.scale = 2.0f;
        if (x > 0.0f) tile.animationName = animation;
    }
    FileHandle out((game.path / "data/world/room/twomodels.rer").string(), "wb");
    ASSERT_TRUE(room.Write(out.get()).empty());
}

// Rows from the first to the last one holding something other than the
// grey background, within columns [left, right).
int SilhouetteHeight(const RgbImage& image, int left, int right) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = left; x < right; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            if (std::abs(p[0] - 77) + std::abs(p[1] - 77) + std::abs(p[2] - 77) > 12) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST(ModelDrawTest, StaticAndAnimatedDrawsOfAScaledModelHaveTheSameSize) {
    GameFolder game;
    WriteTwoModelRoom(game, "UNIT_ENEMY_MUTANT", "idle");
    const std::string shot = (game.path / "two.png").string();
    const RunResult run = game.Run({"--room", "twomodels", "--frames", "6", "--step-ms", "20", "--screenshot", "5:" + shot});
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    ASSERT_EQ(run.errors, "");
    const auto image = ReadPng(shot);
    ASSERT_TRUE(image);
    // Right of the HUD's lines in the left corners.
    const int still = SilhouetteHeight(*image, 120, 400);
    const int animated = SilhouetteHeight(*image, 400, 800);
    EXPECT_GT(still, 100);
    EXPECT_NEAR(animated, still, still * 0.1);
}

}  // namespace
}  // namespace pelra::test
