#include "effects/SoundSystem.h"

namespace pelra {

void SoundSystem::Init() {}

void SoundSystem::Frame() {}

void SoundSystem::Shutdown() {}

}  // namespace pelra
