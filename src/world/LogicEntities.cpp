/*
 * Implements the room's logic entities, which pass activations to one another by name: an entity
 * fires a target, Room::TriggerEntities calls Trigger on every live entity of that name, and each
 * kind reacts. TriggerEntity and ControlEntity arm themselves in Trigger and do their work in a
 * later Update, timed by the engine's Rewind or Advance of their own timer field. TouchField fires
 * only from Update, when its inside state changes. VariableEntity acts at once. Where a count
 * field exists it limits the firings, and a negative count never runs out.
 */
#include "world/LogicEntities.h"

#include "actors/Unit.h"
#include "engine/Engine.h"
#include "engine/Game.h"
#include "engine/Input.h"
#include "engine/Record.h"
#include "graphics/Renderer.h"
#include "graphics/SceneRenderer.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

// Empty target names fire nothing, so optional targets may be left unset.
void FireTarget(Entity& sender, const std::string& target) {
    if (NameIsSet(target)) sender.room->TriggerEntities(target, ACTION_ACTIVATE, &sender);
}

TriggerEntity::TriggerEntity() {
    name = "TRIGGER";
    typus = TYPUS_TRIGGER;
}

void TriggerEntity::DescribeRecord(RecordVisitor& record) {
    // One key per target, so the room tool can address each of the eight.
    static constexpr const char* targetNames[targetCount] = {"targets[0]", "targets[1]", "targets[2]",
                                                             "targets[3]", "targets[4]", "targets[5]",
                                                             "targets[6]", "targets[7]"};
    // The keys are visited in this fixed order; the reserved fields are visited too, though
    // nothing else here reads them.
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

// Only activation arms the trigger; other actions are ignored here, though Room::TriggerEntities
// still applies their generic effects afterwards. Activating again while pending restarts the wait
// from the full delay.
void TriggerEntity::Trigger(std::int16_t triggerAction, Entity* /*sender*/) {
    if (triggerAction != ACTION_ACTIVATE) return;
    // The condition counts when the trigger is activated, not when it fires.
    if (!engine->game->TestCondition(conditionVariable, conditionOp, conditionValue)) return;
    // timer holds the wait in engine time units; a delay of 0 still waits for the next Update to
    // fire.
    timer = SecondsToTimeUnits(delay);
    pending = true;
}

void TriggerEntity::Update() {
    if (!pending) return;
    // Rewind works the remaining wait down each frame; the targets fire on the first Update that
    // leaves it at zero or below.
    engine->Rewind(timer);
    if (timer > 0.0f) return;
    pending = false;
    // A spent count of 0 disarms without firing. A positive count is used up one per firing, so
    // count 2 fires twice, and -1 is never decremented.
    if (count == 0) return;
    if (count > 0) --count;
    // Every set target gets the configured action, not necessarily activation, with this trigger
    // as sender.
    for (const std::string& target : targets) {
        if (NameIsSet(target)) room->TriggerEntities(target, action, this);
    }
}

TouchField::TouchField() {
    name = "TOUCHFIELD";
    typus = TYPUS_TOUCH_FIELD;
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

void TouchField::Init() {
    // Resolved once, to a slot-and-generation reference; if no live entity has that name, watched
    // stays unset and the hero or unit checks decide instead.
    if (NameIsSet(watchName)) watched = room->RefTo(room->FindEntity(watchName));
}

bool TouchField::Contains(const Entity& entity) const {
    // The box spans size.x and size.z to each side of position, and from position.y up to size.y
    // above it, with nothing below; position y 2 and size.y 3 accept heights 2 to 5.
    return MathService::InBox(entity.position, 0.0f, position, size.x, size.z, size.y, 0.0f);
}

void TouchField::Update() {
    if (!active) return;
    const bool previous = inside;
    // The three sources are checked in turn and each later one overwrites the earlier result, so a
    // watched name decides over units and units over the hero. With only watchHero set and no hero
    // in the room, inside keeps its last value.
    if (const Entity* hero = room->HeroEntity(); watchHero && hero != nullptr) inside = Contains(*hero);
    if (watchUnits) {
        inside = false;
        // Stops at the first live, active unit found in the box.
        for (int index = 0; index <= room->lastEntity && !inside; ++index) {
            const Entity& entity = room->Slot(index);
            inside = entity.IsAlive() && entity.IsCategory(CATEGORY_UNIT) && entity.IsActive() && Contains(entity);
        }
    }
    if (watched.IsSet()) {
        // A watched entity that left the room is outside.
        const Entity* entity = room->Resolve(watched);
        inside = entity != nullptr && Contains(*entity);
    }
    // inside is kept current even once count is 0; only an enter or leave change fires, so
    // standing still in the box fires once.
    if (inside == previous || count == 0) return;
    if (count > 0) --count;
    // Entering and leaving share one count: with count 1, only the first change fires.
    FireTarget(*this, inside ? enterTarget : leaveTarget);
}

VariableEntity::VariableEntity() {
    name = "VARIABLE";
    typus = TYPUS_VARIABLE;
}

void VariableEntity::DescribeRecord(RecordVisitor& record) {
    DescribeVariableChange(record, variable, op, value);
}

void VariableEntity::Trigger(std::int16_t action, Entity* /*sender*/) {
    // Variable 0 means no change; ApplyConditionSet performs the set, add or subtract chosen by
    // op.
    if (action == ACTION_ACTIVATE && variable != 0) engine->game->ApplyConditionSet(variable, op, value);
}

ControlEntity::ControlEntity() {
    name = "CONTROL";
    typus = TYPUS_CONTROL;
}

void ControlEntity::DescribeRecord(RecordVisitor& record) {
    record.Int16("stateMode", stateMode);
    record.Int16("controlMode", controlMode);
    record.Float("delay", delay);
    record.Float("duration", duration);
    record.ShortText("finishTarget", finishTarget);
}

void ControlEntity::Trigger(std::int16_t action, Entity* /*sender*/) {
    // A stop ends the sequence without firing finishTarget, then hits the early return below
    // because it is not an activation. A new activation restarts the clock at zero.
    if (action == ACTION_STOP) running = false;
    if (action != ACTION_ACTIVATE) return;
    running = true;
    timer = 0.0f;
    // With no delay the modes apply at once, because Update only applies them when delay is
    // non-zero.
    if (delay == 0.0f) ApplyModes();
}

void ControlEntity::Update() {
    if (!active || !running) return;
    engine->Advance(timer);
    // Advance moves timer forward. Crossed tests it against two thresholds, converted from seconds
    // each frame: the modes at delay, and the finish at delay plus duration.
    if (delay != 0.0f && engine->Crossed(timer, SecondsToTimeUnits(delay))) ApplyModes();
    // The running check matters: ApplyModes just above may have ended the sequence because there
    // is no finishTarget, and then Finish must not fire.
    if (running && engine->Crossed(timer, SecondsToTimeUnits(delay + duration))) Finish();
}

void ControlEntity::ApplyModes() {
    Game& game = *engine->game;
    // stateMode 0 and 1 choose play with or without interaction; any other value leaves the game
    // state alone.
    if (stateMode == 0) {
        game.SetGameState(STATE_PLAY, 0.0f);
        game.SetPlayMode(0);
    } else if (stateMode == 1) {
        game.SetGameState(STATE_PLAY_NO_INTERACTION, 0.0f);
        game.SetPlayMode(1);
    }
    // Switching control sends the hero back to idle.
    if (controlMode == 0) game.input->SetControl(true);
    if (controlMode == 1) game.input->SetControl(false);
    // Modes 2 and 3 start a screen fade instead of changing control; other values change nothing.
    if (controlMode == 2) engine->renderer->scene->StartFade(1);
    if (controlMode == 3) engine->renderer->scene->StartFade(2);
    // Without a finish target there is nothing to wait for, so the sequence ends here rather than
    // running out the duration.
    if (!NameIsSet(finishTarget)) running = false;
}

void ControlEntity::Finish() {
    // running is cleared before firing, so a target that activates this entity again starts a
    // fresh run that is not overwritten.
    running = false;
    FireTarget(*this, finishTarget);
}

}  // namespace pelra
