#pragma once

#include <cstdint>
#include <string>

#include "engine/Vec3.h"

namespace pelra {

class Engine;

// Samples and their playback. Starts silent.
class SoundSystem {
public:
    Engine* engine = nullptr;

    void Init();
    void Frame();
    void Shutdown();

    void LoadRoomSounds();
    void DeleteRoomSounds();
    // The one playing routine: placed in the world at position, or flat.
    void Play(const std::string& name, bool placed, Vec3 position, std::int16_t volume, float pitch);
    void PlayFlat(const std::string& name, std::int16_t volume);
    void PlayAt(const std::string& name, Vec3 position, std::int16_t volume);
    void PlayAtPitched(const std::string& name, Vec3 position, std::int16_t volume, float pitch);
    void StopAll();

    bool soundOn = true;
    // Kept with the sound settings; nothing reads them.
    bool switch2 = true;
    bool switch3 = false;
    bool switch4 = false;
    bool switch5 = true;
    std::int32_t mixRate = 44100;
    std::int16_t masterVolume = 200;
    std::int16_t softwareChannels = 32;
};

}  // namespace pelra
