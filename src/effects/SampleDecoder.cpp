/*
 * Decodes a sound file through libsndfile into 16-bit mono frames. The header's channel count,
 * rate and length are first checked against fixed limits. The data is then read in chunks, and
 * each frame's channels are averaged and converted. Failures come back as a short text. The
 * caller's sample is assigned only after a full, successful read, so a failure leaves it
 * untouched.
 */
#include "effects/SampleDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pelra {

namespace {

// Lets unique_ptr close the file on every return path.
struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// Ten minutes of 48 kHz stereo: more is not a game sample but a damaged header.
constexpr sf_count_t maxSamples = 10LL * 60 * 48000 * 2;
constexpr int maxChannels = 16;
constexpr int minRate = 1000;
constexpr int maxRate = 384000;
constexpr sf_count_t chunkFrames = 4096;

// Non-finite values become silence; the rest is clamped before scaling, so 1.0 gives 32767 and
// -1.0 gives -32767, without overflow.
std::int16_t ToInt16(float value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

std::string DecodeSample(const std::string& path, DecodedSample& sample) {
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    // With a null handle, sf_strerror gives the error from the failed open.
    if (!file) return sf_strerror(nullptr);
    if (info.channels < 1 || info.channels > maxChannels) return "it has " + std::to_string(info.channels) + " channels";
    if (info.samplerate < minRate || info.samplerate > maxRate) {
        return "its rate of " + std::to_string(info.samplerate) + " Hz is out of range";
    }
    // The limit is divided rather than the frame count multiplied, so the check cannot overflow;
    // with 2 channels, up to 28,800,000 frames pass.
    if (info.frames < 0 || info.frames > maxSamples / info.channels) return "it is too long";
    DecodedSample read;
    read.rate = info.samplerate;
    read.frames.reserve(static_cast<std::size_t>(info.frames));
    std::vector<float> chunk(static_cast<std::size_t>(chunkFrames * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), chunk.data(), chunkFrames);
        if (got <= 0) break;
        for (sf_count_t frame = 0; frame < got; ++frame) {
            float sum = 0.0f;
            for (int channel = 0; channel < info.channels; ++channel) {
                // Frames are interleaved: with 2 channels, frame 3 reads chunk[6] and chunk[7].
                sum += chunk[static_cast<std::size_t>(frame * info.channels + channel)];
            }
            // Averaging keeps the mix in range: a left of 0.8 and a right of 0.4 give 0.6.
            read.frames.push_back(ToInt16(sum / static_cast<float>(info.channels)));
        }
        // A header may claim fewer frames than the data holds.
        if (static_cast<sf_count_t>(read.frames.size()) > maxSamples / info.channels) return "it is too long";
    }
    // A read that stopped on an error rather than at the end of the file fails here.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) return sf_strerror(file.get());
    if (read.frames.empty()) return "it holds no sound";
    sample = std::move(read);
    return {};
}

}  // namespace pelra
