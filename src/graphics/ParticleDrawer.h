#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Vec3.h"

namespace pelra {

class Engine;
class Renderer;
class ParticleSystem;
struct Particle;

// The corners of a sprite particle around its position, in drawing order:
// the upper left, upper right, lower right and lower left of its atlas cell.
// A billboard faces the view (an upright one turns about the vertical only),
// any other sprite is turned by its own rotation, its cell running along its
// forward direction; tilt then spins the sprite in its own plane.
std::array<Vec3, 4> SpriteCorners(const Particle& particle, Vec3 viewRotation);

// Whether a sprite lies nearer to the eye than sizes times its size (its
// size enlarged by a zoom above 1). A system whose sprites would cover a
// good part of the view there, such as rain streaking past the camera,
// leaves those out.
bool SpriteTooNearTheEye(const Particle& particle, Vec3 eye, float zoom, float sizes);

// Draws the live particles of a particle system: model copies, and textured
// squares cut from an atlas, turned by their own rotation or toward the view.
class ParticleDrawer {
public:
    Engine* engine = nullptr;
    Renderer* renderer = nullptr;

    void DrawParticles(const ParticleSystem& system);

private:
    void DrawModelParticle(const ParticleSystem& system, const Particle& particle);
    void AddSprite(const Particle& particle);
    void DrawRun();

    // What sprites drawn in one run share.
    struct SpriteLook {
        std::int16_t texture = -1;
        std::int16_t mode = 0;
        Vec3 colour;
        float value = 0.0f;
        bool operator==(const SpriteLook& other) const {
            return texture == other.texture && mode == other.mode && Equal(colour, other.colour) && value == other.value;
        }
    };
    struct SpriteVertex {
        float u, v;
        Vec3 position;
    };
    struct SpriteRun {
        SpriteLook look;
        std::vector<SpriteVertex> vertices;  // four a sprite; kept to be reused
    };
    SpriteRun run;
};

}  // namespace pelra
