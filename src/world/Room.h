#pragma once

#include <string>

#include "world/ViewCamera.h"

namespace pelra {

class Engine;

// The loaded room with its entities, lights, ground and view camera.
class Room {
public:
    Engine* engine = nullptr;

    void SetUp();
    void LoadRoom(const std::string& roomName);
    // Puts the hero at the marker entity of that name.
    void PlaceHeroAt(const std::string& markerName);
    void Frame();
    void Shutdown();

    ViewCamera camera;
};

}  // namespace pelra
