#include "actors/Unit.h"

#include "engine/Record.h"

namespace pelra {

Unit::Unit() {
    name = "UNIT";
    typus = 3000;
    category = CATEGORY_UNIT;
    visible = true;
    SetShadow(0.5f);
}

void Unit::SetCollisionShape(std::int16_t shape, Vec3 sizes) {
    collisionShape = shape;
    collisionRadius = sizes.x;
    collisionHeight = sizes.y;
    collisionDepth = sizes.z;
}

void Unit::SetPerception(float range, float halfAngle, float nearSenseRange) {
    sightRange = range;
    sightHalfAngle = halfAngle;
    nearRange = nearSenseRange;
}

void Unit::SetShadow(float size) {
    shadowType = 1;
    shadowSize = size;
}

void Unit::ClearShadow() { shadowType = 0; }

void Unit::DescribeRecord(RecordVisitor& record) {
    record.Int16("memorySlot", memorySlot);
    record.Int16("conditionVariable", conditionVariable);
    record.Int16("conditionType", conditionType);
    record.Int16("conditionValue", conditionValue);
    record.Int16("unitValue", unitValue);
    record.Flag("usesSight", usesSight);
    record.Flag("usesNearSense", usesNearSense);
    record.Flag("mayMove", mayMove);
    record.Flag("mayAttack", mayAttack);
    record.ShortText("unitText", unitText);
    record.ShortText("targetName", targetName);
    record.ShortText("sightTrigger", sightTrigger);
    record.ShortText("hitTrigger", hitTrigger);
    record.ShortText("deathTrigger", deathTrigger);
}

}  // namespace pelra
