/*
 * Implements the one-frame probes that weapons spawn. SetUp stores the hit parameters and lifts
 * the start point, and Update runs the subclass's Strike once and then removes the probe. Both
 * strikes walk forward through Probe, which moves the probe along its rotation and asks the room
 * for a unit to hit; the first hit ends the walk, so one probe damages at most one unit.
 */
#include "world/AttackProbes.h"

#include <algorithm>
#include <cmath>

#include "actors/Unit.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

void AttackProbe::SetUp(std::int16_t kind, std::int16_t damage, float reach, std::int16_t team, Entity* attacker,
                        float heightOffset) {
    this->kind = kind;
    this->damage = damage;
    this->reach = reach;
    this->team = team;
    // Stored as a slot reference, so a removed attacker later resolves to null instead of a stale
    // pointer.
    this->attacker = room->RefTo(attacker);
    position.y += heightOffset;
}

MeleeAttack::MeleeAttack() {
    name = "MELEEATTACK";
    typus = TYPUS_MELEE_ATTACK;
}

RangeAttack::RangeAttack() {
    name = "RANGEATTACK";
    typus = TYPUS_RANGE_ATTACK;
}

void AttackProbe::Update() {
    Strike();
    Remove();
}

bool AttackProbe::Probe(float step) {
    MathService::MoveForward(rotation, position, step);
    Entity* owner = room->Resolve(attacker);
    Unit* hit = room->FindHitUnit(position, 0.0f, team, true, true, kind, damage, owner);
    if (hit == nullptr) return false;
    hit->Hit(owner, position, kind, damage);
    return true;
}

void MeleeAttack::Strike() {
    for (int k = 0; k < 5; ++k) {
        if (Probe(reach / 5.0f)) return;
    }
}

void RangeAttack::Strike() {
    // At least one step, however short the reach; walls do not stop it. The
    // step count is bounded so that no reach can keep the frame waiting.
    constexpr int mostSteps = 1000;
    const float wanted = std::ceil(reach / 0.5f);
    // Example: reach 3.2 gives ceil(6.4) = 7 steps of 0.5, covering 3.5; a zero or negative reach
    // gives wanted below 1 and so one step.
    const int steps = wanted >= 1.0f ? static_cast<int>(std::min(wanted, static_cast<float>(mostSteps))) : 1;
    for (int k = 0; k < steps; ++k) {
        if (Probe(0.5f)) return;
    }
}

}  // namespace pelra
