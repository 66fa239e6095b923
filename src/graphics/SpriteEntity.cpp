/*
 * A particle-system entity whose sprites fade. AddSprite creates one sprite at the entity's
 * position and sets the fade rates shared by all sprites. Update ages each live sprite, lowers its
 * colour, alpha and size by those rates times the time step, kills any that runs out, and removes
 * the entity once none are left.
 */
#include "graphics/SpriteEntity.h"

#include "engine/Engine.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"

namespace pelra {

SpriteEntity::SpriteEntity() {
    name = "2DSPRITE";
    typus = TYPUS_SPRITE;
}

// Ignores every trigger.
void SpriteEntity::Trigger(std::int16_t /*action*/, Entity* /*sender*/) {}

void SpriteEntity::AddSprite(const SpriteSetup& setup) {
    // The pool is sized when the first sprite arrives, while the system is still empty.
    if (IsEmpty()) SetCapacity(poolSize);
    alphaFade = setup.alphaFade;
    colorFade = setup.colorFade;
    shrink = setup.shrink;
    lifetime = setup.lifetime;
    SpriteLook look;
    look.texture = engine->renderer->textures->Find(setup.textureName);
    look.cellColumn = setup.cellColumn;
    look.cellRow = setup.cellRow;
    look.cellWidth = setup.cellWidth;
    look.cellHeight = setup.cellHeight;
    look.tilt = setup.tilt;
    look.billboard = setup.billboard;
    look.upright = setup.upright;
    CreateSprite(0, position, rotation, setup.size, setup.color, setup.blend, setup.alpha, look);
}

void SpriteEntity::Update() {
    const float step = engine->TimeStep();
    for (int index = 0; index <= lastParticle; ++index) {
        if (!InUse(index)) continue;
        Particle& sprite = particles[static_cast<std::size_t>(index)];
        engine->Advance(sprite.age);
        sprite.color = {sprite.color.x - step * colorFade.x, sprite.color.y - step * colorFade.y,
                        sprite.color.z - step * colorFade.z};
        sprite.value -= step * alphaFade;
        sprite.size -= step * shrink;
        // A sprite dies when its size or alpha reaches 0, or its age reaches a positive lifetime.
        // With alphaFade 0.1 and alpha 1, a sprite lasts 10 time units.
        if (sprite.size <= 0.0f || sprite.value <= 0.0f || (lifetime > 0.0f && sprite.age >= lifetime)) {
            KillParticle(index);
        }
    }
    if (IsEmpty()) Remove();
}

}  // namespace pelra
