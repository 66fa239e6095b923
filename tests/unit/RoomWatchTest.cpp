/*
 * Tests RoomWatch, which follows a room's JSON source and rebuilds its room file, and
 * BuildRoomFile, which the watch's rebuilds are checked against. Each test makes a temporary
 * folder, saves a source into it the way an editor would, then asks the watch whether the source
 * changed or has it rebuild. A good source replaces the old room file and sends the check's
 * remarks to the notes list. A broken source returns problems and leaves the old room file alone.
 * A last test shows that an entity count over the game's limit fails the build with no file
 * written.
 */
#include "RoomWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "RoomBuild.h"
#include "RoomData.h"
#include "TestSupport.h"

namespace pelra::roomtool {
namespace {

// A room whose trigger names no entity: it builds, and the check has
// something to say about it.
constexpr const char* room = R"({"header": {"name": "Cell"},
    "entities": [{"type": "MARKER", "name": "MARKER START"}, {"type": "TRIGGER", "name": "bell", "targets[0]": "ghost"}]})";

// Saved as editors do: a new file moved over the old one.
void Save(const test::TempFolder& folder, const std::string& text) {
    // The text is written under a second name and then renamed over room.json, so the watch never
    // sees a half-written source.
    folder.Write("room.json.new", text);
    std::filesystem::rename(folder.path / "room.json.new", folder.path / "room.json");
}

TEST(RoomWatchTest, EachSaveIsOneChange) {
    test::TempFolder folder;
    Save(folder, room);
    // The watch takes the source as it is at construction as its starting point, so the first
    // Changed below has nothing to report.
    RoomWatch watch(folder.path / "room.json", folder.path / "room.rer");
    EXPECT_FALSE(watch.Changed()) << "the source as the watch found it";
    // Each save adds one more space, so its text differs from every earlier save and each save is
    // a real change.
    Save(folder, std::string(room) + " ");
    EXPECT_TRUE(watch.Changed());
    // A change is reported once; asking again without a new save gives false.
    EXPECT_FALSE(watch.Changed());
    // Removing the source is not reported as a change, and the save after it still is.
    std::filesystem::remove(folder.path / "room.json");
    EXPECT_FALSE(watch.Changed()) << "a source gone for a moment";
    Save(folder, std::string(room) + "  ");
    EXPECT_TRUE(watch.Changed());
}

TEST(RoomWatchTest, ABuiltRoomReplacesTheRoomFileAndItsCheckIsNoted) {
    test::TempFolder folder;
    Save(folder, room);
    folder.Write("room.rer", "old");
    const RoomWatch watch(folder.path / "room.json", folder.path / "room.rer");
    std::vector<std::string> notes;
    // The trigger's unknown target does not stop the build: the problem list stays empty and the
    // remark goes to notes instead.
    EXPECT_TRUE(watch.Rebuild(notes).empty());
    EXPECT_NE(folder.Read("room.rer"), "old");
    ASSERT_EQ(notes.size(), 1u);
    // Entities are counted from zero, so "entity 1" is the trigger, the second entry in the room.
    EXPECT_NE(notes[0].find("check: entity 1 TRIGGER 'bell': targets[0] 'ghost' names no entity"), std::string::npos)
        << notes[0];
}

struct BrokenCase {
    const char* name;
    const char* source;
    const char* problem;
};

class BrokenSourceTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSourceTest, LeavesTheRoomFileAsItWas) {
    test::TempFolder folder;
    Save(folder, GetParam().source);
    folder.Write("room.rer", "old");
    const RoomWatch watch(folder.path / "room.json", folder.path / "room.rer");
    std::vector<std::string> notes;
    const std::vector<std::string> problems = watch.Rebuild(notes);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find(GetParam().problem), std::string::npos) << problems[0];
    EXPECT_EQ(folder.Read("room.rer"), "old");
    // After a failed build the folder must hold no room.rer.part either.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "room.rer.part"));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSourceTest,
                         testing::Values(BrokenCase{"notJson", "{\"header\": ", "parse error"},
                                         BrokenCase{"unknownSection", R"({"rooms": []})", "unknown section 'rooms'"},
                                         BrokenCase{"unknownClass", R"({"entities": [{"type": "DRAGON"}]})", "'type' must name an entity class"}),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// What the game would refuse to read is refused by the build too, in the
// check's words.
TEST(RoomBuildTest, MoreEntitiesThanTheGameReadsAreNotBuilt) {
    test::TempFolder folder;
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(R"({"entities": []})");
    // 129 markers, one more than the 128 in the expected message, each with its own name.
    for (int k = 0; k < 129; ++k) json["entities"].push_back({{"type", "MARKER"}, {"name", "MARKER " + std::to_string(k)}});
    folder.Write("crowd.json", json.dump());
    RoomData built;
    const BuildResult result = BuildRoomFile(folder.path / "crowd.json", folder.path / "crowd.rer", built);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0],
              (folder.path / "crowd.json").string() + ": the room holds 129 entities, more than the 128 a room can hold");
    // A refused build writes no room file at all.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "crowd.rer"));
}

}  // namespace
}  // namespace pelra::roomtool
