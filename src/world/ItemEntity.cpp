#include "world/ItemEntity.h"

#include "engine/Game.h"

#include "engine/Engine.h"

#include "engine/Record.h"

namespace pelra {

ItemEntity::ItemEntity() {
    name = "ITEM";
    typus = 2013;
}

void ItemEntity::DescribeRecord(RecordVisitor& record) {
    record.Int16("itemType", itemType);
    record.Int16("amount", amount);
    record.ShortText("doneTarget", doneTarget);
    record.ShortText("startTarget", startTarget);
    record.Float("delay", delay);
    DescribeVariableChange(record, variable, op, value);
    record.ShortText("inventoryModel", inventoryModel);
}

void ItemEntity::Init() {
    ResolveModel();
    // Collected on an earlier visit: the variable already holds its value.
    if (variable != 0 && engine->game->TestCondition(variable, 2, value)) Remove();
}

}  // namespace pelra
