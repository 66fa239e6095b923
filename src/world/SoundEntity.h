#pragma once

#include <cstdint>
#include <string>

#include "world/Entity.h"

namespace pelra {

// Plays a sound of the room's sound list: when triggered, as ambience at a
// fixed interval, or at random.
class SoundEntity : public Entity {
public:
    SoundEntity();
    void Trigger(std::int16_t action, Entity* sender) override;
    void Update() override;
    void DescribeRecord(RecordVisitor& record) override;
    // Plays the sound where source says; sender is the triggering entity.
    void Play(const Entity* sender);
    // One draw against the chance: 0 never plays, 100 always.
    bool PlaysByChance();

    std::string soundName;  // also the file the room loads into its sound list
    std::int16_t volume = 100;
    float soundFactor = 1.0f;  // last value of positional plays
    std::uint8_t soundFlag = 0;  // kept, not used
    // 0 not positioned, 1 here, 2 at the entity named sourceName, 3 at the sender.
    std::int16_t source = 0;
    std::string sourceName;
    std::int16_t repeatMode = 0;  // 0 when triggered, 1 ambience, 2 random
    std::int16_t chance = 100;  // per cent
    float interval = 0.0f;  // seconds between repeats

    float timer = 0.0f;  // counts down to the next repeat
};

}  // namespace pelra
