#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"
#include "RoomData.h"
#include "RoomEdit.h"
#include "world/EntityFactory.h"

namespace pelra::test {
namespace {

using Json = nlohmann::json;
using roomtool::RoomData;

// Loudness of a sound file written by OpenAL's wave writer; -1 when it
// cannot be read.
double Loudness(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return -1.0;
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    double sum = 0.0;
    for (const float sample : samples) sum += sample * sample;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// What one run in the courtyard from the yard sent to its output, and the
// sounds its trace saw started.
struct Heard {
    RunResult run;
    double loudness = -1.0;
    std::vector<std::string> started;
};

// Keys empty: the hero stands still.
Heard Listen(const GameFolder& game, const std::string& keys) {
    const std::string output = (game.path / "heard.wav").string();
    game.Write("openal.conf", "[general]\ndrivers=wave\n[wave]\nfile=" + output + "\n");
    std::vector<std::string> options{"--room", "intro/intro", "--marker", "MARKER YARD", "--frames", "40",
                                     "--step-ms", "100", "--trace", (game.path / "walk.jsonl").string()};
    if (!keys.empty()) {
        game.Write("walk.keys", keys);
        options.insert(options.end(), {"--keys", (game.path / "walk.keys").string()});
    }
    Heard heard;
    heard.run = game.Run(options, {"ALSOFT_DRIVERS", "ALSOFT_CONF=" + (game.path / "openal.conf").string()});
    EXPECT_EQ(heard.run.exitCode, 1) << heard.run.errors;
    heard.loudness = Loudness(output);
    for (const std::string& line : Lines(game.Read("walk.jsonl"))) {
        const Json frame = Json::parse(line);
        for (const Json& sound : frame["sounds"]) heard.started.push_back(sound);
    }
    return heard;
}

// The courtyard without its ambient sounds and without the storm's thunder:
// only the hero's steps are left to hear.
void Hush(const GameFolder& game) {
    EditRoom(game, "intro/intro", [](RoomData& room) {
        std::erase_if(room.entities, [](const auto& entity) { return entity->typus == FindEntityClass("SOUND")->typus; });
        room.header.weather = 0;
    });
}

constexpr const char* walkKeys = "5 Up\n25\n";

// The courtyard in the rain: the hero walks from the yard towards the
// station over its stone flags, and the game's output goes to a file.
TEST(SoundTest, TheCourtyardIsHeardWithItsRainAndTheStepsOnItsStones) {
    GameFolder game;
    const Heard walking = Listen(game, walkKeys);
    EXPECT_NE(walking.run.console.find(" Driver:     "), std::string::npos);
    const std::vector<std::string>& started = walking.started;
    EXPECT_NE(std::find(started.begin(), started.end(), "world/weather/rain/rain"), started.end());
    int steps = 0;
    for (const std::string& sound : started) {
        if (sound.rfind("effect/footsteps/", 0) != 0) continue;
        ++steps;
        EXPECT_EQ(sound.rfind("effect/footsteps/stone/stone", 0), 0u) << sound;
    }
    EXPECT_GE(steps, 4);

    // Hushed, the courtyard is silent while the hero stands; walking, his
    // steps are heard, and the rain adds to them.
    GameFolder hushedStanding;
    Hush(hushedStanding);
    const Heard silence = Listen(hushedStanding, "");
    GameFolder hushedWalking;
    Hush(hushedWalking);
    const Heard stepsOnly = Listen(hushedWalking, walkKeys);
    const std::string heard = "standing hushed " + std::to_string(silence.loudness) + ", walking hushed " +
                              std::to_string(stepsOnly.loudness) + ", walking " + std::to_string(walking.loudness);
    EXPECT_GE(silence.loudness, 0.0) << heard;
    EXPECT_LT(silence.loudness, 0.0002) << heard;
    EXPECT_GT(stepsOnly.loudness, 0.001) << heard;
    EXPECT_GT(walking.loudness, stepsOnly.loudness * 1.2) << heard;
}

}  // namespace
}  // namespace pelra::test
