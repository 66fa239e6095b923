#pragma once

#include <cstdint>
#include <string>

#include "world/Entity.h"
#include "world/EntityRef.h"

namespace pelra {

// An entity that lives, moves on the ground, perceives other units, fights
// and dies. Base of the hero and the enemies; never spawned by itself.
class Unit : public Entity {
public:
    Unit();
    // The unit record of a room file, read by every placed unit class.
    void DescribeRecord(RecordVisitor& record) override;

    void SetCollisionShape(std::int16_t shape, Vec3 sizes);
    void SetPerception(float range, float halfAngle, float nearSenseRange);
    void SetShadow(float size);
    void ClearShadow();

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
    std::int16_t team = 0;  // 0 neutral, 1 the hero's side, 2 enemies
    bool usesSight = true;
    bool usesNearSense = true;
    bool mayMove = true;
    bool mayAttack = true;
    float sightRange = 99.0f;
    float sightHalfAngle = 45.0f;
    float nearRange = 2.0f;
    std::int16_t unitState = 0;
    float stateTime = 0.0f;
    EntityRef target;
};

}  // namespace pelra
