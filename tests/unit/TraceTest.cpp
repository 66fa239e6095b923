/*
 * Tests Trace, which turns the engine state of one frame into a single JSON line, and the
 * command-line options that start automated runs. Trace::Line reports the game state, room file,
 * hero, active camera, variables in use, units and the sounds passed in. Trace::Write appends that
 * line to a file opened with Open. RoomFixture supplies the engine, a room and a temporary folder.
 */
#include "engine/Trace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "RoomTestSupport.h"
#include "actors/Hero.h"
#include "actors/Unit.h"
#include "engine/CommandLine.h"
#include "world/CameraEntity.h"

namespace pelra {
namespace {


class TraceTest : public test::RoomFixture {
protected:
    // The hero is placed at a spawned marker, so the position and rotation given here become the
    // hero's starting pose.
    Entity& PlaceHero(Vec3 position, Vec3 rotation) {
        Entity* marker = TheRoom().SpawnEntity(TYPUS_MARKER, position, rotation, 1.0f);
        return *TheRoom().PlaceHero(marker);
    }
    // The camera's name is what the trace prints, and only the camera made active is reported.
    void ActivateCamera(const std::string& name) {
        auto* camera = static_cast<CameraEntity*>(TheRoom().SpawnEntity(TYPUS_CAMERA, {}, {}, 1.0f));
        camera->name = name;
        TheRoom().camera.SetActive(camera);
    }
};

// The state is written as its numeric value; with no hero or active camera both are null, and the
// variables are an empty object.
TEST_F(TraceTest, EmptyRoomHasNeitherHeroNorCamera) {
    TheGame().gameState = STATE_MAIN_MENU;
    EXPECT_EQ(Trace::Line(engine, 7),
              R"({"frame":7,"state":1002,"room":"","hero":null,"camera":null,"variables":{},"weapon":null,"units":[],)"
              R"("sounds":[]})");
}

// Only variables that were set appear, keyed by their index as a string; the last index,
// variableCount - 1, shows as 199. Whole floats keep ".0", and the unit state is written as its
// number.
TEST_F(TraceTest, PlayingFrameHoldsHeroCameraAndTheVariablesInUse) {
    TheGame().gameState = STATE_PLAY;
    TheGame().currentRoomFile = "intro/intro";
    Entity& hero = PlaceHero({}, {0.0f, 90.0f, 0.0f});
    hero.position = {1.5f, 0.1f, -2.25f};
    hero.hitPoints = 64;
    dynamic_cast<Unit&>(hero).unitState = HERO_DRAWING;
    ActivateCamera("camera south");
    TheGame().variables[3] = 5;
    TheGame().variables[Game::variableCount - 1] = -2;
    // Floats come out as their shortest decimal: 0.1f is 0.1.
    EXPECT_EQ(Trace::Line(engine, 12, {"effect/footsteps/gravel/gravel2"}),
              R"({"frame":12,"state":0,"room":"intro/intro",)"
              R"("hero":{"position":[1.5,0.1,-2.25],"rotation":[0.0,90.0,0.0],"unitState":1100,"health":64},)"
              R"("camera":"camera south","variables":{"3":5,"199":-2},"weapon":null,"units":[],)"
              R"("sounds":["effect/footsteps/gravel/gravel2"]})");
}

// After removal the trace must not follow the old entities, so both fields fall back to null.
TEST_F(TraceTest, HeroAndCameraThatLeftTheRoomAreNull) {
    Entity& hero = PlaceHero({}, {});
    ActivateCamera("camera");
    TheRoom().camera.ActiveCamera()->Remove();
    hero.Remove();
    const std::string line = Trace::Line(engine, 1);
    EXPECT_NE(line.find(R"("hero":null,"camera":null)"), std::string::npos) << line;
}

// The quote and backslash are escaped; the lone byte 0xE9 is not valid UTF-8 and becomes U+FFFD
// (EF BF BD), and the newline becomes \n.
TEST_F(TraceTest, NamesAreEscapedAndBadBytesReplaced) {
    TheGame().currentRoomFile = "a\"b\\c";
    ActivateCamera("caf\xe9\n");
    const std::string line = Trace::Line(engine, 1);
    EXPECT_NE(line.find(R"("room":"a\"b\\c")"), std::string::npos) << line;
    EXPECT_NE(line.find("\"camera\":\"caf\xef\xbf\xbd\\n\""), std::string::npos) << line;
}

// Each Write adds Line plus a newline and reaches the file at once, so the file can be read in
// full before the trace is closed.
TEST_F(TraceTest, EachWrittenFrameIsOneCompleteLineAtOnce) {
    const std::string path = (folder.path / "trace.jsonl").string();
    Trace trace;
    ASSERT_TRUE(trace.Open(path));
    trace.Write(engine, 1);
    trace.Write(engine, 2);
    // Read while the trace is still open: a killed run keeps both lines.
    const std::string written = folder.Read("trace.jsonl");
    EXPECT_EQ(written, Trace::Line(engine, 1) + "\n" + Trace::Line(engine, 2) + "\n");
}

TEST(TraceFileTest, UncreatableFileIsRefusedAndWritesNothing) {
    Trace trace;
    EXPECT_FALSE(trace.Open("/nonexistent-folder/trace.jsonl"));
    EXPECT_FALSE(trace.IsOpen());
}

// The trace path resolves against the current directory, like the other path options; an empty or
// missing value is rejected.
TEST(TraceOptionTest, TraceFileMakesTheRunAutomatedAndIsResolvedLikeTheOthers) {
    std::string error;
    const auto line = CommandLine::Parse({"--trace", "run/trace.jsonl"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->Automated());
    CommandLine resolved = *line;
    resolved.MakePathsAbsolute();
    EXPECT_EQ(resolved.traceFile, (std::filesystem::current_path() / "run/trace.jsonl").string());
    EXPECT_FALSE(CommandLine::Parse({"--trace", ""}, error));
    EXPECT_EQ(error, "bad value '' for --trace");
    EXPECT_FALSE(CommandLine::Parse({"--trace"}, error));
}

// Seed 0 is a real seed and differs from having no seed. A fixed clock without a seed gets
// fixedClockSeed, and a real-clock run has none. 4294967296 is 2^32, one past the largest 32-bit
// unsigned value.
TEST(SeedOptionTest, ASeedIsAWholeNumberAndAFixedClockHasOneOfItsOwn) {
    std::string error;
    const auto seeded = CommandLine::Parse({"--seed", "0"}, error);
    ASSERT_TRUE(seeded) << error;
    EXPECT_TRUE(seeded->Automated());
    EXPECT_EQ(seeded->RunSeed(), 0u);
    const auto fixedClock = CommandLine::Parse({"--step-ms", "100"}, error);
    ASSERT_TRUE(fixedClock) << error;
    EXPECT_EQ(fixedClock->RunSeed(), CommandLine::fixedClockSeed);
    const auto realClock = CommandLine::Parse({"--frames", "3"}, error);
    ASSERT_TRUE(realClock) << error;
    EXPECT_FALSE(realClock->RunSeed());
    for (const char* bad : {"-1", "x", "4294967296", ""}) {
        EXPECT_FALSE(CommandLine::Parse({"--seed", bad}, error)) << bad;
        EXPECT_EQ(error, "bad value '" + std::string(bad) + "' for --seed");
    }
}

// A marker on its own is refused with the message shown, because it needs a room.
TEST(MarkerOptionTest, AMarkerNeedsARoom) {
    std::string error;
    EXPECT_FALSE(CommandLine::Parse({"--marker", "MARKER YARD"}, error));
    EXPECT_EQ(error, "option '--marker' needs '--room'");
    EXPECT_TRUE(CommandLine::Parse({"--marker", "MARKER YARD", "--room", "intro/intro"}, error));
}

TEST(WatchOptionTest, AWatchNeedsARoom) {
    std::string error;
    EXPECT_FALSE(CommandLine::Parse({"--watch", "intro.json"}, error));
    EXPECT_EQ(error, "option '--watch' needs '--room'");
    const auto line = CommandLine::Parse({"--watch", "intro.json", "--room", "intro/intro"}, error);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->Automated());
}

}  // namespace
}  // namespace pelra
