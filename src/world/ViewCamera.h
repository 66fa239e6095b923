#pragma once

#include "engine/Vec3.h"

namespace pelra {

class Engine;
class Room;

// The room's one view camera: where the world is seen from.
class ViewCamera {
public:
    Engine* engine = nullptr;
    Room* room = nullptr;

    Vec3 eye{0.0f, 2.0f, 0.0f};
    Vec3 rotation;
    Vec3 tint{1.0f, 1.0f, 1.0f};
    float zoom = 1.0f;
};

}  // namespace pelra
