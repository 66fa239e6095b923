#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "world/Entity.h"
#include "world/EntityRef.h"

namespace pelra {

// Waits a delay after activation, then fires up to eight targets, provided a
// game-variable condition held when it was activated.
class TriggerEntity : public Entity {
public:
    static constexpr int targetCount = 8;

    TriggerEntity();
    void Trigger(std::int16_t action, Entity* sender) override;
    void Update() override;
    void DescribeRecord(RecordVisitor& record) override;

    std::int16_t reserved1 = 0;  // kept, not used
    std::uint8_t reserved2 = 0;  // kept, not used
    float delay = 0.0f;  // seconds
    std::int16_t count = -1;  // firings left; -1 unlimited
    std::int16_t conditionVariable = 0;
    std::int16_t conditionOp = 0;
    std::int16_t conditionValue = 0;
    std::int16_t action = ACTION_ACTIVATE;  // sent to the targets
    std::array<std::string, targetCount> targets;

    bool pending = false;
    float timer = 0.0f;  // remaining wait
};

// A box that fires one target when a watched entity enters and another when
// it leaves.
class TouchField : public Entity {
public:
    TouchField();
    void Update() override;
    void Init() override;
    void DescribeRecord(RecordVisitor& record) override;
    // The entity stands in the box, bounds included.
    bool Contains(const Entity& entity) const;

    Vec3 size;  // x half-width, y height above position, z half-depth
    std::string enterTarget;
    std::string leaveTarget;
    std::int16_t count = -1;  // changes that may still fire; -1 unlimited
    bool watchHero = true;
    bool watchUnits = false;
    std::string watchName;

    bool inside = false;
    EntityRef watched;
};

// Changes one game variable when activated.
class VariableEntity : public Entity {
public:
    VariableEntity();
    void Trigger(std::int16_t action, Entity* sender) override;
    void DescribeRecord(RecordVisitor& record) override;

    std::int16_t variable = 0;  // 0 does nothing
    std::int16_t op = 0;  // 0 set, 1 add, 2 subtract
    std::int16_t value = 0;
};

// A short scripted sequence: switches the game state and the player's control
// or the screen fade, waits, then fires a target.
class ControlEntity : public Entity {
public:
    ControlEntity();
    void Trigger(std::int16_t action, Entity* sender) override;
    void Update() override;
    void DescribeRecord(RecordVisitor& record) override;

    std::int16_t stateMode = 0;
    std::int16_t controlMode = 0;
    float delay = 0.0f;  // seconds from activation to applying the modes
    float duration = 0.0f;  // seconds from applying the modes to finishing
    std::string finishTarget;

    bool running = false;
    float timer = 0.0f;  // time since activation

private:
    void ApplyModes();
    void Finish();
};

// Fires target with ACTION_ACTIVATE from sender when the name is set.
void FireTarget(Entity& sender, const std::string& target);

}  // namespace pelra
