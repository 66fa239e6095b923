#pragma once

#include <cstdint>

#include "engine/Vec3.h"

namespace pelra {

class Engine;
class Room;
class RecordVisitor;

// One 1 x 1 ground cell of the room's 60 x 60 grid.
class FieldCell {
public:
    static constexpr int gridSize = 60;

    Engine* engine = nullptr;
    Room* room = nullptr;

    void SetUp(Engine* owner, Room* ownerRoom, std::int16_t x, std::int16_t z);
    void DescribeRecord(RecordVisitor& record);

    std::int16_t fieldTypus = 0;
    std::int16_t material = 0;
    float height = 0.0f;
    float height2 = 0.0f;
    std::int16_t gridX = 0;
    std::int16_t gridZ = 0;
    Vec3 centre;
};

}  // namespace pelra
