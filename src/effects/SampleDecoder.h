#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelra {

// A sound sample as the sound device takes it: 16-bit mono frames.
struct DecodedSample {
    std::vector<std::int16_t> frames;
    int rate = 0;
};

// Reads any sample file libsndfile knows (WAV, FLAC, Ogg, MP3, ...), mixing
// its channels down to one. The problem, or empty when the sample was read.
std::string DecodeSample(const std::string& path, DecodedSample& sample);

}  // namespace pelra
