#pragma once

#include <cstdint>
#include <string>

#include "world/Entity.h"
#include "world/EntityRef.h"

namespace pelra {

// The states every unit shares; the hero and the enemies number their own
// states around them. Combat states lie from UNIT_COMBAT_FIRST up to UNIT_HIT.
enum UnitState : std::int16_t {
    UNIT_IDLE = 0,
    UNIT_COMBAT_FIRST = 1000,
    UNIT_HIT = 2000,
    UNIT_DYING = 2100,
    UNIT_LYING_DEAD = 2101,
};

// The sides units fight on.
enum UnitTeam : std::int16_t {
    TEAM_ANY = -1,  // only as a search: every team
    TEAM_NEUTRAL = 0,
    TEAM_HERO = 1,
    TEAM_ENEMIES = 2,
};

// An entity that lives, moves on the ground, perceives other units, fights
// and dies. Base of the hero and the enemies; never spawned by itself.
class Unit : public Entity {
public:
    Unit();

    bool Collide(Vec3& position, Vec3 previous, float radius, bool resolve) override;
    // The unit record of a room file, read by every placed unit class.
    void DescribeRecord(RecordVisitor& record) override;

    // The three operations units add, after the entity's seven.
    virtual bool AcceptsHit(Entity* attacker, Vec3 point, std::int16_t kind, std::int16_t damage);
    virtual void Hit(Entity* attacker, Vec3 point, std::int16_t kind, std::int16_t damage);
    virtual void Die(std::int16_t kind);

    bool IsLiving() const { return hitPoints > 0; }

    void SetState(std::int16_t state, float time);
    bool InState(std::int16_t state) const { return unitState == state; }
    bool InCombat() const { return unitState >= UNIT_COMBAT_FIRST && unitState < UNIT_HIT; }
    // True in the one frame in which the state timer passes mark.
    bool StateCrossed(float mark) const;

    // True only for the damage that ends a living unit.
    bool TakeDamage(std::int16_t kind, std::int16_t damage);

    void SetCollisionShape(std::int16_t shape, Vec3 sizes);
    void SetPerception(float range, float halfAngle, float nearSenseRange);
    void SetShadow(float size);
    void ClearShadow();

    bool Perceives(const Entity& other) const;
    Unit* FindNearestPerceived(std::int16_t searchTeam) const;
    void AcquireTarget(std::int16_t searchTeam);
    // Drops a target that left the room, is no unit or no longer lives.
    bool HasTarget();
    // The target while it is a living unit, else null.
    Unit* TargetUnit();
    void TurnToward(const Entity* other, float speed);
    bool InReach(float reach, float maxAngle);
    Vec3 AimPoint();
    float AimPitch();

    void Footstep();
    bool PointInside(Vec3 point, float tolerance) const;

    bool UpdateActivation();
    void StoreMemory();
    void ResetToIdle();

    std::int16_t memorySlot = 0;  // slot in the game's unit memory; 0 none
    std::int16_t conditionVariable = 0;
    std::int16_t conditionType = 0;
    std::int16_t conditionValue = 0;
    bool conditionMet = true;  // a unit without it neither updates nor collides
    std::int16_t unitValue = 0;  // kept, not used
    std::string unitText;  // kept, not used
    std::string targetName;
    std::string sightTrigger;
    std::string hitTrigger;
    std::string deathTrigger;
    std::int16_t collisionShape = 0;  // 0 none, 1 vertical cylinder, 2 box
    float collisionRadius = 0.0f;
    float collisionHeight = 0.0f;
    float collisionDepth = 0.0f;
    std::int16_t team = TEAM_NEUTRAL;
    bool usesSight = true;
    bool usesNearSense = true;
    bool mayMove = true;
    bool mayAttack = true;
    float sightRange = 99.0f;
    float sightHalfAngle = 45.0f;
    float nearRange = 2.0f;
    std::int16_t unitState = UNIT_IDLE;
    float stateTime = 0.0f;
    EntityRef target;
};

}  // namespace pelra
