#include "world/AnimationEntity.h"

#include "engine/Record.h"

namespace pelra {

AnimationEntity::AnimationEntity() {
    name = "ANIMATION";
    typus = 2012;
}

void AnimationEntity::DescribeRecord(RecordVisitor& record) {
    // One key per target, so the room tool can address each of the four.
    static constexpr const char* targetNames[targetCount] = {"targets[0]", "targets[1]", "targets[2]",
                                                             "targets[3]"};
    record.ShortText("animationToPlay", animationToPlay);
    record.Int16("playMode", playMode);
    record.Float("playSpeed", playSpeed);
    record.Byte("playLoop", playLoop);
    for (int i = 0; i < targetCount; ++i) record.ShortText(targetNames[i], targets[i]);
}

}  // namespace pelra
