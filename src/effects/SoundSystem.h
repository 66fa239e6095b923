#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Vec3.h"
#include "engine/platform/SoundDevice.h"

namespace pelra {

class Engine;

// Every sound sample of the game, played by name: flat, or placed in the
// room and heard from the view camera. The global samples are loaded at
// start; each room adds its sound entities' samples behind them.
class SoundSystem {
public:
    static constexpr const char* module = "QB_SOUND";
    static constexpr int tableSize = 500;
    // Names of the sounds started lately, for the trace; the oldest go first.
    static constexpr std::size_t startedKept = 256;

    struct Entry {
        std::string name;
        platform::SampleId sample = 0;
    };

    Engine* engine = nullptr;
    // The output; without one (or when it cannot be opened) the game runs
    // silent. Init opens the system's default output when none was given.
    std::unique_ptr<platform::SoundDevice> device;

    void Init();
    void Frame();
    void Shutdown();

    void LoadSoundList();
    void LoadSound(std::int16_t index, const std::string& name);
    void LoadRoomSounds();
    void DeleteRoomSounds();
    // The one playing routine: placed in the world at position, or flat.
    void Play(const std::string& name, bool placed, Vec3 position, std::int16_t volume, float pitch);
    void PlayFlat(const std::string& name, std::int16_t volume);
    void PlayAt(const std::string& name, Vec3 position, std::int16_t volume);
    void PlayAtPitched(const std::string& name, Vec3 position, std::int16_t volume, float pitch);
    void StopAll();
    // The listener at the view camera, looking where it looks.
    void UpdateListener();
    // Hands over the names started since the last call.
    std::vector<std::string> TakeStarted();
    bool Heard() const { return output; }
    // Switched on and set up: until Init, the system is as silent as when off.
    bool Active() const { return soundOn && initialized; }

    bool soundOn = true;
    // Kept with the sound settings; nothing reads them.
    bool switch2 = true;
    bool switch3 = false;
    bool switch4 = false;
    bool switch5 = true;
    std::int32_t mixRate = 44100;
    std::int16_t masterVolume = 200;
    std::int16_t softwareChannels = 32;
    std::int16_t lastSound = -1;
    std::int16_t lastGlobalSound = -1;
    std::array<Entry, tableSize> sounds;

private:
    bool OpenOutput();
    void FreeSample(Entry& entry);
    int FreeChannel();
    int Find(const std::string& name) const;

    bool initialized = false;
    // The device is open and plays.
    bool output = false;
    std::vector<std::string> started;
};

}  // namespace pelra
