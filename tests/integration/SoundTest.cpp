#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"

namespace pelra::test {
namespace {

using Json = nlohmann::json;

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

// The courtyard in the rain: the hero walks from the yard towards the
// station over its stone flags, and the game's output goes to a file.
TEST(SoundTest, TheCourtyardIsHeardWithItsRainAndTheStepsOnItsStones) {
    GameFolder game;
    const std::string output = (game.path / "heard.wav").string();
    game.Write("openal.conf", "[general]\ndrivers=wave\n[wave]\nfile=" + output + "\n");
    game.Write("walk.keys", "5 Up\n25\n");
    const RunResult run = game.Run({"--room", "intro/intro", "--marker", "MARKER YARD", "--frames", "40", "--step-ms",
                                    "100", "--keys", (game.path / "walk.keys").string(), "--trace",
                                    (game.path / "walk.jsonl").string()},
                                   {"ALSOFT_DRIVERS", "ALSOFT_CONF=" + (game.path / "openal.conf").string()});
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.console.find(" Driver:     "), std::string::npos);
    std::vector<std::string> started;
    for (const std::string& line : Lines(game.Read("walk.jsonl"))) {
        const Json frame = Json::parse(line);
        for (const Json& sound : frame["sounds"]) started.push_back(sound);
    }
    EXPECT_NE(std::find(started.begin(), started.end(), "world/weather/rain/rain"), started.end());
    int steps = 0;
    for (const std::string& sound : started) {
        if (sound.rfind("effect/footsteps/", 0) != 0) continue;
        ++steps;
        EXPECT_EQ(sound.rfind("effect/footsteps/stone/stone", 0), 0u) << sound;
    }
    EXPECT_GE(steps, 4);
    EXPECT_GT(Loudness(output), 0.005);
}

}  // namespace
}  // namespace pelra::test
