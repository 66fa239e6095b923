#pragma once

#include <cstdint>

namespace pelra {

class Engine;
class Renderer;
class Layer2D;
class Unit;

// The play screen's own lines: the marker under the weapon's target, the
// frame rate and the hero's health.
class Hud {
public:
    Engine* engine = nullptr;
    Renderer* renderer = nullptr;
    Layer2D* layer2D = nullptr;

    // Inside Begin2D/End2D.
    void Frame();
    // The unit the hero aims at, while the hero holds a weapon ready.
    Unit* MarkedTarget() const;

private:
    void DrawTargetMarker(const Unit& target);
    void DrawLine(const char* label, std::int64_t value, float y);
};

}  // namespace pelra
