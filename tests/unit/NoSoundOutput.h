#pragma once

#include <string>

#include "engine/platform/SoundDevice.h"

namespace pelra::test {

// A machine without sound output: the game runs silent, and the sound system
// still notes what it starts.
class NoSoundOutput : public platform::SoundDevice {
public:
    bool Open(int, int, std::string& description) override {
        description = "no audio device";
        return false;
    }
    int ChannelCount() const override { return 0; }
    platform::SampleId CreateSample(const std::int16_t*, std::size_t, int) override { return 0; }
    void FreeSample(platform::SampleId) override {}
    bool IsPlaying(int) override { return false; }
    void Play(int, platform::SampleId, const platform::ChannelSettings&) override {}
    void SetListener(const float*, const float*, const float*) override {}
    void SetMasterGain(float) override {}
    void StopAll() override {}
    void Close() override {}
};

}  // namespace pelra::test
