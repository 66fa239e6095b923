#pragma once

namespace pelra {

class Engine;
class Renderer;
class ParticleSystem;
struct Particle;

// Draws the live particles of a particle system: model copies, and textured
// squares cut from an atlas, turned by their own rotation or toward the view.
class ParticleDrawer {
public:
    Engine* engine = nullptr;
    Renderer* renderer = nullptr;

    void DrawParticles(const ParticleSystem& system);

private:
    void DrawModelParticle(const ParticleSystem& system, const Particle& particle);
    void DrawSprite(const Particle& particle);
};

}  // namespace pelra
