#pragma once

#include <cstdint>
#include <string>

#include "world/Entity.h"
#include "world/EntityRef.h"

namespace pelra {

// Solid, drawn room furniture with an optional spin, animation, collision
// shape and waypoint journey.
class Tile : public Entity {
public:
    Tile();
    bool Collide(Vec3& position, Vec3 previous, float radius, bool resolve) override;
    void Update() override;
    void Init() override;
    void DescribeRecord(RecordVisitor& record) override;
    // Sends the tile toward target; waypoint names the next leg, if any.
    void MoveTo(float speed, float turn, Vec3 target, Entity* waypoint);

    Vec3 spin;  // degrees per second about x, y, z
    std::int16_t shape = 0;  // 0 none, 1 vertical cylinder, 2 box
    Vec3 shapeSize;  // multiplied by scale when used
    std::int16_t tileValue = 0;  // kept, not used
    std::uint8_t tileFlag = 0;  // kept, not used

    float moveSpeed = 0.0f;
    float turnSpeed = 0.0f;
    Vec3 moveTarget;
    EntityRef waypoint;
    bool spinning = false;
    bool moving = false;

private:
    void MoveStep();
};

// A tile the hero uses to change room; may be locked by a game variable.
class Door : public Tile {
public:
    Door();
    void Trigger(std::int16_t action, Entity* sender) override;
    void Update() override;
    void Init() override;
    void DescribeRecord(RecordVisitor& record) override;

    std::string targetRoom;
    std::string targetMarker;
    Vec3 useSize;  // x half-width, y height, z half-depth
    std::string heroAnimation;
    float enterDelay = 0.0f;
    std::string doorAnimation;
    float doorAnimationSpeed = 0.0f;
    float doorAnimationDelay = 0.0f;
    std::string doorText;  // kept, not used
    std::string openTarget;
    std::int16_t keyItem = 0;
    std::string lockedTarget;
    std::string unlockTarget;
    std::int16_t lockVariable = 0;
    std::int16_t lockOp = 0;
    std::int16_t lockValue = 0;

    bool opening = false;
    float timer = 0.0f;

private:
    bool HeroUses() const;
    // Unlocks with the key if the hero has it; true while still locked.
    bool Locked();
    void Open();
    // Gives the player back the control an opening took.
    void StopOpening();
    void RunOpening();
};

// Sends a named tile off along a chain of waypoints.
class TileMover : public Entity {
public:
    TileMover();
    void Trigger(std::int16_t action, Entity* sender) override;
    void Update() override;
    void Init() override;
    void DescribeRecord(RecordVisitor& record) override;

    std::string tileName;
    float delay = 0.0f;
    std::string firstWaypoint;
    float speed = 0.0f;  // distance per tenth of a second
    float turnSpeed = 0.0f;  // degrees per tenth of a second

    bool running = false;
    float timer = 0.0f;
};

}  // namespace pelra
