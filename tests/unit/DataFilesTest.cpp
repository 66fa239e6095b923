/*
 * Checks, one parameterised case per data folder, that each path in DataFolders is built from its
 * root. A default DataFolders yields paths under "./", and one made with root "game/" yields the
 * same paths under "game/". Each FolderCase pairs a member pointer with both expected strings, and
 * its name becomes the gtest case name.
 */
#include "engine/DataFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace pelra {
namespace {

struct FolderCase {
    const char* name;
    // Pointer to a string member, applied with .* to a fresh DataFolders so that one test body can
    // check every folder.
    std::string DataFolders::*folder;
    const char* belowWorkingFolder;
    const char* belowGame;
};

class DataFoldersTest : public testing::TestWithParam<FolderCase> {};

// The game reads relative to its working folder; the room tool names the
// game folder, and every folder follows it.
TEST_P(DataFoldersTest, FollowTheRoot) {
    EXPECT_EQ(DataFolders{}.*GetParam().folder, GetParam().belowWorkingFolder);
    // Only root is set here, so every nested path, such as font under art, has to follow it.
    EXPECT_EQ(DataFolders{.root = "game/"}.*GetParam().folder, GetParam().belowGame);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DataFoldersTest,
    testing::Values(FolderCase{"art", &DataFolders::art, "./art/", "game/art/"},
                    FolderCase{"font", &DataFolders::font, "./art/font/", "game/art/font/"},
                    FolderCase{"model", &DataFolders::model, "./data/model/", "game/data/model/"},
                    FolderCase{"world", &DataFolders::world, "./data/world/", "game/data/world/"},
                    FolderCase{"messages", &DataFolders::messages, "./data/world/messages/", "game/data/world/messages/"},
                    FolderCase{"room", &DataFolders::room, "./data/world/room/", "game/data/world/room/"},
                    FolderCase{"savegame", &DataFolders::savegame, "./data/world/savegame/",
                               "game/data/world/savegame/"},
                    FolderCase{"sound", &DataFolders::sound, "./sound/", "game/sound/"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelra
