/*
 * Implements the behaviour every unit shares: collision against a scaled cylinder or box, damage
 * and death, perception by a sight cone or a near sense, finding and keeping a target through a
 * room reference, and activation from a game condition with remembered state. Hit goes through
 * TakeDamage and then Die, which by default enters the dying state. SetState restarts the state
 * timer that StateCrossed tests each frame. The target helpers all go through HasTarget, which
 * clears a reference that no longer names a living unit. UpdateActivation reads remembered values
 * from the game for units with a memory slot, and StoreMemory writes them back.
 */
#include "actors/Unit.h"

#include "engine/Engine.h"
#include "engine/Game.h"
#include "engine/Record.h"
#include "world/FieldCell.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

namespace {

// Height above the feet from which a unit aims.
constexpr float aimHeight = 1.4f;

}  // namespace

Unit::Unit() {
    name = "UNIT";
    typus = TYPUS_UNIT;
    category = CATEGORY_UNIT;
    visible = true;
    SetShadow(0.5f);
}

void Unit::DescribeRecord(RecordVisitor& record) {
    record.Int16("memorySlot", memorySlot);
    record.Int16("conditionVariable", conditionVariable);
    record.Int16("conditionType", conditionType);
    record.Int16("conditionValue", conditionValue);
    record.Int16("unitValue", unitValue);
    record.Flag("usesSight", usesSight);
    record.Flag("usesNearSense", usesNearSense);
    record.Flag("mayMove", mayMove);
    record.Flag("mayAttack", mayAttack);
    record.ShortText("unitText", unitText);
    record.ShortText("targetName", targetName);
    record.ShortText("sightTrigger", sightTrigger);
    record.ShortText("hitTrigger", hitTrigger);
    record.ShortText("deathTrigger", deathTrigger);
}

// Only a unit whose condition holds and that still lives blocks anything; any shape other than 1
// or 2 never collides. The sizes are multiplied by scale, so a radius of 0.5 at scale 2 reaches 1.
// With resolve set, the point is pushed out of the shape, and the box push also takes the previous
// point.
bool Unit::Collide(Vec3& point, Vec3 previous, float radius, bool resolve) {
    if (!conditionMet || !IsLiving()) return false;
    const float reach = collisionRadius * scale;
    const float height = collisionHeight * scale;
    if (collisionShape == 1) {
        if (!MathService::InCylinder(point, radius, position, reach, height, height)) return false;
        if (resolve) MathService::PushOutOfCylinder(point, radius, position, reach);
        return true;
    }
    if (collisionShape == 2) {
        const float depth = collisionDepth * scale;
        if (!MathService::InBox(point, radius, position, reach, depth, height, height)) return false;
        if (resolve) engine->math->PushOutOfBox(point, previous, radius, position, reach, depth);
        return true;
    }
    return false;
}

bool Unit::AcceptsHit(Entity* /*attacker*/, Vec3 /*point*/, std::int16_t /*kind*/, std::int16_t /*damage*/) {
    return IsLiving();
}

// Only the damage that ends a living unit goes on to Die; any other hit only lowers the hit points
// inside TakeDamage.
void Unit::Hit(Entity* /*attacker*/, Vec3 /*point*/, std::int16_t kind, std::int16_t damage) {
    if (!TakeDamage(kind, damage)) return;
    hitPoints = 0;
    Die(kind);
}

void Unit::Die(std::int16_t /*kind*/) { SetState(UNIT_DYING, 0.0f); }

// Every state change restarts the timer at time, so the StateCrossed marks count from the moment
// the state was entered.
void Unit::SetState(std::int16_t state, float time) {
    unitState = state;
    stateTime = time;
}

bool Unit::StateCrossed(float mark) const { return engine->Crossed(stateTime, mark); }

// Hit points drop even on a unit that is already dead, but only the living-to-dead crossing
// returns true. Example: 3 hit points and damage 5 give -2, clamped to 0, and true; a second hit
// on that unit returns false.
bool Unit::TakeDamage(std::int16_t /*kind*/, std::int16_t damage) {
    const bool wasLiving = IsLiving();
    hitPoints = static_cast<std::int16_t>(hitPoints - damage);
    if (!wasLiving || IsLiving()) return false;
    hitPoints = 0;
    return true;
}

// sizes is read as x radius, y height and z depth; depth only matters for the box.
void Unit::SetCollisionShape(std::int16_t shape, Vec3 sizes) {
    collisionShape = shape;
    collisionRadius = sizes.x;
    collisionHeight = sizes.y;
    collisionDepth = sizes.z;
}

void Unit::SetPerception(float range, float halfAngle, float nearSenseRange) {
    sightRange = range;
    sightHalfAngle = halfAngle;
    nearRange = nearSenseRange;
}

void Unit::SetShadow(float size) {
    shadowType = 1;
    shadowSize = size;
}

void Unit::ClearShadow() { shadowType = 0; }

// Sight needs the other unit within sightHalfAngle of the heading and within sightRange on the
// ground plane; the near sense needs only nearRange, whatever the direction. With the defaults, a
// unit 1.5 behind is perceived and one 3 behind is not.
bool Unit::Perceives(const Entity& other) const {
    const float distance = MathService::DistanceXZ(position, other.position);
    if (usesSight) {
        const float off = MathService::AngleDiff(rotation.y, MathService::HeadingTo(position, other.position, 1));
        if (off < sightHalfAngle && distance <= sightRange) return true;
    }
    return usesNearSense && distance <= nearRange;
}

