#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pelra::platform {

// A sample loaded on the device; 0 is none.
using SampleId = std::uint32_t;

// Where and how one channel plays its sample.
struct ChannelSettings {
    float gain = 1.0f;  // 0 silent, 1 full
    float pitch = 1.0f;  // 1 the sample's own speed
    bool placed = false;  // in the world, or flat at the listener
    float position[3] = {0.0f, 0.0f, 0.0f};
};

// The sound output: samples, a fixed set of channels that each play one
// sample at a time, and a listener in the world.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // Opens the default output with up to channels channels; false, with
    // the reason in description, when there is none.
    virtual bool Open(int mixRate, int channels, std::string& description) = 0;
    virtual int ChannelCount() const = 0;
    // 16-bit mono frames at rate Hz.
    virtual SampleId CreateSample(const std::int16_t* frames, std::size_t count, int rate) = 0;
    virtual void FreeSample(SampleId sample) = 0;
    virtual bool IsPlaying(int channel) = 0;
    virtual void Play(int channel, SampleId sample, const ChannelSettings& settings) = 0;
    virtual void SetListener(const float position[3], const float forward[3], const float up[3]) = 0;
    virtual void SetMasterGain(float gain) = 0;
    virtual void StopAll() = 0;
    virtual void Close() = 0;
};

// The system's default output through OpenAL.
std::unique_ptr<SoundDevice> CreateOpenAlDevice();

}  // namespace pelra::platform
