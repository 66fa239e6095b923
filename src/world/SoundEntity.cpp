/*
 * A room entity that plays a named sound when triggered with ACTION_ACTIVATE, or repeatedly on its
 * own. Update lets the engine rewind its timer and, once that is no longer above zero, plays an
 * ambience sound (repeatMode 1) or a chance-gated random one (repeatMode 2), then resets the timer
 * from interval. Play chooses where the sound comes from by source: flat, at this entity's
 * position, at a named room entity, or at the sender.
 */
#include "world/SoundEntity.h"

#include "effects/SoundSystem.h"
#include "engine/Engine.h"
#include "engine/Record.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

SoundEntity::SoundEntity() {
    name = "SOUND";
    typus = TYPUS_SOUND;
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

void SoundEntity::Trigger(std::int16_t action, Entity* sender) {
    if (action == ACTION_ACTIVATE) Play(sender);
}

void SoundEntity::Update() {
    // With repeatMode 0 the sound plays only on trigger; an inactive entity's timer is left alone.
    if (repeatMode == 0 || !active) return;
    engine->Rewind(timer);
    if (timer > 0.0f) return;
    if (repeatMode == 1) {
        Play(nullptr);
        engine->LogLine("Ambience sound: '" + soundName + "'");
    } else if (repeatMode == 2 && PlaysByChance()) {
        Play(nullptr);
        engine->LogLine("Random sound: '" + soundName + "'");
    }
    // Reset even when the chance draw failed, so each interval gives exactly one draw.
    timer = SecondsToTimeUnits(interval);
}

bool SoundEntity::PlaysByChance() {
    // The draw runs from 0 to 100 inclusive: a sure sound must not miss the top.
    const float draw = engine->math->RandomRange(0.0f, 100.0f);
    // For example, chance 30 plays when the draw is below 30; chance 0 or less never plays, since
    // the draw is never below 0.
    return chance >= 100 || draw < chance;
}

void SoundEntity::Play(const Entity* sender) {
    SoundSystem& sound = *engine->soundSystem;
    switch (source) {
        case 0: sound.PlayFlat(soundName, volume); return;
        case 1: sound.PlayAtPitched(soundName, position, volume, soundFactor); return;
        case 2:
            // Looked up by name each time the sound plays, so a source that is gone reports
            // QB_ESOUND instead.
            if (const Entity* at = room->FindEntity(sourceName)) {
                sound.PlayAtPitched(soundName, at->position, volume, soundFactor);
            } else {
                engine->ReportError("QB_ESOUND", "Source Entity '" + sourceName + "' not found!");
            }
            return;
        case 3:
            // A repeating sound has no sender to play at.
            if (sender != nullptr) sound.PlayAtPitched(soundName, sender->position, volume, soundFactor);
            return;
        // Any source outside 0 to 3 reports an error and plays nothing.
        default: engine->ReportError("QB_ESOUND", "Undefined sound source!");
    }
}

}  // namespace pelra