// Scans every room slot up to lastEntity and keeps the closest perceived unit of searchTeam.
// Because best starts at 999, nothing at 999 or farther is ever returned; on no match the result
// is null.
Unit* Unit::FindNearestPerceived(std::int16_t searchTeam) const {
    float best = 999.0f;
    Unit* nearest = nullptr;
    for (int index = 0; index <= room->lastEntity; ++index) {
        auto* unit = dynamic_cast<Unit*>(&room->Slot(index));
        // Never itself, even when asked for its own team.
        if (unit == nullptr || unit == this || !unit->IsAlive() || !unit->IsLiving() ||
            unit->category != CATEGORY_UNIT || unit->team != searchTeam) {
            continue;
        }
        const float distance = MathService::DistanceXZ(position, unit->position);
        if (distance < best && Perceives(*unit)) {
            nearest = unit;
            best = distance;
        }
    }
    return nearest;
}

void Unit::AcquireTarget(std::int16_t searchTeam) { target = room->RefTo(FindNearestPerceived(searchTeam)); }

Unit* Unit::TargetUnit() { return HasTarget() ? room->ResolveAs<Unit>(target) : nullptr; }

bool Unit::HasTarget() {
    if (!target.IsSet()) return false;
    // A named target may be any entity: only a living unit can be chased.
    const auto* unit = room->ResolveAs<Unit>(target);
    if (unit == nullptr || !unit->IsLiving()) {
        target.Clear();
        return false;
    }
    return true;
}

// Only the heading changes: the pitch is worked out in a local copy and then dropped. The turn
// allowed each frame is speed times the time step.
void Unit::TurnToward(const Entity* other, float speed) {
    if (other == nullptr) return;
    float pitch = rotation.x;
    MathService::TurnTowards(position, other->position, 0.0f, speed * engine->TimeStep(), pitch, rotation.y);
}

// The target's radius is added to the reach, so reach 1.5 against a target of radius 0.5 passes
// within 2.0. The angle test is strict.
bool Unit::InReach(float reach, float maxAngle) {
    const Unit* other = TargetUnit();
    if (other == nullptr) return false;
    if (!(MathService::DistanceXZ(position, other->position) < reach + other->collisionRadius)) return false;
    return MathService::AngleDiff(rotation.y, MathService::HeadingTo(position, other->position, 1)) < maxAngle;
}

// Aims at half the target's unscaled collision height; with no target it gives the unit's own
// position.
Vec3 Unit::AimPoint() {
    const Unit* other = TargetUnit();
    if (other == nullptr) return position;
    return {other->position.x, other->position.y + other->collisionHeight / 2.0f, other->position.z};
}

// Measures from a point aimHeight up along the unit's own up axis. Mode 0 of HeadingTo is used
// here for the vertical angle, where mode 1 elsewhere gives the heading.
float Unit::AimPitch() {
    if (!HasTarget()) return 0.0f;
    Vec3 eye = position;
    MathService::MoveUp(rotation, eye, aimHeight);
    return MathService::HeadingTo(eye, AimPoint(), 0);
}

void Unit::Footstep() {
    // Nowhere outside a field cell makes a footstep sound.
    if (const FieldCell* cell = room->CellAt(position.x, position.z)) cell->PlayFootstep(position);
}

// First a box on x and z, grown by tolerance on every side, and a height range from the feet to
// the scaled top. A cylinder must also lie within its grown radius on the ground plane, which cuts
// off the box's corners.
bool Unit::PointInside(Vec3 point, float tolerance) const {
    if (collisionShape != 1 && collisionShape != 2) return false;
    const float halfX = collisionRadius * scale + tolerance;
    const float halfZ = collisionDepth * scale + tolerance;
    if (!(MathService::Abs(point.x - position.x) <= halfX && MathService::Abs(point.z - position.z) <= halfZ)) return false;
    if (!(point.y >= position.y - tolerance && point.y <= position.y + collisionHeight * scale + tolerance)) return false;
    return collisionShape == 2 || MathService::DistanceXZ(point, position) <= tolerance + collisionRadius * scale;
}

// A failed condition hides and deactivates the unit and returns false. With a memory slot, each
// Remember call gets the current value and its result replaces it. A unit remembered without hit
// points goes straight to lying dead and skips the dying state.
bool Unit::UpdateActivation() {
    Game& game = *engine->game;
    conditionMet = game.TestCondition(conditionVariable, conditionType, conditionValue);
    if (!conditionMet) {
        visible = false;
        active = false;
        return false;
    }
    if (memorySlot != 0) {
        // Position and rotation before the hit points: the first stored value
        // marks the slot as written.
        position = game.RememberPosition(memorySlot, position);
        rotation = game.RememberRotation(memorySlot, rotation);
        hitPoints = game.RememberHitPoints(memorySlot, hitPoints);
        if (!IsLiving()) SetState(UNIT_LYING_DEAD, 0.0f);
    }
    return true;
}

void Unit::StoreMemory() {
    if (memorySlot != 0) engine->game->StoreUnit(memorySlot, hitPoints, position, rotation);
}

void Unit::ResetToIdle() {
    // A dying or dead unit is never stood up again.
    if (!IsLiving()) return;
    SetState(UNIT_IDLE, 0.0f);
    PlayAnimation("idle", ANIMATION_FORWARD, true, 0.5f);
}

}  // namespace pelra
