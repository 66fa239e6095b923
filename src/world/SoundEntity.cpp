#include "world/SoundEntity.h"

#include "engine/Record.h"

namespace pelra {

SoundEntity::SoundEntity() {
    name = "SOUND";
    typus = 2004;
}

void SoundEntity::DescribeRecord(RecordVisitor& record) {
    record.LongText("soundName", soundName);
    record.Int16("volume", volume);
    record.Float("soundFactor", soundFactor);
    record.Byte("soundFlag", soundFlag);
    record.Int16("source", source);
    record.ShortText("sourceName", sourceName);
    record.Int16("repeatMode", repeatMode);
    record.Int16("chance", chance);
    record.Float("interval", interval);
}

}  // namespace pelra
