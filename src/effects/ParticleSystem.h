#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/Entity.h"

namespace pelra {

// One slot of a particle pool: a model copy or a sprite cut from a texture
// sheet, as the particle drawer reads it.
struct Particle {
    std::int16_t kind = -1;  // -1 free; else a behaviour code of the owning system
    std::int16_t drawKind = 0;  // 0 model, 1 sprite
    Vec3 position;
    Vec3 rotation;
    float size = 0.0f;  // model scale, or half the sprite's edge
    Vec3 color;
    std::int16_t mode = 0;  // blend mode
    float value = 0.0f;  // alpha
    float age = 0.0f;
    std::int16_t model = 0;
    std::int16_t texture = 0;
    float cellColumn = 0.0f;
    float cellRow = 0.0f;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float tilt = 0.0f;  // degrees about the sprite's x axis, applied last
    bool billboard = false;
    bool upright = false;
};

// An entity owning a fixed-size pool of particles. Base of the effect kinds
// and the sprite entity; never spawned by itself.
class ParticleSystem : public Entity {
public:
    static constexpr const char* module = "QB_EPARTICLE";

    ParticleSystem();

    void Release() override;

    // A fresh pool of count free slots (none for a count below 1).
    void SetCapacity(std::int16_t count);
    void ClearParticles();
    bool IsEmpty() const { return lastParticle == -1; }
    bool InUse(int index) const;
    // The new particle in the lowest free slot with age 0, or null after a
    // reported error.
    Particle* CreateParticle(std::int16_t kind, Vec3 position, Vec3 rotation, float size, Vec3 color,
                             std::int16_t mode, float value);
    Particle* CreateModelParticle(std::int16_t kind, Vec3 position, Vec3 rotation, float size, Vec3 color,
                                  std::int16_t mode, float value, std::int16_t model);
    // What a sprite shows: its texture, atlas cell and facing.
    struct SpriteLook {
        std::int16_t texture = -1;
        float cellColumn = 0.0f;
        float cellRow = 0.0f;
        float cellWidth = 0.0f;
        float cellHeight = 0.0f;
        float tilt = 0.0f;
        bool billboard = false;
        bool upright = false;
    };
    Particle* CreateSprite(std::int16_t kind, Vec3 position, Vec3 rotation, float size, Vec3 color,
                           std::int16_t blend, float alpha, const SpriteLook& look);
    // Shows frame of an atlas of the given columns.
    void SetFrame(int index, int frame, int columns);
    void KillParticle(int index);
    // Whether one more particle fits: emitters stop at a full pool instead of
    // reporting it.
    bool HasFreeSlot() const;

protected:
    // Moves a particle along its own rotation: forward is the rotated -z.
    static void MoveForward(Particle& particle, float distance);
    static void MoveUp(Particle& particle, float distance);
    std::int16_t FindTexture(const std::string& name) const;
    float RandomRange(float low, float high) const;

public:
    std::vector<Particle> particles;
    std::int16_t lastParticle = -1;  // highest slot that may be in use
    std::int16_t capacity = -1;  // -1: no pool set
    // Sprites nearer to the eye than this many of their sizes are left out;
    // 0 draws them at any distance.
    float clearOfTheEye = 0.0f;

private:
    // No slot below this one is free.
    std::size_t firstFree = 0;
};

}  // namespace pelra
