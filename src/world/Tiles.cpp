#include "world/Tiles.h"

#include "engine/Engine.h"

#include "engine/Record.h"

namespace pelra {

Tile::Tile() {
    name = "TILE";
    typus = 1000;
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
    typus = 1001;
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
    typus = 2015;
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
    spinning = !Equal(spin, Vec3{});
    if (animationName.size() >= 2) PlayAnimation(animationName, animationMode, animationLoop != 0, animationSpeed);
}

void Tile::Update() {
    if (spinning) {
        const float step = engine->TimeStep() / 10.0f;
        if (spin.x != 0.0f) rotation.x += spin.x * step;
        if (spin.y != 0.0f) rotation.y += spin.y * step;
        if (spin.z != 0.0f) rotation.z += spin.z * step;
    }
    AdvanceAnimation();
}

// A door never spins, moves or starts its animation by itself.
void Door::Init() { ResolveModel(); }

void Door::Update() {}

}  // namespace pelra
