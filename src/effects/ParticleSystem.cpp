#include "effects/ParticleSystem.h"

namespace pelra {

ParticleSystem::ParticleSystem() {
    name = "PARTICLE";
    typus = 4000;
    category = CATEGORY_PARTICLES;
    modelName = "EDITOR_PARTICLE";
    visible = true;
}

}  // namespace pelra
