/*
 * Manages a fixed-size pool of Particle slots for an entity. SetCapacity sizes the pool,
 * CreateParticle claims the lowest free slot, and KillParticle frees one. A slot is free when its
 * kind is below zero. firstFree and lastParticle bound that pool, so creation scans upward from
 * the lowest slot that may be free. CreateModelParticle and CreateSprite build on CreateParticle,
 * then mark the slot as a model or a sprite and fill in its drawing fields. SetCapacity must run
 * before any creation, or CreateParticle reports an error and returns null.
 */
#include "effects/ParticleSystem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "world/MathService.h"

namespace pelra {

ParticleSystem::ParticleSystem() {
    name = "PARTICLE";
    typus = TYPUS_PARTICLES;
    category = CATEGORY_PARTICLES;
    modelName = "EDITOR_PARTICLE";
    visible = true;
}

void ParticleSystem::Release() {
    particles.clear();
    capacity = -1;
    lastParticle = -1;
    firstFree = 0;
}

// A count of zero or less gives an empty vector and a capacity of -1, so CreateParticle then
// refuses every request, just as before any pool was set.
void ParticleSystem::SetCapacity(std::int16_t count) {
    particles.assign(static_cast<std::size_t>(count > 0 ? count : 0), Particle{});
    capacity = count > 0 ? count : std::int16_t{-1};
    lastParticle = -1;
    firstFree = 0;
}

// Marks every slot free without shrinking the pool; capacity stays set, so particles can be
// created again right away.
void ParticleSystem::ClearParticles() {
    for (Particle& particle : particles) particle.kind = -1;
    lastParticle = -1;
    firstFree = 0;
}

bool ParticleSystem::InUse(int index) const {
    return index >= 0 && index < static_cast<int>(particles.size()) && particles[static_cast<std::size_t>(index)].kind >= 0;
}

Particle* ParticleSystem::CreateParticle(std::int16_t kind, Vec3 position, Vec3 rotation, float size, Vec3 color,
                                         std::int16_t mode, float value) {
    if (capacity == -1) {
        engine->ReportError(module, "No array length set for particle system! Could not create new particle!");
        return nullptr;
    }
    // The scan starts at firstFree because every slot below it is taken: in a pool of 4 with slots
    // 0 and 1 used, slot 2 is found and firstFree becomes 3.
    for (std::size_t index = firstFree; index < particles.size(); ++index) {
        Particle& particle = particles[index];
        if (particle.kind >= 0) continue;
        firstFree = index + 1;
        // lastParticle only grows here; KillParticle is what lowers it.
        lastParticle = std::max(lastParticle, static_cast<std::int16_t>(index));
        // Resetting the whole slot sets age back to 0 and drops every field of the particle that
        // held the slot before.
        particle = Particle{};
        // A negative kind is raised to 0, since any negative value would mark the slot as free
        // again.
        particle.kind = kind < 0 ? std::int16_t{0} : kind;
        particle.position = position;
        particle.rotation = rotation;
        particle.size = size;
        particle.color = color;
        particle.mode = mode;
        particle.value = value;
        return &particle;
    }
    // No slot from firstFree upward is free, so firstFree moves to the end; the next KillParticle
    // pulls it back down.
    firstFree = particles.size();
    engine->ReportError(module, "No free array position found! Could not create new particle!");
    return nullptr;
}

Particle* ParticleSystem::CreateModelParticle(std::int16_t kind, Vec3 position, Vec3 rotation, float size,
                                              Vec3 color, std::int16_t mode, float value, std::int16_t model) {
    Particle* particle = CreateParticle(kind, position, rotation, size, color, mode, value);
    if (particle == nullptr) return nullptr;
    particle->drawKind = 0;
    particle->model = model;
    return particle;
}

Particle* ParticleSystem::CreateSprite(std::int16_t kind, Vec3 position, Vec3 rotation, float size, Vec3 color,
                                       std::int16_t blend, float alpha, const SpriteLook& look) {
    // The sprite's blend and alpha are stored in the generic mode and value fields.
    Particle* particle = CreateParticle(kind, position, rotation, size, color, blend, alpha);
    if (particle == nullptr) return nullptr;
    particle->drawKind = 1;
    particle->texture = look.texture;
    particle->cellColumn = look.cellColumn;
    particle->cellRow = look.cellRow;
    particle->cellWidth = look.cellWidth;
    particle->cellHeight = look.cellHeight;
    particle->tilt = look.tilt;
    particle->billboard = look.billboard;
    particle->upright = look.upright;
    return particle;
}

void ParticleSystem::SetFrame(int index, int frame, int columns) {
    if (!InUse(index) || columns <= 0) return;
    Particle& particle = particles[static_cast<std::size_t>(index)];
    // Frames run row by row: with 8 columns, frame 11 is shown from column 3 of row 1.
    particle.cellColumn = static_cast<float>(frame % columns);
    particle.cellRow = static_cast<float>(frame / columns);
}

void ParticleSystem::KillParticle(int index) {
    if (!InUse(index)) return;
    particles[static_cast<std::size_t>(index)].kind = -1;
    // Freeing a slot below firstFree moves firstFree down to it, so no slot below firstFree is
    // ever free; lastParticle then drops past freed slots at the top, reaching -1 (IsEmpty) when
    // the last particle goes.
    firstFree = std::min(firstFree, static_cast<std::size_t>(index));
    while (lastParticle >= 0 && particles[static_cast<std::size_t>(lastParticle)].kind < 0) --lastParticle;
}

bool ParticleSystem::HasFreeSlot() const {
    // Only slots at or above firstFree can be free, so the search starts there; min keeps the
    // start inside the vector.
    return std::any_of(particles.begin() + static_cast<std::ptrdiff_t>(std::min(firstFree, particles.size())),
                       particles.end(), [](const Particle& particle) { return particle.kind < 0; });
}

void ParticleSystem::MoveForward(Particle& particle, float distance) {
    MathService::MoveForward(particle.rotation, particle.position, distance);
}

void ParticleSystem::MoveUp(Particle& particle, float distance) {
    MathService::MoveUp(particle.rotation, particle.position, distance);
}

std::int16_t ParticleSystem::FindTexture(const std::string& name) const { return engine->renderer->textures->Find(name); }

float ParticleSystem::RandomRange(float low, float high) const { return engine->math->RandomRange(low, high); }

}  // namespace pelra
