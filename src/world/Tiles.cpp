/*
 * Runs three room entities: tiles that spin, animate, collide as a scaled cylinder or box and
 * travel along marker chains; doors the hero uses to change room; and movers that start a tile's
 * journey. An activated mover, past its delay, calls MoveTo on the named tile, whose Update then
 * steps it each frame. A door checks use, then its lock, then takes control away while it opens
 * and gives it back before the room changes.
 */
#include "world/Tiles.h"

#include "actors/Unit.h"
#include "engine/Engine.h"
#include "engine/Game.h"
#include "engine/Input.h"
#include "engine/Record.h"
#include "interface/Player.h"
#include "world/LogicEntities.h"
#include "world/Markers.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

Tile::Tile() {
    name = "TILE";
    typus = TYPUS_TILE;
    visible = true;
}

void Tile::DescribeRecord(RecordVisitor& record) {
    record.Vector("spin", spin);
    record.Int16("shape", shape);
    record.Vector("shapeSize", shapeSize);
    record.Int16("tileValue", tileValue);
    record.Byte("tileFlag", tileFlag);
}

Door::Door() {
    name = "DOOR";
    typus = TYPUS_DOOR;
}

void Door::DescribeRecord(RecordVisitor& record) {
    Tile::DescribeRecord(record);
    record.LongText("targetRoom", targetRoom);
    record.ShortText("targetMarker", targetMarker);
    record.Vector("useSize", useSize);
    record.ShortText("heroAnimation", heroAnimation);
    record.Float("enterDelay", enterDelay);
    record.ShortText("doorAnimation", doorAnimation);
    record.Float("doorAnimationSpeed", doorAnimationSpeed);
    record.Float("doorAnimationDelay", doorAnimationDelay);
    record.ShortText("doorText", doorText);
    record.ShortText("openTarget", openTarget);
    record.Int16("keyItem", keyItem);
    record.ShortText("lockedTarget", lockedTarget);
    record.ShortText("unlockTarget", unlockTarget);
    record.Int16("lockVariable", lockVariable);
    record.Int16("lockOp", lockOp);
    record.Int16("lockValue", lockValue);
}

TileMover::TileMover() {
    name = "TILEMOVER";
    typus = TYPUS_TILE_MOVER;
}

void TileMover::DescribeRecord(RecordVisitor& record) {
    record.ShortText("tileName", tileName);
    record.Float("delay", delay);
    record.ShortText("firstWaypoint", firstWaypoint);
    record.Float("speed", speed);
    record.Float("turnSpeed", turnSpeed);
}

void Tile::Init() {
    ResolveModel();
    // Update only adds spin while this is set, so a zero spin vector costs nothing per frame.
    spinning = !Equal(spin, Vec3{});
    if (NameIsSet(animationName)) PlayAnimation(animationName, animationMode, animationLoop != 0, animationSpeed);
}

void Tile::Update() {
    if (moving) MoveStep();
    if (spinning) {
        // The frame's time in seconds: a spin.y of 90 over half a second adds 45 degrees.
        const float step = engine->TimeStep() / timeUnitsPerSecond;
        if (spin.x != 0.0f) rotation.x += spin.x * step;
        if (spin.y != 0.0f) rotation.y += spin.y * step;
        if (spin.z != 0.0f) rotation.z += spin.z * step;
    }
    AdvanceAnimation();
}

// With resolve false this only tests; with resolve true the point is also pushed out through the
// reference. Shapes other than 1 and 2 never collide.
bool Tile::Collide(Vec3& point, Vec3 previous, float radius, bool resolve) {
    const Vec3 extent = MathService::Scale(shapeSize, scale);
    if (shape == 1) {
        if (!MathService::InCylinder(point, radius, position, extent.x, extent.y, extent.y)) return false;
        if (resolve) MathService::PushOutOfCylinder(point, radius, position, extent.x);
        return true;
    }
    if (shape == 2) {
        if (!MathService::InBox(point, radius, position, extent.x, extent.z, extent.y, extent.y)) return false;
        if (resolve) engine->math->PushOutOfBox(point, previous, radius, position, extent.x, extent.z);
        return true;
    }
    return false;
}

void Tile::MoveTo(float speed, float turn, Vec3 target, Entity* next) {
    moveSpeed = speed;
    turnSpeed = turn;
    moveTarget = target;
    // Kept as a room reference, so MoveStep checks on arrival whether the entity still resolves to
    // a Marker.
    waypoint = room->RefTo(next);
    moving = true;
}

