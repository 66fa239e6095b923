// The sound list (sound/loadsound.ini) and the samples it names: the list is
// the first part of the input, the sample file every name leads to the second.
// Whatever they hold, the table stays within its size and every entry up to
// the last sound has a name.

#include "GameEngine.h"
#include "effects/SampleDecoder.h"
#include "engine/FileIO.h"

namespace {

using namespace pelra;

// An output that takes every sample and plays nothing.
class SilentOutput : public platform::SoundDevice {
public:
    bool Open(int, int, std::string& description) override {
        description = "silent";
        return true;
    }
    int ChannelCount() const override { return 4; }
    platform::SampleId CreateSample(const std::int16_t*, std::size_t count, int rate) override {
        fuzz::Check(count > 0 && rate > 0, "an empty sample reached the output");
        return ++samples;
    }
    void FreeSample(platform::SampleId) override {}
    bool IsPlaying(int) override { return false; }
    void Play(int, platform::SampleId, const platform::ChannelSettings&) override {}
    void SetListener(const float*, const float*, const float*) override {}
    void SetMasterGain(float) override {}
    void StopAll() override {}
    void Close() override {}

    platform::SampleId samples = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = fuzz::WorkFolder();
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size, 2);
    std::filesystem::remove_all(folder / "sound");
    fuzz::WriteFile(folder / "sound/loadsound.ini", parts[0]);
    // Every name of the list finds the same sample file.
    const std::string list(parts[0]);
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = std::min(list.find('\n', at), list.size());
        const std::string name = list.substr(at, end - at);
        at = end + 1;
        if (NameIsSet(name) && name.size() < 200 && name.find("..") == std::string::npos && name[0] != '/') {
            fuzz::TryWriteFile(folder / "sound" / (name + ".wav"), parts[1]);
        }
    }
    fuzz::GameEngine game;
    SoundSystem& sound = *game.engine.soundSystem;
    sound.device = std::make_unique<SilentOutput>();
    sound.Init();
    fuzz::Check(sound.lastSound >= -1 && sound.lastSound < SoundSystem::tableSize, "the last sound left the table");
    for (int index = 0; index <= sound.lastSound; ++index) {
        const std::string& name = sound.sounds[static_cast<std::size_t>(index)].name;
        fuzz::Check(NameIsSet(name), "a loaded sound has no name");
        sound.PlayAt(name, {1.0f, 0.0f, 0.0f}, 100);
    }
    sound.Shutdown();

    // The sample on its own, whether or not the list named it.
    DecodedSample sample;
    fuzz::WriteFile(folder / "sound/sample.wav", parts[1]);
    if (DecodeSample((folder / "sound/sample.wav").string(), sample).empty()) {
        fuzz::Check(!sample.frames.empty() && sample.rate > 0, "a decoded sample is empty");
    }
    return 0;
}
