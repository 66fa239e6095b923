#pragma once

namespace pelra {

class Engine;
class Renderer;

// Draws the 3D world of the playing states: sky, fog, room geometry, entities, water and fade.
class SceneRenderer {
public:
    Engine* engine = nullptr;
    Renderer* renderer = nullptr;

    void DrawScene();
};

}  // namespace pelra