void Tile::MoveStep() {
    const float step = moveSpeed * engine->TimeStep();
    const float turn = turnSpeed * engine->TimeStep();
    MathService::TurnTowards(position, moveTarget, turn, turn, rotation.x, rotation.y);
    MathService::MoveForward(MathService::AnglesTo(position, moveTarget), position, step);
    // Arrival once the distance left is at most one step, e.g. 0.2 left with a step of 0.3;
    // snapping then keeps the tile from passing the target.
    if (MathService::Distance(position, moveTarget) > step) return;
    position = moveTarget;
    moving = false;
    const auto* marker = room->ResolveAs<Marker>(waypoint);
    // The journey ends at a waypoint that is not a Marker, has no next marker, or names one not
    // found; otherwise the next leg keeps the same speeds.
    if (marker == nullptr || !NameIsSet(marker->nextMarker)) return;
    if (Entity* next = room->FindEntity(marker->nextMarker)) MoveTo(moveSpeed, turnSpeed, next->position, next);
}

// A door never spins, moves or starts its animation by itself.
void Door::Init() { ResolveModel(); }

// Activation opens the door without the use test or the lock.
void Door::Trigger(std::int16_t action, Entity* /*sender*/) {
    if (action == ACTION_ACTIVATE) Open();
    // A door that goes away while it opens takes nobody through it.
    if (action == ACTION_REMOVE || action == ACTION_DISABLE) StopOpening();
}

// Order matters: an inactive door drops any opening, an opening door ignores further use, and only
// an idle door tests use and then the lock.
void Door::Update() {
    if (!active) {
        StopOpening();
        return;
    }
    if (opening) {
        RunOpening();
        return;
    }
    if (!HeroUses()) return;
    if (!Locked()) {
        Open();
        return;
    }
    if (!engine->game->TestCondition(lockVariable, lockOp, lockValue)) FireTarget(*this, lockedTarget);
}

bool Door::HeroUses() const {
    const Entity* hero = room->HeroEntity();
    // The hero must stand in the use box, tested with a radius of 0.5.
    if (hero == nullptr || !MathService::InBox(hero->position, 0.5f, position, useSize.x, useSize.z, useSize.y, 0.0f)) {
        return false;
    }
    Game& game = *engine->game;
    if (!game.input->ControlEnabled() || !game.GameStateIs(STATE_PLAY)) return false;
    // The hero must face the door within 45 degrees: 30 degrees off passes, 50 fails.
    if (MathService::AngleDiff(hero->rotation.y, MathService::HeadingTo(hero->position, position, 1)) > 45.0f) return false;
    // Tested last: a press is used up by whatever takes it.
    return game.input->Pressed(ACTION_USE);
}

bool Door::Locked() {
    // A lockVariable of 0 means no lock, and a met condition means unlocked.
    if (lockVariable == 0 || engine->game->TestCondition(lockVariable, lockOp, lockValue)) return false;
    if (keyItem != 0 && engine->game->player->HasItem(keyItem)) {
        // Unlocking takes this use; the next one opens.
        engine->game->ApplyConditionSet(lockVariable, 0, lockValue);
        FireTarget(*this, unlockTarget);
    }
    return true;
}

void Door::Open() {
    opening = true;
    timer = 0.0f;
    // Control first: switching it off stands the hero idle.
    engine->game->input->SetControl(false);
    Entity* hero = room->HeroEntity();
    if (hero != nullptr && NameIsSet(heroAnimation)) hero->PlayAnimation(heroAnimation, ANIMATION_FORWARD, false, 1.0f);
}

void Door::StopOpening() {
    // Update calls this every frame while inactive, so the guard keeps it from handing back
    // control that no opening took.
    if (!opening) return;
    opening = false;
    engine->game->input->SetControl(true);
}

void Door::RunOpening() {
    engine->Advance(timer);
    // The door animation starts when the timer crosses doorAnimationDelay; without a doorAnimation
    // name openTarget never fires.
    if (engine->Crossed(timer, SecondsToTimeUnits(doorAnimationDelay)) && NameIsSet(doorAnimation)) {
        PlayAnimation(doorAnimation, ANIMATION_FORWARD, false, doorAnimationSpeed);
        FireTarget(*this, openTarget);
    }
    AdvanceAnimation();
    if (timer < SecondsToTimeUnits(enterDelay)) return;
    engine->game->input->SetControl(true);
    engine->game->GoToRoom(targetRoom, targetMarker);
}

void TileMover::Init() { running = false; }

void TileMover::Trigger(std::int16_t action, Entity* /*sender*/) {
    if (action != ACTION_ACTIVATE) return;
    timer = 0.0f;
    running = true;
}

void TileMover::Update() {
    if (!active || !running) return;
    engine->Advance(timer);
    // Until the delay has passed this only counts; unset names keep the mover waiting.
    if (timer < SecondsToTimeUnits(delay) || !NameIsSet(tileName) || !NameIsSet(firstWaypoint)) return;
    auto* tile = dynamic_cast<Tile*>(room->FindEntity(tileName));
    Entity* waypoint = room->FindEntity(firstWaypoint);
    // A tile or waypoint not found leaves running set, so the lookup is retried next frame; once
    // sent, the mover sends only once per activation.
    if (tile == nullptr || waypoint == nullptr) return;
    tile->MoveTo(speed, turnSpeed, waypoint->position, waypoint);
    running = false;
}

}  // namespace pelra
