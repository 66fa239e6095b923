/*
 * Runs the game on the intro room with a trace file and parses each line the trace holds as JSON.
 * The first test checks that there is one line per frame, numbered from one, each with the
 * expected fields, and that the hero is absent until it is first placed and present on every line
 * after that. The second test points the trace into a folder that does not exist, and expects the
 * game to refuse it with exit code 2 and a message on its error stream.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "engine/Game.h"

namespace pelra::test {
namespace {

using Json = nlohmann::json;

// The lines of a traced run of the intro room, each parsed.
std::vector<Json> TraceIntro(const GameFolder& game, int frames) {
    const std::string trace = (game.path / "trace.jsonl").string();
    const RunResult run = game.Run(
        {"--room", "intro/intro", "--marker", "MARKER YARD", "--frames", std::to_string(frames), "--step-ms", "20", "--trace", trace});
    // A run that stops at its frame limit is expected to exit with code 1 and to write nothing to
    // the error stream.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "");
    std::vector<Json> lines;
    for (const std::string& line : Lines(game.Read("trace.jsonl"))) {
        // Parsing without exceptions turns a malformed line into a discarded value, so a bad line
        // fails only its own check and the loop goes on.
        lines.push_back(Json::parse(line, nullptr, false));
        EXPECT_FALSE(lines.back().is_discarded()) << line;
    }
    return lines;
}

TEST(TraceRunTest, EveryFrameOfTheIntroRoomIsTraced) {
    GameFolder game;
    constexpr int frames = 12;
    const std::vector<Json> lines = TraceIntro(game, frames);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(frames));
    bool heroPlaced = false;
    for (int k = 0; k < frames; ++k) {
        const Json& line = lines[k];
        SCOPED_TRACE(line.dump());
        for (const char* field : {"frame", "state", "room", "hero", "camera", "variables"}) {
            EXPECT_TRUE(line.contains(field)) << field;
        }
        // Frames count from one, so line k carries frame k + 1. If the field is missing, value()
        // falls back to 0 and the check fails.
        EXPECT_EQ(line.value("frame", 0), k + 1);
        EXPECT_EQ(line.value("room", ""), "intro/intro");
        EXPECT_TRUE(line["variables"].is_object());
        // Once placed, the hero stays.
        heroPlaced = heroPlaced || !line["hero"].is_null();
        // Before the first non-null hero every line must be null, and after it none may be. For
        // example, null, null, object, object passes, but object, null fails.
        EXPECT_EQ(line["hero"].is_null(), !heroPlaced);
    }
    const Json& last = lines.back();
    EXPECT_EQ(last["state"], STATE_PLAY);
    ASSERT_TRUE(last["hero"].is_object());
    for (const char* field : {"position", "rotation"}) {
        ASSERT_TRUE(last["hero"][field].is_array()) << field;
        EXPECT_EQ(last["hero"][field].size(), 3u) << field;
    }
    EXPECT_TRUE(last["hero"]["unitState"].is_number_integer());
    EXPECT_GT(last["hero"]["health"], 0);
    ASSERT_TRUE(last["camera"].is_string());
    EXPECT_NE(last["camera"], "");
}

TEST(TraceRunTest, TraceFileThatCannotBeWrittenIsRefusedBeforeStarting) {
    GameFolder game;
    // The folder named missing is never created, so the trace file cannot be opened for writing.
    const RunResult run = game.Run({"--frames", "5", "--trace", (game.path / "missing/trace.jsonl").string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("cannot write trace"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace pelra::test
