#pragma once

#include <cstdint>

#include "actors/Unit.h"

namespace pelra {

class Weapon;

// The unit the player steers. Spawned at the start marker, never loaded.
class Hero : public Unit {
public:
    static constexpr std::int16_t dyingState = 2100;

    Hero();

    void Trigger(std::int16_t action, Entity* sender) override;
    void Update() override;
    void Init() override;
    // Spawned, not placed: a hero record holds only the common header.
    void DescribeRecord(RecordVisitor& record) override;
    void Hit(Entity* attacker, Vec3 point, std::int16_t kind, std::int16_t damage) override;
    void Die(std::int16_t kind) override;

    std::int16_t moveSide = 0;  // 1 forward, 2 backward; in combat 3 and 4 sideways
    std::int16_t stepCounter = 0;  // foot the walk cycle ended on: 0, 1, 0, ...
    // The attack key as it was at the end of the last update: an empty gun
    // clicks once a press, not once a frame.
    bool attackWasHeld = false;

private:
    // The player steers only while control is on and the game is in play.
    bool ControlAllowed() const;
    bool Held(std::int16_t action) const;
    bool CombatRequested();
    void Control();
    void RunState();
    void Stand();
    void Walk();
    void StartWalking();
    void StopWalking();
    // The combat states hand their frame to the weapon held.
    void RunCombatState(Weapon& weapon);
    void CombatStance(Weapon& weapon);
    void CombatStep(Weapon& weapon);
    // Forward by distance a time unit, backward when moveSide says so.
    void MoveAlong(float distance);
};

}  // namespace pelra
