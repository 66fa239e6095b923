#pragma once

#include <memory>

namespace pelra {

class Engine;
class Renderer;
class Console;

// All screen-space drawing on a virtual screen of 640 x 480 units.
class Layer2D {
public:
    Layer2D();
    ~Layer2D();

    Engine* engine = nullptr;
    Renderer* renderer = nullptr;
    std::unique_ptr<Console> console;

    void Init();
    void Shutdown();
};

}  // namespace pelra
