// Fixed-clock runs replay exactly: the same seed and keys give the same
// trace and the same pictures, in every room, rain and lightning included.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"

namespace pelra::test {
namespace {

struct ReplayRoom {
    const char* name;
    const char* room;
    const char* marker;
};

// Walks and turns a little, so footsteps (drawn at random) are traced too.
constexpr const char* walkingKeys = "3 Up\n18\n20 Left\n24\n26 Up\n34\n";
constexpr int replayFrames = 40;
const std::vector<int> pictureFrames{14, 27, 40};

struct Replay {
    RunResult run;
    std::string trace;
    std::vector<RgbImage> pictures;
};

// seed empty: no --seed option; more: further options.
Replay Play(const GameFolder& game, const ReplayRoom& room, const std::string& seed,
            const std::string& keys = "walk.keys", const std::vector<std::string>& more = {}) {
    if (keys == "walk.keys") game.Write("walk.keys", walkingKeys);
    std::vector<std::string> options{"--room",   room.room, "--marker", room.marker, "--frames", std::to_string(replayFrames),
                                     "--step-ms", "100",    "--keys",   (game.path / keys).string(),
                                     "--trace",  (game.path / "trace.jsonl").string()};
    if (!seed.empty()) options.insert(options.end(), {"--seed", seed});
    options.insert(options.end(), more.begin(), more.end());
    for (int frame : pictureFrames) {
        const std::string picture = (game.path / (std::to_string(frame) + ".png")).string();
        options.insert(options.end(), {"--screenshot", std::to_string(frame) + ":" + picture});
    }
    Replay replay{game.Run(options), game.Read("trace.jsonl"), {}};
    for (int frame : pictureFrames) replay.pictures.push_back(Picture(game, std::to_string(frame) + ".png"));
    return replay;
}

bool SamePictures(const Replay& a, const Replay& b) {
    for (std::size_t k = 0; k < a.pictures.size(); ++k) {
        if (a.pictures[k].pixels != b.pictures[k].pixels) return false;
    }
    return true;
}

class ReplayTest : public testing::TestWithParam<ReplayRoom> {};

TEST_P(ReplayTest, TheSameSeedGivesTheSameTraceAndPictures) {
    GameFolder first;
    GameFolder second;
    const Replay a = Play(first, GetParam(), "7");
    const Replay b = Play(second, GetParam(), "7");
    ASSERT_EQ(a.run.exitCode, 1) << a.run.errors;
    ASSERT_EQ(b.run.exitCode, 1) << b.run.errors;
    EXPECT_EQ(Lines(a.trace).size(), static_cast<std::size_t>(replayFrames));
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_TRUE(SamePictures(a, b));
}

// From the first traced frame of a room on, the view is the camera whose zone
// holds the hero.
TEST_P(ReplayTest, TheHerosCameraIsActiveFromTheRoomsFirstFrame) {
    GameFolder game;
    const Replay replay = Play(game, GetParam(), "");
    ASSERT_EQ(replay.run.exitCode, 1) << replay.run.errors;
    for (const std::string& line : Lines(replay.trace)) {
        const nlohmann::json traced = nlohmann::json::parse(line, nullptr, false);
        if (traced["hero"].is_null()) continue;
        EXPECT_TRUE(traced["camera"].is_string()) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, ReplayTest,
                         testing::Values(ReplayRoom{"Courtyard", "intro/intro", "MARKER YARD"},
                                         ReplayRoom{"Hall", "station/hall", "MARKER START"},
                                         ReplayRoom{"Laboratory", "station/lab", "MARKER FROM HALL"},
                                         ReplayRoom{"Basement", "station/basement", "MARKER START"},
                                         ReplayRoom{"Roof", "station/roof", "MARKER START"}),
                         [](const testing::TestParamInfo<ReplayRoom>& info) { return std::string(info.param.name); });

const ReplayRoom courtyard{"Courtyard", "intro/intro", "MARKER YARD"};

// The storm's rain falls by the seed: another seed, other drops.
TEST(ReplaySeedTest, AnotherSeedGivesOtherRain) {
    GameFolder first;
    GameFolder second;
    const Replay a = Play(first, courtyard, "7");
    const Replay b = Play(second, courtyard, "8");
    EXPECT_FALSE(SamePictures(a, b));
}

// Without a seed a fixed-clock run still replays: it starts from a fixed one.
TEST(ReplaySeedTest, AFixedClockWithoutASeedReplaysToo) {
    GameFolder first;
    GameFolder second;
    const Replay a = Play(first, courtyard, "");
    const Replay b = Play(second, courtyard, "");
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_TRUE(SamePictures(a, b));
}

// A run's keys recorded with --record, played back with the seed the record
// names, give the same run: a player's bug becomes a test.
TEST(RecordTest, ARecordedRunReplaysExactly) {
    GameFolder first;
    const Replay recorded = Play(first, courtyard, "5", "walk.keys", {"--record", (first.path / "run.keys").string()});
    ASSERT_EQ(recorded.run.exitCode, 1) << recorded.run.errors;
    const std::string record = first.Read("run.keys");
    const std::string replayHint = "# replay: pelra --keys " + (first.path / "run.keys").string() + " --seed 5 --step-ms 100";
    ASSERT_EQ(record.rfind(replayHint, 0), 0u) << record;
    EXPECT_NE(record.find("\n3 Up\n18\n20 Left\n"), std::string::npos) << record;

    GameFolder second;
    second.Write("run.keys", record);
    const Replay replayed = Play(second, courtyard, "5", "run.keys");
    ASSERT_EQ(replayed.run.exitCode, 1) << replayed.run.errors;
    EXPECT_EQ(recorded.trace, replayed.trace);
    EXPECT_TRUE(SamePictures(recorded, replayed));
}

// Without a seed of its own, a recorded run draws one and names it.
TEST(RecordTest, ARecordWithoutASeedNamesTheOneDrawn) {
    GameFolder game;
    const RunResult run = game.Run({"--frames", "3", "--record", (game.path / "run.keys").string()});
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    const std::string record = game.Read("run.keys");
    EXPECT_NE(record.find(" --seed "), std::string::npos) << record;
    EXPECT_NE(record.find("recorded on the real clock"), std::string::npos) << record;
}

TEST(AutomationMistakeTest, ARecordThatCannotBeWrittenIsRefused) {
    GameFolder game;
    const RunResult run = game.Run({"--frames", "2", "--record", (game.path / "missing/run.keys").string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("cannot write the key record"), std::string::npos) << run.errors;
}

TEST(AutomationMistakeTest, AMarkerWithoutARoomIsRefused) {
    GameFolder game;
    const RunResult run = game.Run({"--marker", "MARKER YARD", "--frames", "2"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("'--marker' needs '--room'"), std::string::npos) << run.errors;
}

TEST(AutomationMistakeTest, AScreenshotThatCannotBeWrittenEndsTheRunAsAnError) {
    GameFolder game;
    const std::string unwritable = (game.path / "missing/shot.png").string();
    const RunResult run = game.Run({"--frames", "5", "--step-ms", "100", "--screenshot", "2:" + unwritable});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.console.find("Screenshot '" + unwritable + "' could not be written!"), std::string::npos)
        << run.console;
}

}  // namespace
}  // namespace pelra::test
