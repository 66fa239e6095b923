/*
 * Implements entities that mostly hand work to the game. Marker only carries waypoint data in its
 * record. Portal sends the hero to another room's marker. SavePoint changes a variable and saves.
 * MessageEntity shows a message file after a wait. Activation reaches them through Trigger. Portal
 * also tests the hero against its box on every Update, and MessageEntity counts its delay down
 * across Updates before showing the text and firing its next target.
 */
#include "world/Markers.h"

#include "engine/Engine.h"
#include "engine/Game.h"
#include "engine/Record.h"
#include "world/LogicEntities.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

Marker::Marker() {
    name = "MARKER";
    typus = TYPUS_MARKER;
}

void Marker::DescribeRecord(RecordVisitor& record) {
    record.ShortText("nextMarker", nextMarker);
    record.Float("markerValue", markerValue);
    record.ShortText("markerText2", markerText2);
}

Portal::Portal() {
    name = "PORTAL";
    typus = TYPUS_PORTAL;
}

void Portal::DescribeRecord(RecordVisitor& record) {
    record.LongText("targetRoom", targetRoom);
    record.ShortText("targetMarker", targetMarker);
    record.Vector("size", size);
    record.Float("portalValue1", portalValue1);
    record.ShortText("portalText1", portalText1);
    record.ShortText("portalText2", portalText2);
    record.Float("portalValue2", portalValue2);
    record.ShortText("portalText3", portalText3);
}

void Portal::Trigger(std::int16_t action, Entity* /*sender*/) {
    if (action == ACTION_ACTIVATE) Go();
}

void Portal::Update() {
    if (!active) return;
    const Entity* hero = room->HeroEntity();
    // Runs every frame, so Go is called on each Update that finds the hero in the box; the box
    // reaches size.y above position and nothing below.
    if (hero != nullptr && MathService::InBox(hero->position, 0.0f, position, size.x, size.z, size.y, 0.0f)) Go();
}

void Portal::Go() { engine->game->GoToRoom(targetRoom, targetMarker); }

SavePoint::SavePoint() {
    name = "SAVEPOINT";
    typus = TYPUS_SAVE_POINT;
}

void SavePoint::DescribeRecord(RecordVisitor& record) {
    DescribeVariableChange(record, variable, op, value);
}

void SavePoint::Trigger(std::int16_t action, Entity* /*sender*/) {
    if (action != ACTION_ACTIVATE) return;
    // Changed first, so that the save holds the new value.
    if (variable != 0) engine->game->ApplyConditionSet(variable, op, value);
    engine->game->SaveGame();
}

MessageEntity::MessageEntity() {
    name = "MESSAGE";
    typus = TYPUS_MESSAGE;
}

void MessageEntity::DescribeRecord(RecordVisitor& record) {
    record.LongText("messageFile", messageFile);
    record.ShortText("nextTarget", nextTarget);
    record.Float("delay", delay);
}

void MessageEntity::Trigger(std::int16_t action, Entity* /*sender*/) {
    // A stop cancels a waiting message. A new activation restarts the full delay, so several
    // activations during one wait show the message once.
    if (action == ACTION_STOP) pending = false;
    if (action != ACTION_ACTIVATE) return;
    pending = true;
    timer = SecondsToTimeUnits(delay);
}

void MessageEntity::Update() {
    if (!active || !pending) return;
    // The message is shown on the first Update that Rewind leaves at zero or below; even a delay
    // of 0 waits for that Update.
    engine->Rewind(timer);
    if (timer > 0.0f) return;
    pending = false;
    engine->game->ShowMessage(messageFile);
    // The follow-up target fires in the same frame, straight after the message is asked for.
    FireTarget(*this, nextTarget);
}

}  // namespace pelra
