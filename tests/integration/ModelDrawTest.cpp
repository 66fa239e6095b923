#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "GameRun.h"
#include "RoomData.h"
#include "engine/FileIO.h"
#include "graphics/PngImage.h"
#include "graphics/Renderer.h"
#include "world/CameraEntity.h"
#include "world/EntityFactory.h"

namespace pelra::test {
namespace {

using roomtool::RoomData;

// A bare room of walkable ground lit from the front, seen by a camera 8
// units south of the origin looking north; the hero starts at heroZ.
RoomData BareRoom(float heroZ) {
    RoomData room;
    room.header.ambientColor = {0.4f, 0.4f, 0.4f};
    room.header.diffuseColor = {0.8f, 0.8f, 0.8f};
    room.header.lightPosition = {0.0f, 1.0f, 1.0f};
    for (int x = 0; x < 60; ++x) {
        for (int z = 0; z < 60; ++z) room.Cell(x, z).fieldTypus = 1;
    }
    Entity& marker = *room.entities.emplace_back(CreateEntity(TYPUS_MARKER));
    marker.name = "MARKER START";
    marker.position = {0.0f, 0.0f, heroZ};
    auto& camera = static_cast<CameraEntity&>(*room.entities.emplace_back(CreateEntity(TYPUS_CAMERA)));
    camera.position = {0.0f, 2.0f, 8.0f};
    camera.turnFactor = 0.0f;
    camera.zoneX0 = -10, camera.zoneZ0 = -10, camera.zoneX1 = 10, camera.zoneZ1 = 10;
    return room;
}

// The model as a tile at scale 2.
Entity& AddTile(RoomData& room, const std::string& model, Vec3 position) {
    Entity& tile = *room.entities.emplace_back(CreateEntity(TYPUS_TILE));
    tile.modelName = model;
    tile.position = position;
    tile.scale = 2.0f;
    return tile;
}

void WriteRoom(const GameFolder& game, RoomData& room, const std::string& name) {
    FileHandle out((game.path / ("data/world/room/" + name + ".rer")).string(), "wb");
    ASSERT_TRUE(room.Write(out.get()).empty());
}

// The same model twice, to the left static and to the right animated.
void WriteTwoModelRoom(const GameFolder& game, const std::string& model, const std::string& animation) {
    RoomData room = BareRoom(4.0f);
    AddTile(room, model, {-2.0f, 0.0f, 0.0f});
    AddTile(room, model, {2.0f, 0.0f, 0.0f}).animationName = animation;
    WriteRoom(game, room, "twomodels");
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

// A solid mutant, and a translucent one two units behind it and a little
// to the side, or the solid one alone.
void WriteSolidBeforeTranslucentRoom(const GameFolder& game, const std::string& name, bool withTranslucent) {
    RoomData room = BareRoom(6.0f);
    AddTile(room, "UNIT_ENEMY_MUTANT", {0.0f, 0.0f, 2.0f});
    if (withTranslucent) {
        Entity& translucent = AddTile(room, "UNIT_ENEMY_MUTANT", {0.6f, 0.0f, 0.0f});
        translucent.blendMode = BLEND_ADD;
        translucent.alpha = 0.8f;
    }
    WriteRoom(game, room, name);
}

// Solid models may be drawn before the world, but a translucent model
// drawn without depth testing must still be covered by a solid one nearer
// the camera, exactly as if it were not there.
TEST(ModelDrawTest, ANearerSolidModelCoversATranslucentOneBehindIt) {
    GameFolder game;
    WriteSolidBeforeTranslucentRoom(game, "both", true);
    WriteSolidBeforeTranslucentRoom(game, "solid", false);
    std::optional<RgbImage> images[2];
    for (int k = 0; k < 2; ++k) {
        const std::string room = k == 0 ? "both" : "solid";
        const std::string shot = (game.path / (room + ".png")).string();
        const RunResult run = game.Run({"--room", room, "--frames", "6", "--step-ms", "20", "--screenshot", "5:" + shot});
        ASSERT_EQ(run.exitCode, 1) << run.errors;
        images[k] = ReadPng(shot);
        ASSERT_TRUE(images[k]);
    }
    int covered = 0, shown = 0;
    for (int y = 0; y < images[1]->height; ++y) {
        for (int x = 0; x < images[1]->width; ++x) {
            const std::uint8_t* solid = images[1]->Pixel(x, y);
            const std::uint8_t* both = images[0]->Pixel(x, y);
            const bool differs = solid[0] != both[0] || solid[1] != both[1] || solid[2] != both[2];
            const bool background = std::abs(solid[0] - 77) + std::abs(solid[1] - 77) + std::abs(solid[2] - 77) <= 12;
            if (!background) {
                ++covered;
                EXPECT_FALSE(differs) << "at " << x << ", " << y;
                if (differs) return;
            } else if (differs) {
                ++shown;
            }
        }
    }
    EXPECT_GT(covered, 5000);
    EXPECT_GT(shown, 500) << "the translucent model shows nowhere";
}

}  // namespace
}  // namespace pelra::test
