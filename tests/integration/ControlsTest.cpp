// The player's other ways to steer, on the real game: the whole adventure
// played with a controller and with own keys gives exactly the run the
// standard keys give, camera-relative steering plays it through by its own
// timeline, a controller pulled out lets go of the hero, and camera-relative
// steering keeps its way across a camera cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "actors/Hero.h"
#include "engine/Game.h"

namespace pelra::test {
namespace {

using Json = nlohmann::json;

constexpr int adventureFrames = 2478;

// The adventure's timeline with every key written as another device names it
// (none given: as it is).
std::string Translated(const std::map<std::string, std::string>& names) {
    std::ifstream in(std::string(PELRA_TEST_DATA_DIR) + "/adventure.keys");
    std::string text, line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string frame, key;
        words >> frame;
        text += frame;
        while (words >> key) text += " " + (names.empty() ? key : names.at(key));
        text += "\n";
    }
    return text;
}

// Sticks for forward and right, the d-pad for back and left.
const std::map<std::string, std::string> padNames{
    {"Up", "pad:lefty=-1"}, {"Down", "pad:dpdown"},  {"Left", "pad:dpleft"},
    {"Right", "pad:leftx=1"}, {"Return", "pad:a"},   {"Escape", "pad:start"},
    {"Space", "pad:x"},     {"LeftCtrl", "pad:righttrigger=1"}, {"Tab", "pad:y"},
};

const std::map<std::string, std::string> ownKeyNames{
    {"Up", "W"},     {"Down", "S"},  {"Left", "A"},  {"Right", "D"}, {"Return", "E"},
    {"Escape", "Q"}, {"Space", "K"}, {"LeftCtrl", "J"}, {"Tab", "I"},
};

constexpr const char* ownKeyBindings =
    "\n[KEY_BINDINGS]\nforward W\nback S\nturn_left A\nturn_right D\nuse E\nconfirm E\ncancel Q\ncombat K\n"
    "attack J\ninventory I\n";

struct Played {
    RunResult run;
    std::vector<std::string> trace;
};

Played PlayAdventure(const std::string& timeline, const std::string& configAddition) {
    GameFolder game;
    game.Write("adventure.keys", timeline);
    if (!configAddition.empty()) game.Write("pelra.ini", game.Read("pelra.ini") + configAddition);
    Played played{game.Run({"--frames", std::to_string(adventureFrames), "--step-ms", "100", "--seed", "1", "--keys",
                            (game.path / "adventure.keys").string(), "--trace",
                            (game.path / "trace.jsonl").string()},
                           {}, std::chrono::minutes(12)),
                  {}};
    played.trace = Lines(game.Read("trace.jsonl"));
    return played;
}

TEST(AdventureControlsTest, AControllerAndOwnKeysPlayTheSameAdventure) {
    const std::string keys = Translated({});
    auto standard = std::async(std::launch::async, PlayAdventure, std::string(keys), std::string());
    auto pad = std::async(std::launch::async, PlayAdventure, Translated(padNames), std::string());
    auto own = std::async(std::launch::async, PlayAdventure, Translated(ownKeyNames), std::string(ownKeyBindings));
    const Played reference = standard.get();
    ASSERT_EQ(reference.run.exitCode, 1) << reference.run.errors;
    ASSERT_EQ(reference.trace.size(), static_cast<std::size_t>(adventureFrames));
    ASSERT_EQ(Json::parse(reference.trace.back())["room"], "station/roof") << "the standard keys reach the end";
    for (const auto& [name, played] : {std::pair{"controller", pad.get()}, std::pair{"own keys", own.get()}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(played.run.exitCode, 1) << played.run.errors;
        EXPECT_EQ(played.run.console.find("ERROR"), std::string::npos);
        EXPECT_EQ(played.run.console.find("Configuration:"), std::string::npos);
        ASSERT_EQ(played.trace.size(), reference.trace.size());
        for (std::size_t k = 0; k < reference.trace.size(); ++k) {
            ASSERT_EQ(played.trace[k], reference.trace[k]) << "first difference in frame " << k + 1;
        }
    }
}

// The adventure walked with camera-relative steering: its own timeline, the
// same stages in the same order as the standard keys.
constexpr int cameraAdventureFrames = 2152;

// A story variable and the room it is set in, in the order of the story.
struct Stage {
    const char* variable;
    int value;
    const char* room;
};
const Stage cameraAdventureStages[] = {
    {"10", 1, "intro/intro"},       // the handgun from the crate
    {"24", 1, "station/hall"},      // the hall mutant shot dead
    {"23", 1, "station/hall"},      // saved at the typewriter
    {"25", 1, "station/hall"},      // the lab key
    {"21", 1, "station/hall"},      // the ammunition
    {"22", 1, "station/hall"},      // the first-aid spray
    {"20", 1, "station/hall"},      // the lab door unlocked
    {"31", 2, "station/lab"},       // both clawshrimps dead
    {"30", 1, "station/lab"},       // the valve wheel
    {"32", 1, "station/lab"},       // the shutter open
    {"40", 1, "station/basement"},  // the machete
    {"42", 1, "station/basement"},  // the valve shut
};

TEST(AdventureControlsTest, CameraRelativeControlsPlayTheWholeAdventure) {
    GameFolder game;
    game.Write("pelra.ini", game.Read("pelra.ini") + "\n[CONTROL_SCHEME]\nCAMERA\n");
    const RunResult run = game.Run({"--frames", std::to_string(cameraAdventureFrames), "--step-ms", "100", "--seed", "1",
                                    "--keys", std::string(PELRA_TEST_DATA_DIR) + "/adventure-camera.keys", "--trace",
                                    (game.path / "trace.jsonl").string()},
                                   {}, std::chrono::minutes(12));
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(run.console.find("ERROR"), std::string::npos);
    EXPECT_EQ(run.console.find("Configuration:"), std::string::npos);
    std::vector<Json> trace;
    for (const std::string& line : Lines(game.Read("trace.jsonl"))) trace.push_back(Json::parse(line, nullptr, false));
    ASSERT_EQ(trace.size(), static_cast<std::size_t>(cameraAdventureFrames));
    for (const Json& line : trace) ASSERT_FALSE(line.is_discarded());

    std::vector<std::string> rooms;
    for (const Json& line : trace) {
        const std::string room = line["room"];
        if (!room.empty() && (rooms.empty() || rooms.back() != room)) rooms.push_back(room);
        if (line["hero"].is_object()) {
            ASSERT_GT(line["hero"]["health"].get<int>(), 0) << "frame " << line["frame"];
        }
    }
    EXPECT_EQ(rooms, (std::vector<std::string>{"intro/intro", "station/hall", "station/lab", "station/basement",
                                               "intro/intro", "station/hall", "station/roof"}));

    const auto firstFrame = [&](auto check, std::size_t from) {
        for (std::size_t k = from; k < trace.size(); ++k) {
            if (check(trace[k])) return k;
        }
        return trace.size();
    };
    std::size_t previous = 0;
    for (const Stage& stage : cameraAdventureStages) {
        SCOPED_TRACE(std::string("variable ") + stage.variable);
        const std::size_t set = firstFrame(
            [&](const Json& line) { return line["variables"].value(stage.variable, 0) == stage.value; }, 0);
        ASSERT_LT(set, trace.size()) << "never set";
        EXPECT_GT(set, previous) << "out of the story's order";
        EXPECT_EQ(trace[set]["room"], stage.room);
        previous = set;
    }
    // The spray is used from the inventory: the hero heals there.
    const std::size_t spray =
        firstFrame([](const Json& line) { return line["variables"].value("22", 0) == 1; }, 0);
    const std::size_t healed = firstFrame(
        [](const Json& line) { return line["hero"].is_object() && line["hero"]["health"] == 100; }, spray);
    ASSERT_LT(healed, trace.size());
    EXPECT_EQ(trace[healed]["state"], STATE_INVENTORY);

    // The roof door opens, the machete being found, the pad ends the
    // adventure with its message, and the quit question leads to the main menu.
    EXPECT_EQ(run.console.find("'roof door': Triggering Entities: 'roof door cabled'"), std::string::npos);
    EXPECT_NE(run.console.find("'rescue field': Triggering Entities: 'rescue control off'"), std::string::npos);
    const std::size_t message = firstFrame(
        [](const Json& line) { return line["room"] == "station/roof" && line["state"] == STATE_MESSAGE; }, 0);
    ASSERT_LT(message, trace.size());
    EXPECT_EQ(trace[message]["camera"], "camera sky");
    EXPECT_EQ(trace.back()["state"], STATE_MAIN_MENU);
}

// From the logo through New Game into the courtyard, in play from frame 20.
constexpr const char* toTheCourtyard = "12 Return\n13\n15 Return\n16\n18 Return\n19\n";

struct HeroFrame {
    int frame;
    std::string camera;
    float x, z, heading;
    int unitState;
};

std::vector<HeroFrame> HeroFrames(const GameFolder& game) {
    std::vector<HeroFrame> frames;
    for (const std::string& line : Lines(game.Read("trace.jsonl"))) {
        const Json json = Json::parse(line);
        if (!json["hero"].is_object()) continue;
        const Json& hero = json["hero"];
        frames.push_back({json["frame"], json["camera"], hero["position"][0], hero["position"][2], hero["rotation"][1],
                          hero["unitState"]});
    }
    return frames;
}

RunResult PlayCourtyard(const GameFolder& game, const std::string& keys, int frames) {
    game.Write("keys.txt", std::string(toTheCourtyard) + keys);
    return game.Run({"--frames", std::to_string(frames), "--step-ms", "100", "--seed", "1", "--keys",
                     (game.path / "keys.txt").string(), "--trace", (game.path / "trace.jsonl").string()});
}

TEST(ControllerRunTest, PullingItOutWhileWalkingStopsTheHero) {
    GameFolder game;
    const RunResult run = PlayCourtyard(game, "52 pad:dpup\n70 pad:dpup pad:unplugged\n100 pad:dpup\n", 110);
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    const std::vector<HeroFrame> frames = HeroFrames(game);
    const auto at = [&](int frame) { return frames.at(static_cast<std::size_t>(frame - frames.front().frame)); };
    EXPECT_EQ(at(69).unitState, HERO_WALKING);
    EXPECT_EQ(at(80).unitState, HERO_STANDING) << "the walk ends with the cycle, as when the key is let go";
    EXPECT_EQ(at(99).z, at(80).z);
    EXPECT_LT(at(110).z, at(99).z) << "plugged in again, it steers again";
    const std::vector<std::string> lines = Lines(run.console);
    std::vector<std::string> controllerLines;
    for (const std::string& line : lines) {
        if (line.rfind("Game controller", 0) == 0) controllerLines.push_back(line);
    }
    EXPECT_EQ(controllerLines, (std::vector<std::string>{"Game controller connected", "Game controller disconnected",
                                                         "Game controller connected"}));
}

// The record of a run played by controller names what the timeline pressed,
// released triggers as released, and replays to the same trace.
TEST(ControllerRunTest, ARecordedControllerRunReplaysExactly) {
    GameFolder game;
    PlayCourtyard(game, "52 pad:dpup\n70 pad:lefttrigger=0.3 pad:righttrigger=1\n72\n", 80);
    const std::string first = game.Read("trace.jsonl");
    game.Write("keys.txt", std::string(toTheCourtyard) + "52 pad:dpup\n70 pad:lefttrigger=0.3 pad:righttrigger=1\n72\n");
    const RunResult recorded = game.Run({"--frames", "80", "--step-ms", "100", "--seed", "1", "--keys",
                                         (game.path / "keys.txt").string(), "--record",
                                         (game.path / "record.keys").string()});
    ASSERT_EQ(recorded.exitCode, 1) << recorded.errors;
    const std::vector<std::string> lines = Lines(game.Read("record.keys"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "52 pad:dpup"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "70 pad:lefttrigger=0.300 pad:righttrigger=1.000"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "72"), lines.end());
    const RunResult replayed = game.Run({"--frames", "80", "--step-ms", "100", "--seed", "1", "--keys",
                                         (game.path / "record.keys").string(), "--trace",
                                         (game.path / "trace.jsonl").string()});
    ASSERT_EQ(replayed.exitCode, 1) << replayed.errors;
    EXPECT_EQ(game.Read("trace.jsonl"), first);
}

TEST(CameraSchemeRunTest, TheWayHeldSurvivesACameraCutAndANewPushFollowsTheNewCamera) {
    GameFolder game;
    game.Write("pelra.ini", game.Read("pelra.ini") + "\n[CONTROL_SCHEME]\nCAMERA\n");
    // Up from the start, into the middle camera's zone; then up again.
    const RunResult run = PlayCourtyard(game, "52 Up\n110\n115 Up\n130\n", 130);
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    const std::vector<HeroFrame> frames = HeroFrames(game);
    int cut = 0;
    for (const HeroFrame& frame : frames) {
        if (frame.frame > 52 && frame.frame <= 110) {
            EXPECT_EQ(frame.heading, 0.0f) << "frame " << frame.frame;
            if (cut == 0 && frame.camera != "camera south") cut = frame.frame;
        }
    }
    ASSERT_GT(cut, 60) << "the hero walked into another camera's zone";
    const auto at = [&](int frame) { return frames.at(static_cast<std::size_t>(frame - frames.front().frame)); };
    EXPECT_EQ(at(cut).camera, "camera middle");
    EXPECT_LT(at(cut + 10).z, at(cut).z - 1.0f) << "it walks on the way it went";
    // The middle camera looks along about 321 degrees, turned a little after
    // the hero: up is that way now.
    EXPECT_NEAR(at(130).heading, 321.0f, 15.0f);
}

}  // namespace
}  // namespace pelra::test
