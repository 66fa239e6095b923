#pragma once

#include <string>

#include "effects/ParticleSystem.h"

namespace pelra {

// How a sprite added to a sprite entity looks and fades.
struct SpriteSetup {
    std::string textureName;
    float size = 0.0f;
    std::int16_t blend = 1;
    Vec3 color{1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    float cellColumn = 0.0f;
    float cellRow = 0.0f;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float tilt = 0.0f;
    bool billboard = false;
    bool upright = false;
    float alphaFade = 0.0f;
    Vec3 colorFade;
    float shrink = 0.0f;
    float lifetime = 0.0f;
};

// A short-lived holder of a few sprites that fade, change colour and shrink,
// such as a muzzle flash. Spawned at run time only; it removes itself once
// its last sprite has died.
class SpriteEntity : public ParticleSystem {
public:
    static constexpr std::int16_t poolSize = 32;

    SpriteEntity();

    void Trigger(std::int16_t action, Entity* sender) override;
    void Update() override;

    // A sprite at the entity's position and rotation; the fading values
    // apply to all its sprites from now on.
    void AddSprite(const SpriteSetup& setup);

    // Shared by all sprites of the entity, not kept per sprite.
    float alphaFade = 0.0f;  // alpha lost per time unit
    Vec3 colorFade;  // colour lost per time unit, per channel
    float shrink = 0.0f;  // size lost per time unit
    float lifetime = 0.0f;  // age at which a sprite dies; 0 or less: no limit
};

}  // namespace pelra
