#include "world/LogicEntities.h"

#include "engine/Record.h"

namespace pelra {

TriggerEntity::TriggerEntity() {
    name = "TRIGGER";
    typus = 2002;
}

void TriggerEntity::DescribeRecord(RecordVisitor& record) {
    // One key per target, so the room tool can address each of the eight.
    static constexpr const char* targetNames[targetCount] = {"targets[0]", "targets[1]", "targets[2]",
                                                             "targets[3]", "targets[4]", "targets[5]",
                                                             "targets[6]", "targets[7]"};
    record.Int16("reserved1", reserved1);
    record.Byte("reserved2", reserved2);
    record.Float("delay", delay);
    record.Int16("count", count);
    record.Int16("conditionVariable", conditionVariable);
    record.Int16("conditionOp", conditionOp);
    record.Int16("conditionValue", conditionValue);
    record.Int16("action", action);
    for (int i = 0; i < targetCount; ++i) record.ShortText(targetNames[i], targets[i]);
}

TouchField::TouchField() {
    name = "TOUCHFIELD";
    typus = 2003;
}

void TouchField::DescribeRecord(RecordVisitor& record) {
    record.Vector("size", size);
    record.ShortText("enterTarget", enterTarget);
    record.ShortText("leaveTarget", leaveTarget);
    record.Int16("count", count);
    record.Flag("watchHero", watchHero);
    record.Flag("watchUnits", watchUnits);
    record.ShortText("watchName", watchName);
}

VariableEntity::VariableEntity() {
    name = "VARIABLE";
    typus = 2009;
}

void VariableEntity::DescribeRecord(RecordVisitor& record) {
    DescribeVariableChange(record, variable, op, value);
}

ControlEntity::ControlEntity() {
    name = "CONTROL";
    typus = 2006;
}

void ControlEntity::DescribeRecord(RecordVisitor& record) {
    record.Int16("stateMode", stateMode);
    record.Int16("controlMode", controlMode);
    record.Float("delay", delay);
    record.Float("duration", duration);
    record.ShortText("finishTarget", finishTarget);
}

}  // namespace pelra
