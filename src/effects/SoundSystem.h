#pragma once

#include <cstdint>
#include <string>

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
    void PlayFlat(const std::string& name, std::int16_t volume);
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
