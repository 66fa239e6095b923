#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "world/Entity.h"

namespace pelra {

// Starts one animation on up to four named entities when activated.
class AnimationEntity : public Entity {
public:
    static constexpr int targetCount = 4;

    AnimationEntity();
    void Trigger(std::int16_t action, Entity* sender) override;
    void DescribeRecord(RecordVisitor& record) override;

    std::string animationToPlay;
    std::int16_t playMode = ANIMATION_FORWARD;
    float playSpeed = 1.0f;
    std::uint8_t playLoop = 0;
    std::array<std::string, targetCount> targets;
};

}  // namespace pelra
