/*
 * Each frame copies the active camera entity's position, rotation, colour and zoom into the view;
 * then, with a hero present, it shifts the eye on the ground plane and turns it toward the hero's
 * head by the camera's factors. Game states from the first screen on reset the view and drop the
 * camera.
 */
#include "world/ViewCamera.h"

#include "engine/Engine.h"
#include "engine/Game.h"
#include "world/CameraEntity.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

namespace {

constexpr float headHeight = 1.5f;

}  // namespace

void ViewCamera::SetUp() {
    eye = {0.0f, 2.0f, 0.0f};
    rotation = {};
    tint = {1.0f, 1.0f, 1.0f};
    zoom = 1.0f;
    activeCamera.Clear();
}

void ViewCamera::SetActive(CameraEntity* camera) { activeCamera = room->RefTo(camera); }

CameraEntity* ViewCamera::ActiveCamera() const { return room->ResolveAs<CameraEntity>(activeCamera); }

void ViewCamera::Frame() {
    if (engine->game->gameState >= STATE_FIRST_SCREEN) {
        eye = {};
        rotation = {};
        zoom = 1.0f;
        tint = {1.0f, 1.0f, 1.0f};
        activeCamera.Clear();
        return;
    }
    const CameraEntity* active = ActiveCamera();
    if (active == nullptr) return;
    const CameraEntity& camera = *active;
    // Eye and rotation restart from the camera each frame, so follow and turn apply a fixed share
    // of the gap rather than adding up.
    eye = camera.position;
    rotation = camera.rotation;
    tint = camera.color;
    zoom = camera.zoom;
    const Entity* hero = room->HeroEntity();
    if (hero == nullptr) return;
    Follow(camera, hero->position);
    Turn(camera, hero->position);
}

void ViewCamera::Follow(const CameraEntity& camera, Vec3 heroPosition) {
    if (camera.cameraMode == 0 || camera.followFactor == 0.0f) return;
    const Vec3 toHero = MathService::Sub(eye, heroPosition);
    eye.x += toHero.x * camera.followFactor;
    eye.z += toHero.z * camera.followFactor;
}

void ViewCamera::Turn(const CameraEntity& camera, Vec3 heroPosition) {
    if (camera.turnFactor == 0.0f) return;
    const Vec3 head = MathService::Add(heroPosition, {0.0f, headHeight, 0.0f});
    const Vec3 wanted = MathService::AnglesTo(eye, head);
    std::int16_t side = 0;
    // AngleDiff gives the size and side of the gap, which is made signed here: a 20 degree gap
    // with a turnFactor of 0.5 turns 10 degrees.
    float pitch = MathService::AngleDiff(rotation.x, wanted.x, side);
    if (side == TURN_SUBTRACT) pitch = -pitch;
    float yaw = MathService::AngleDiff(rotation.y, wanted.y, side);
    if (side == TURN_SUBTRACT) yaw = -yaw;
    rotation.x += pitch * camera.turnFactor;
    rotation.y += yaw * camera.turnFactor;
}

}  // namespace pelra
