#include "effects/SoundSystem.h"

#include "engine/Engine.h"

namespace pelra {

void SoundSystem::Init() {}

void SoundSystem::Frame() {}

void SoundSystem::Shutdown() {}

void SoundSystem::LoadRoomSounds() {
    engine->LogLine("Loading room sounds...");
    engine->LogLine("0 Sounds loaded!");
}

void SoundSystem::DeleteRoomSounds() {}

void SoundSystem::PlayFlat(const std::string& /*name*/, std::int16_t /*volume*/) {}

void SoundSystem::StopAll() {}

}  // namespace pelra
