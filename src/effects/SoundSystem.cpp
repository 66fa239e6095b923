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

void SoundSystem::Play(const std::string& /*name*/, bool /*placed*/, Vec3 /*position*/, std::int16_t /*volume*/,
                       float /*pitch*/) {}

void SoundSystem::PlayFlat(const std::string& name, std::int16_t volume) { Play(name, false, {}, volume, 1.0f); }

void SoundSystem::PlayAt(const std::string& name, Vec3 position, std::int16_t volume) {
    Play(name, true, position, volume, 1.0f);
}

void SoundSystem::PlayAtPitched(const std::string& name, Vec3 position, std::int16_t volume, float pitch) {
    Play(name, true, position, volume, pitch);
}

void SoundSystem::StopAll() {}

}  // namespace pelra
