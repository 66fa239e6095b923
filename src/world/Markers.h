#pragma once

#include <cstdint>
#include <string>

#include "world/Entity.h"

namespace pelra {

// A named place: the hero's start point, a portal or door destination, or a
// waypoint of a tile's journey.
class Marker : public Entity {
public:
    Marker();
    void DescribeRecord(RecordVisitor& record) override;

    std::string nextMarker;  // next waypoint of a tile path; shorter than 2 ends it
    float markerValue = 0.0f;  // kept, not used
    std::string markerText2;  // kept, not used
};

// Moves the hero to a marker in another room, on activation or when the hero
// stands in its box.
class Portal : public Entity {
public:
    Portal();
    void Trigger(std::int16_t action, Entity* sender) override;
    void Update() override;
    void DescribeRecord(RecordVisitor& record) override;
    // Asks the game to take the hero to the target marker of the target room.
    void Go();

    std::string targetRoom;
    std::string targetMarker;
    Vec3 size;  // x half-width, y height, z half-depth
    float portalValue1 = 1.0f;  // kept, not used
    std::string portalText1;  // kept, not used
    std::string portalText2;  // kept, not used
    float portalValue2 = 1.0f;  // kept, not used
    std::string portalText3;  // kept, not used
};

// Changes a game variable, then saves the game.
class SavePoint : public Entity {
public:
    SavePoint();
    void Trigger(std::int16_t action, Entity* sender) override;
    void DescribeRecord(RecordVisitor& record) override;

    std::int16_t variable = 0;  // 0 changes nothing
    std::int16_t op = 0;  // 0 set, 1 add, 2 subtract
    std::int16_t value = 0;
};

// Shows a message text file after a delay, then fires a follow-up target.
class MessageEntity : public Entity {
public:
    MessageEntity();
    void Trigger(std::int16_t action, Entity* sender) override;
    void Update() override;
    void DescribeRecord(RecordVisitor& record) override;

    std::string messageFile;
    std::string nextTarget;
    float delay = 0.0f;  // seconds

    bool pending = false;
    float timer = 0.0f;  // remaining wait
};

}  // namespace pelra
