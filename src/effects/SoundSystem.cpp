#include "effects/SoundSystem.h"

namespace pelra {

void SoundSystem::Init() {}

void SoundSystem::Frame() {}

void SoundSystem::Shutdown() {}

void SoundSystem::PlayFlat(const std::string& /*name*/, std::int16_t /*volume*/) {}

void SoundSystem::StopAll() {}

}  // namespace pelra
