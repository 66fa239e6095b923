#pragma once

#include <cstdint>
#include <string>

#include "effects/ParticleSystem.h"

namespace pelra {

// Drops, puffs, splats and pools where a unit was hit or died. Spawned at run
// time only.
class Blood : public ParticleSystem {
public:
    enum Kind : std::int16_t { DROP = 1, PUFF = 2, POOL = 3, SPLAT = 4 };

    Blood();
    void Update() override;
    // Drops flying from point, and a pool growing on the ground.
    void Spatter(int drops, Vec3 point);
    void Pool(float size);

    float growth = 0.0f;  // size gained per time unit by pools and splats
    float life = 0.0f;  // age at which pools and splats start to fade
};

// A one-shot fireball burst, started by a trigger.
class Explosion : public ParticleSystem {
public:
    enum Kind : std::int16_t { FIREBALL = 0, BURST = 1 };
    static constexpr int atlasColumns = 8;

    Explosion();
    void DescribeRecord(RecordVisitor& record) override;
    void Trigger(std::int16_t action, Entity* sender) override;
    void Update() override;
    void Init() override;
    void Explode();

    float sizeFactor = 1.0f;
    std::int16_t texture = -1;  // resolved in Init
    bool burning = false;
    float burnTime = 0.0f;

private:
    void Emit(std::int16_t kind, float sizeFactor2, float alphaFactor, int index);
};

// A steady flame.
class Fire : public ParticleSystem {
public:
    enum Kind : std::int16_t { BASE = 0, TONGUE = 1 };

    Fire();
    void DescribeRecord(RecordVisitor& record) override;
    void Trigger(std::int16_t action, Entity* sender) override;
    void Update() override;
    void Init() override;

    float sizeFactor = 1.0f;
    float spread = 0.0f;
    std::int16_t texture = -1;  // resolved in Init
    float flameTime = 0.0f;

private:
    void Emit(std::int16_t kind);
};

// A spray of water drops.
class Fountain : public ParticleSystem {
public:
    Fountain();
    void DescribeRecord(RecordVisitor& record) override;
    void Update() override;
    void Init() override;

    float sizeFactor = 1.0f;
    float spread = 0.0f;
    float pitchJitter = 0.0f;
    float headingJitter = 0.0f;
    float gravity = 0.0f;
    float pitch = 0.0f;
    float floor = 0.0f;  // drops die at or below this height
    float speed = 0.0f;
    std::int16_t rate = 0;  // drops per time unit
    std::int16_t texture = -1;  // resolved in Init
    float emitTime = 0.0f;

private:
    void Emit();
};

// Falling streaks over a rectangle of the world.
class Rain : public ParticleSystem {
public:
    Rain();
    void DescribeRecord(RecordVisitor& record) override;
    void Update() override;
    void Init() override;

    float sizeFactor = 1.0f;
    float minX = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
    float fallPitch = 0.0f;
    float fallHeading = 0.0f;
    float startHeight = 0.0f;
    float floor = 0.0f;  // streaks die at or below this height
    std::int16_t rate = 0;  // streaks per time unit
    std::int16_t texture = -1;  // resolved in Init
    float emitTime = 0.0f;

private:
    void Emit();
};

// A static scatter of small models such as plants, placed on the ground once.
class Grass : public ParticleSystem {
public:
    Grass();
    void DescribeRecord(RecordVisitor& record) override;
    void Init() override;

    std::string plantModel;
    float minSize = 0.0f;
    float maxSize = 0.0f;
    std::int16_t count = 0;
    float spreadX = 0.0f;
    float spreadZ = 0.0f;
    float sink = 0.0f;  // how far each plant sits below the ground
    std::int16_t form = 0;  // 0 rectangle, 1 disc
    Vec3 rotationJitter;
};

}  // namespace pelra
