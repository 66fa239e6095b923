#pragma once

#include <cstdint>

#include "actors/Unit.h"

namespace pelra {

class Weapon;

enum HeroState : std::int16_t {
    HERO_STANDING = UNIT_IDLE,
    HERO_WALKING = 1,
    HERO_STARTING = 2,
    HERO_STOPPING = 3,
    HERO_COMBAT_STANCE = UNIT_COMBAT_FIRST,
    HERO_COMBAT_STEP = 1001,
    HERO_DRAWING = 1100,
    HERO_HOLSTERING = 1101,
    HERO_ATTACKING = 1102,
    HERO_RELOADING = 1200,
    HERO_HIT = UNIT_HIT,
    HERO_HIT_IN_COMBAT = 2001,
    HERO_DYING = UNIT_DYING,
    // Running an animation a room entity asked for (an item pick-up).
    HERO_SCRIPTED = 3001,
};

// The unit the player steers. Spawned at the start marker, never loaded.
class Hero : public Unit {
public:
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
    // Camera-relative steering: the direction actions held when the heading
    // was taken (a bit each), and that heading. It is taken again only when
    // they change, so a camera cut never sends the hero back.
    std::uint8_t steeringHeld = 0;
    float steeringHeading = 0.0f;

private:
    // The player steers only while control is on and the game is in play.
    bool ControlAllowed() const;
    bool Held(std::int16_t action) const;
    bool CombatRequested();
    void Control();
    bool SteersByCamera() const;
    // Outside combat, whether the player asks to walk forward or back.
    bool WalkWanted() const;
    bool WalkBackWanted() const;
    // Turns the hero toward the way pushed, as the active camera shows it.
    void SteerByCamera();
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
