#include "world/Light.h"

#include "engine/Record.h"

namespace pelra {

void Light::Reset() {
    Engine* keptEngine = engine;
    Room* keptRoom = room;
    *this = Light{};
    engine = keptEngine;
    room = keptRoom;
}

void Light::DescribeRecord(RecordVisitor& record) {
    record.ShortText("name", name);
    record.Int16("lightTypus", lightTypus);
    record.Vector("position", position);
    record.Float("range", range);
    record.Vector("color", color);
    record.Flag("enabled", enabled);
    record.Int16("effect", effect);
    record.Vector("color2", color2);
    record.Float("effectSpeed", effectSpeed);
    record.Float("effectPhase", effectPhase);
    record.Int16("flareType", flareType);
    record.Float("flareSize", flareSize);
    record.Float("flareIntensity", flareIntensity);
    record.Float("flareHeight", flareHeight);
}

}  // namespace pelra
