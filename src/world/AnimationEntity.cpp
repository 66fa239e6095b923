/*
 * Plays one configured animation on named entities when it receives the activate action.
 * DescribeRecord gives its room-file layout, and Trigger looks up each set target name in the room
 * and starts the animation on each entity found there.
 */
#include "world/AnimationEntity.h"

#include "engine/Record.h"
#include "world/Room.h"

namespace pelra {

AnimationEntity::AnimationEntity() {
    name = "ANIMATION";
    typus = TYPUS_ANIMATION;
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

void AnimationEntity::Trigger(std::int16_t action, Entity* /*sender*/) {
    if (action != ACTION_ACTIVATE) return;
    for (const std::string& target : targets) {
        if (!NameIsSet(target)) continue;
        // A name the room cannot find is skipped silently; any nonzero playLoop byte means loop.
        if (Entity* entity = room->FindEntity(target)) entity->PlayAnimation(animationToPlay, playMode, playLoop != 0, playSpeed);
    }
}

}  // namespace pelra
