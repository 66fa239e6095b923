#pragma once

#include <cstdint>

#include "actors/Unit.h"

namespace pelra {

// The unit the player steers. Spawned at the start marker, never loaded.
class Hero : public Unit {
public:
    Hero();
    // Spawned, not placed: a hero record holds only the common header.
    void DescribeRecord(RecordVisitor& record) override;

    std::int16_t moveSide = 0;  // 1 forward, 2 backward; in combat 3 and 4 sideways
    std::int16_t stepCounter = 0;  // foot the walk cycle ended on: 0, 1, 0, ...
};

}  // namespace pelra
