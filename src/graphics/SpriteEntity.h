#pragma once

#include "effects/ParticleSystem.h"

namespace pelra {

// A short-lived holder of a few sprites that fade, change colour and shrink,
// such as a muzzle flash. Spawned at run time only.
class SpriteEntity : public ParticleSystem {
public:
    SpriteEntity();

    // Shared by all sprites of the entity, not kept per sprite.
    float alphaFade = 0.0f;  // alpha lost per time unit
    Vec3 colorFade;  // colour lost per time unit, per channel
    float shrink = 0.0f;  // size lost per time unit
    float lifetime = 0.0f;  // age at which a sprite dies; 0 or less: no limit
};

}  // namespace pelra
