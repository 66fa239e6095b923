// The designer's guide, docs/making-a-room.md, cannot go stale: every piece
// of JSON it shows is part of its room, the room builds, checks clean
// against the game data and has a map, and the guide's key timeline plays
// it from the spray to the courtyard.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CheckCommand.h"
#include "GameData.h"
#include "GameRun.h"
#include "RoomMap.h"
#include "engine/FileIO.h"

namespace pelra::test {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The guide's JSON is compared with the room source, while the checker, the map and the play test
// use the built room file in the game folder.
const fs::path guidePath = fs::path(PELRA_CONTENT_DIR) / "../docs/making-a-room.md";
const fs::path roomSource = fs::path(PELRA_CONTENT_DIR) / "rooms/guide/workshop.json";
const fs::path roomFile = fs::path(PELRA_GAME_DIR) / "data/world/room/guide/workshop.rer";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fenced blocks of a kind ("json", "keys") in the guide.
std::vector<std::string> Blocks(const std::string& kind) {
    const std::string guide = ReadText(guidePath);
    // The lazy [\s\S]*? stops at the first closing fence, so each block is captured on its own;
    // the kind must be followed directly by a newline.
    const std::regex fence("```" + kind + "\\n([\\s\\S]*?)```");
    std::vector<std::string> blocks;
    for (auto it = std::sregex_iterator(guide.begin(), guide.end(), fence); it != std::sregex_iterator(); ++it) {
        blocks.push_back((*it)[1].str());
    }
    return blocks;
}

// Every field of part is in the room with the same value; every entry of a
// list is one of the room's entries.
bool PartOf(const Json& part, const Json& room, std::string& missing) {
    // Only top-level keys are compared. Arrays are matched entry by entry with order ignored, and
    // any other value must equal the room's exactly.
    for (const auto& [key, value] : part.items()) {
        if (!room.contains(key)) {
            missing = "section '" + key + "'";
            return false;
        }
        // A list in the guide against a non-list in the room falls through to the equality check
        // and fails there.
        if (value.is_array() && room[key].is_array()) {
            for (const Json& entry : value) {
                if (std::find(room[key].begin(), room[key].end(), entry) == room[key].end()) {
                    missing = key + " entry " + entry.dump();
                    return false;
                }
            }
        } else if (value != room[key]) {
            missing = "'" + key + "' as the guide shows it";
            return false;
        }
    }
    return true;
}

TEST(GuideTest, EveryPieceOfJsonIsPartOfTheRoom) {
    const Json room = Json::parse(ReadText(roomSource));
    const std::vector<std::string> blocks = Blocks("json");
    // Requiring at least six blocks catches a guide whose blocks stopped matching the fence
    // pattern.
    ASSERT_GE(blocks.size(), 6u);
    for (const std::string& block : blocks) {
        // Parsing without exceptions yields a discarded value instead of throwing, so the
        // offending block can be printed.
        const Json part = Json::parse(block, nullptr, false);
        ASSERT_FALSE(part.is_discarded()) << block;
        std::string missing;
        EXPECT_TRUE(PartOf(part, room, missing)) << "the room has no " << missing;
    }
}

TEST(GuideTest, TheRoomChecksCleanAndHasAMap) {
    roomtool::GameData data(PELRA_GAME_DIR);
    std::ostringstream out;
    // The checker's findings go to out and are shown only when the check fails.
    EXPECT_TRUE(roomtool::CheckRoomFile(roomFile.string(), &data, out)) << out.str();
    roomtool::RoomData room;
    FileHandle in(roomFile.string(), "rb");
    ASSERT_TRUE(in);
    ASSERT_TRUE(room.Read(in.get()).Ok());
    const RgbImage map = roomtool::DrawRoomMap(room, "Workshop", nullptr);
    EXPECT_GT(map.width, 400);
    EXPECT_GT(map.height, 400);
}

TEST(GuideTest, ItsTimelineTakesTheSprayAndLeavesForTheCourtyard) {
    const std::vector<std::string> timelines = Blocks("keys");
    // Exactly one timeline is allowed, so the test is sure to play the one the guide describes.
    ASSERT_EQ(timelines.size(), 1u);
    GameFolder game;
    game.Write("workshop.keys", timelines[0]);
    const RunResult run = game.Run({"--room", "guide/workshop", "--step-ms", "100", "--frames", "100", "--keys",
                                    (game.path / "workshop.keys").string(), "--trace",
                                    (game.path / "workshop.jsonl").string()});
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(run.errors, "");
    bool taken = false, woke = false;
    std::string lastRoom;
    for (const std::string& line : Lines(game.Read("workshop.jsonl"))) {
        const nlohmann::json traced = nlohmann::json::parse(line);
        // The spray counts as taken once variable 150 reads 1 in the workshop; value() treats a
        // missing entry as 0.
        if (traced["room"] == "guide/workshop" && traced["variables"].value("150", 0) == 1) taken = true;
        if (taken && traced["units"].is_array() && !traced["units"].empty()) {
            const nlohmann::json& mutant = traced["units"][0];
            // After the spray is taken, the first unit's x dropping below 3.4 counts as the mutant
            // having moved.
            woke = woke || mutant["position"][0].get<float>() < 3.4f;
        }
        // Holds the room of the last traced frame, which must be the courtyard.
        lastRoom = traced["room"];
    }
    EXPECT_TRUE(taken);
    EXPECT_TRUE(woke) << "the mutant moves once the spray is taken";
    EXPECT_EQ(lastRoom, "intro/intro");
}

}  // namespace
}  // namespace pelra::test
