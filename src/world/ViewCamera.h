#pragma once

#include "engine/Vec3.h"
#include "world/EntityRef.h"

namespace pelra {

class Engine;
class Room;
class CameraEntity;

// The room's one view camera: where the world is seen from.
class ViewCamera {
public:
    Engine* engine = nullptr;
    Room* room = nullptr;

    void SetUp();
    void SetActive(CameraEntity* camera);
    // The camera entity the view follows; null once it left the room.
    CameraEntity* ActiveCamera() const;
    void SetEye(Vec3 position) { eye = position; }
    // Follows the active camera; menus reset the view.
    void Frame();

    Vec3 eye{0.0f, 2.0f, 0.0f};
    Vec3 rotation;
    Vec3 tint{1.0f, 1.0f, 1.0f};
    float zoom = 1.0f;
    EntityRef activeCamera;

private:
    void Follow(const CameraEntity& camera, Vec3 heroPosition);
    void Turn(const CameraEntity& camera, Vec3 heroPosition);
};

}  // namespace pelra
