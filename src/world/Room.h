#pragma once

namespace pelra {

class Engine;

// The loaded room with its entities, lights, ground and view camera.
class Room {
public:
    Engine* engine = nullptr;

    void SetUp();
    void Shutdown();
};

}  // namespace pelra
