#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Dsp.h"
#include "Recipe.h"

namespace pelra::soundgen {

// 16-bit whole numbers from samples within [-1, 1], rounded.
std::vector<std::int16_t> ToPcm16(const Signal& signal);

// A 16-bit PCM mono WAV file.
void WriteWav(const std::filesystem::path& path, const Signal& signal, int rate);

struct WavInfo {
    int rate = 0;
    int channels = 0;
    bool pcm16 = false;
    std::vector<std::int16_t> samples;
};
WavInfo ReadWav(const std::filesystem::path& path);

// The sound list the game reads at start: the names of the global samples.
void WriteSoundList(const std::filesystem::path& path, const std::vector<std::string>& names);

struct Generated {
    std::string name;
    double seconds = 0.0;
    bool room = false;
    bool loop = false;
    std::uintmax_t bytes = 0;
};

// Renders every recipe below recipes into soundFolder/NAME.wav and writes
// soundFolder/loadsound.ini.
std::vector<Generated> GenerateAll(const std::filesystem::path& recipes, const std::filesystem::path& soundFolder);

}  // namespace pelra::soundgen
