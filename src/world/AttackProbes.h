#pragma once

#include <cstdint>

#include "actors/Unit.h"
#include "world/Entity.h"
#include "world/EntityRef.h"

namespace pelra {

// A short-lived probe that a weapon spawns to find and hit one unit. Not in
// room files: the spawner sets it up right after spawning.
class AttackProbe : public Entity {
public:
    // Raises the start by heightOffset so the probe leaves from the
    // attacker's chest rather than its feet.
    void SetUp(std::int16_t kind, std::int16_t damage, float reach, std::int16_t team, Entity* attacker,
               float heightOffset);
    // Strikes once, then leaves the room.
    void Update() override;

    std::int16_t kind = 0;  // 0 shot, 1 blade, 2 claw
    std::int16_t damage = 0;
    float reach = 0.0f;
    std::int16_t team = TEAM_ANY;  // only units of this team are hit
    EntityRef attacker;  // never hit by its own probe

protected:
    // Moves by step along the probe's rotation; true when a unit was hit there.
    bool Probe(float step);
    virtual void Strike() = 0;
};

// Probes its reach in five equal steps.
class MeleeAttack : public AttackProbe {
public:
    MeleeAttack();

protected:
    void Strike() override;
};

// Probes in steps of 0.5 until it has covered its reach.
class RangeAttack : public AttackProbe {
public:
    RangeAttack();

protected:
    void Strike() override;
};

}  // namespace pelra
