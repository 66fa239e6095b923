// A designer saves a room while the game runs with --watch: the room is
// rebuilt and reloaded, the hero stays where it stood when that ground is
// still walkable (else it goes to its marker), the view keeps its camera,
// and a mistake in the source leaves the room running as it was.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "GameRun.h"
#include "RoomRun.h"

namespace pelra::test {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* marker = "MARKER YARD";
// The hero walks a few steps from the marker, then stands.
constexpr const char* walkingKeys = "3 Up\n16\n";
constexpr int editFrame = 40;
constexpr int runFrames = 260;

std::vector<nlohmann::json> TraceLines(const GameFolder& game) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(game.path / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_discarded()) break;  // the line being written
        lines.push_back(std::move(parsed));
    }
    return lines;
}

// Saved as editors do: a new file moved over the old one.
void Save(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path.string() + ".new") << text;
    std::filesystem::rename(path.string() + ".new", path);
}

// Once the traced run has passed editFrame, edit(source, line of that frame)
// gives the sources to save, one after the other, a little apart.
template <typename Edit>
RunResult PlayWhileEditing(const GameFolder& game, Edit edit) {
    const std::filesystem::path source = game.path / "intro.json";
    std::filesystem::copy_file(std::filesystem::path(PELRA_CONTENT_DIR) / "rooms/intro/intro.json", source);
    game.Write("walk.keys", walkingKeys);
    std::atomic<bool> finished = false;
    std::thread editor([&] {
        std::vector<nlohmann::json> lines;
        while (!finished && (lines = TraceLines(game)).size() < editFrame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (finished) return;
        std::ifstream in(source);
        for (const std::string& text : edit(Json::parse(in), lines[editFrame - 1])) {
            Save(source, text);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    RunResult run = game.Run({"--room", "intro/intro", "--marker", marker, "--frames", std::to_string(runFrames),
                              "--step-ms", "100", "--keys", (game.path / "walk.keys").string(), "--watch",
                              source.string(), "--trace", (game.path / "trace.jsonl").string()});
    finished = true;
    editor.join();
    return run;
}

// A ground cell, by the grid the room's rows use, made blocked.
void BlockCell(Json& room, float x, float z) {
    const int column = static_cast<int>(std::floor(x + 30.0f));
    const int row = static_cast<int>(std::floor(z + 30.0f));
    room["ground"]["cells"].push_back({{"x", column}, {"z", row}, {"typus", 2}});
}

TEST(WatchTest, ASavedRoomIsReloadedWithTheHeroWhereItStands) {
    GameFolder game;
    nlohmann::json before;
    const RunResult run = PlayWhileEditing(game, [&](Json room, const nlohmann::json& line) {
        before = line;
        room["header"]["ambientColor"] = {0.6, 0.2, 0.2};
        return std::vector<std::string>{room.dump()};
    });
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.console.find("Room 'intro/intro' reloaded\n"), std::string::npos) << run.console;
    const std::vector<nlohmann::json> trace = TraceLines(game);
    ASSERT_EQ(trace.size(), static_cast<std::size_t>(runFrames));
    const nlohmann::json& after = trace.back();
    ASSERT_GT(std::hypot(Axis(before, 0) - Axis(trace.front(), 0), Axis(before, 2) - Axis(trace.front(), 2)), 0.5f)
        << "the hero walked away from the marker";
    EXPECT_NEAR(Axis(after, 0), Axis(before, 0), 1e-3f);
    EXPECT_NEAR(Axis(after, 2), Axis(before, 2), 1e-3f);
    EXPECT_EQ(after["camera"], before["camera"]);
}

TEST(WatchTest, TheHeroGoesToItsMarkerWhenItsGroundIsBlocked) {
    GameFolder game;
    const RunResult run = PlayWhileEditing(game, [](Json room, const nlohmann::json& line) {
        BlockCell(room, Axis(line, 0), Axis(line, 2));
        return std::vector<std::string>{room.dump()};
    });
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.console.find("Room 'intro/intro' reloaded, the hero at 'MARKER YARD'"), std::string::npos)
        << run.console;
    const std::vector<nlohmann::json> trace = TraceLines(game);
    ASSERT_FALSE(trace.empty());
    // The first traced frame stands at the marker, before the walk.
    EXPECT_NEAR(Axis(trace.back(), 0), Axis(trace.front(), 0), 1e-3f);
    EXPECT_NEAR(Axis(trace.back(), 2), Axis(trace.front(), 2), 1e-3f);
}

// A broken save, then a mended one: the game runs on and picks up the mend.
TEST(WatchTest, AMistakeInTheSourceKeepsTheRoomRunning) {
    GameFolder game;
    const RunResult run = PlayWhileEditing(game, [](Json room, const nlohmann::json&) {
        room["entities"].push_back({{"type", "DRAGON"}});
        std::string broken = room.dump();
        room["entities"].erase(room["entities"].size() - 1);
        return std::vector<std::string>{"{\"header\": ", broken, room.dump()};
    });
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.console.find("Room not reloaded: '"), std::string::npos) << run.console;
    EXPECT_NE(run.console.find("parse error"), std::string::npos) << run.console;
    EXPECT_NE(run.console.find("'type' must name an entity class"), std::string::npos) << run.console;
    EXPECT_NE(run.console.find("Room 'intro/intro' reloaded"), std::string::npos) << run.console;
    EXPECT_EQ(TraceLines(game).size(), static_cast<std::size_t>(runFrames));
}

}  // namespace
}  // namespace pelra::test
