/*
 * A placed camera that takes over the room's view when activated or, on each update during play,
 * when the hero stands inside its ground zone. Init must run after the record is read, since it
 * turns the zone corners into the centre and half sizes that ZoneHoldsHero tests.
 */
#include "world/CameraEntity.h"

#include "engine/Engine.h"
#include "engine/Game.h"
#include "engine/Record.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

CameraEntity::CameraEntity() {
    name = "CAMERA";
    typus = TYPUS_CAMERA;
}

void CameraEntity::DescribeRecord(RecordVisitor& record) {
    record.Int16("cameraMode", cameraMode);
    record.Float("cameraValue1", cameraValue1);
    record.Float("cameraValue2", cameraValue2);
    record.Float("turnFactor", turnFactor);
    record.Float("followFactor", followFactor);
    record.Float("zoom", zoom);
    record.ShortText("cameraText", cameraText);
    record.Float("cameraValue3", cameraValue3);
    record.Float("zoneX0", zoneX0);
    record.Float("zoneZ0", zoneZ0);
    record.Float("zoneX1", zoneX1);
    record.Float("zoneZ1", zoneZ1);
}

void CameraEntity::Trigger(std::int16_t action, Entity* /*sender*/) {
    if (action == ACTION_ACTIVATE) room->camera.SetActive(this);
}

void CameraEntity::Init() {
    zoneCentre = {(zoneX0 + zoneX1) / 2.0f, 0.0f, (zoneZ0 + zoneZ1) / 2.0f};
    // Example: zoneX0 = 2 and zoneX1 = 6 give centre x 4 and half width 2.
    zoneHalfX = (zoneX1 - zoneX0) / 2.0f;
    zoneHalfZ = (zoneZ1 - zoneZ0) / 2.0f;
}

bool CameraEntity::ZoneHoldsHero() const {
    constexpr float zoneHeight = 100.0f;
    const Entity* hero = room->HeroEntity();
    // Mode 2 cameras are never chosen by their zone, so they take over only through Trigger.
    if (!active || cameraMode == 2 || hero == nullptr) return false;
    return MathService::InBox(hero->position, 0.0f, zoneCentre, zoneHalfX, zoneHalfZ, zoneHeight, zoneHeight);
}

void CameraEntity::Update() {
    // Outside STATE_PLAY no camera claims the view by zone, even with the hero inside it.
    if (engine->game->GameStateIs(STATE_PLAY) && ZoneHoldsHero()) room->camera.SetActive(this);
}

}  // namespace pelra
