#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "actors/Hero.h"
#include "engine/Game.h"

namespace pelra::test {
namespace {

using Json = nlohmann::json;

// The traced frames of a run in the courtyard from a marker, one time unit
// a frame (play begins at frame 3), with a key timeline.
std::vector<Json> WalkFrom(const GameFolder& game, const std::string& marker, const std::string& keys, int frames) {
    game.Write("walk.keys", keys);
    const std::string trace = (game.path / "walk.jsonl").string();
    const RunResult run = game.Run({"--room", "intro/intro", "--marker", marker, "--frames", std::to_string(frames),
                                    "--step-ms", "100", "--keys", (game.path / "walk.keys").string(), "--trace", trace});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::vector<Json> lines;
    for (const std::string& line : Lines(game.Read("walk.jsonl"))) lines.push_back(Json::parse(line));
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(frames));
    return lines;
}

float Axis(const Json& line, int axis) { return line["hero"]["position"][axis].get<float>(); }
float Heading(const Json& line) { return line["hero"]["rotation"][1].get<float>(); }

// Two starting frames of 0.1273, then 0.19 a frame; nine frames held and
// released in the middle of the second full cycle, which then ends and
// stops on the matching foot.
TEST(WalkTest, WalkCyclesCoverTheirDistanceAndStop) {
    GameFolder game;
    const std::vector<Json> trace = WalkFrom(game, "MARKER ZONES", "5 Up\n14\n", 25);
    EXPECT_FLOAT_EQ(Axis(trace[3], 2), 5.5f);
    EXPECT_NEAR(Axis(trace.back(), 2), 5.5f - (4 * 0.1273f + 11 * 0.19f), 1e-3f);
    EXPECT_NEAR(Axis(trace.back(), 0), -1.5f, 1e-4f);
    EXPECT_EQ(trace.back()["hero"]["unitState"], HERO_STANDING);
    EXPECT_FLOAT_EQ(Heading(trace.back()), 0.0f);
}

// The face of the west wall lies at x -12, that of the crate at x -5.1.
TEST(WalkTest, WallsAndTilesStopTheHero) {
    struct Case {
        const char* marker;
        float stopX;
    };
    for (const Case& c : {Case{"MARKER WALL", -11.5f}, Case{"MARKER BLOCK", -5.6f}}) {
        GameFolder game;
        const std::vector<Json> trace = WalkFrom(game, c.marker, "5 Up\n", 40);
        for (std::size_t k = 30; k < trace.size(); ++k) EXPECT_NEAR(Axis(trace[k], 0), c.stopX, 1e-3f) << c.marker << k;
        EXPECT_GE(trace.back()["hero"]["unitState"], HERO_WALKING) << c.marker;  // still trying to walk
    }
}

TEST(WalkTest, TurningIsThirtyDegreesATimeUnitAtGameSpeedOneAndTwo) {
    GameFolder game;
    // Left for three frames; F9 four times (1.25, 1.5, 1.75, 2.0); right for three frames.
    const std::vector<Json> trace =
        WalkFrom(game, "MARKER ZONES", "5 Left\n8\n10 F9\n11\n12 F9\n13\n14 F9\n15\n16 F9\n17\n20 Right\n23\n", 26);
    EXPECT_NEAR(Heading(trace[8]), 90.0f, 1e-3f);
    EXPECT_NEAR(Heading(trace.back()), 270.0f, 1e-3f);
    EXPECT_NEAR(Axis(trace.back(), 2), 5.5f, 1e-4f);  // turning on the spot
}

TEST(WalkTest, ClimbingTheRampRaisesTheHero) {
    GameFolder game;
    const std::vector<Json> trace = WalkFrom(game, "MARKER RAMP", "5 Up\n", 45);
    float previous = 0.0f;
    for (const Json& line : trace) {
        if (line["hero"].is_null()) continue;
        const float height = Axis(line, 1);
        EXPECT_GE(height, previous - 1e-4f);  // never down on the way up
        previous = height;
        // On the ramp the height follows the distance climbed.
        const float z = Axis(line, 2);
        if (z < -0.2f && z > -3.8f) {
            EXPECT_NEAR(height, -z / 4.0f, 0.06f) << z;
        }
    }
    EXPECT_NEAR(Axis(trace.back(), 1), 1.0f, 1e-3f);
    EXPECT_LT(Axis(trace.back(), 2), -4.0f);
}

TEST(WalkTest, TheActiveCameraChangesWhereTheHeroCrossesAZoneBorder) {
    GameFolder game;
    const std::vector<Json> trace = WalkFrom(game, "MARKER ZONES", "5 Up\n", 25);
    EXPECT_EQ(trace[3]["camera"], "camera south");
    EXPECT_EQ(trace.back()["camera"], "camera middle");
    for (std::size_t k = 4; k < trace.size(); ++k) {
        if (trace[k]["camera"] != "camera middle") continue;
        EXPECT_LE(Axis(trace[k], 2), 3.0f);
        EXPECT_GT(Axis(trace[k - 1], 2), 3.0f - 0.2f);
        break;
    }
}

// Arriving at the start, the touch field there runs the fade-in: play
// without interaction for three seconds, then control and the message.
TEST(WalkTest, ArrivalFadesInThenGivesControlAndTheMessage) {
    GameFolder game;
    const std::vector<Json> trace = WalkFrom(game, "MARKER START", "5 Up\n", 45);
    EXPECT_EQ(trace[4]["state"], STATE_PLAY_NO_INTERACTION);
    EXPECT_FLOAT_EQ(Axis(trace[30], 2), 9.0f);  // the key does nothing yet
    EXPECT_EQ(trace.back()["state"], STATE_PLAY);
    EXPECT_LT(Axis(trace.back(), 2), 9.0f);  // then the hero walks
    EXPECT_NE(game.Read("console.txt").find("'intro end': Triggering Entities: 'intro message'"), std::string::npos);
}

}  // namespace
}  // namespace pelra::test
