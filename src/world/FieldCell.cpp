#include "world/FieldCell.h"

#include "engine/Record.h"

namespace pelra {

void FieldCell::SetUp(Engine* owner, Room* ownerRoom, std::int16_t x, std::int16_t z) {
    engine = owner;
    room = ownerRoom;
    gridX = x;
    gridZ = z;
    const float half = gridSize / 2.0f;
    centre = {x - half + 0.5f, 0.0f, z - half + 0.5f};
}

void FieldCell::DescribeRecord(RecordVisitor& record) {
    record.Int16("typus", fieldTypus);
    record.Int16("material", material);
    record.Float("height", height);
    record.Float("height2", height2);
}

}  // namespace pelra
