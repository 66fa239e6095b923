#pragma once

#include <cstdint>
#include <memory>

namespace pelra {

class Engine;
class Layer2D;

// Owns the OpenGL state, the render settings and the graphics sub-objects,
// and draws each frame for the current game state.
class Renderer {
public:
    Renderer();
    ~Renderer();

    Engine* engine = nullptr;
    std::unique_ptr<Layer2D> layer2D;

    void Init();
    void CheckExtensions();
    void DrawFrame();
    void Shutdown();

    bool wireframe = false;
    bool flatShade = false;
    bool drawSkybox = true;
    bool showConsole = false;
    std::int16_t antiAliasing = 0;
    bool multitexturing = true;
    bool displayLists = true;
    // Used when the configuration leaves them unset: blood fades.
    bool keepBloodPools = false;
    bool keepBloodSplats = false;
};

}  // namespace pelra
