#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Vec3.h"
#include "interface/Layer2D.h"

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
    // The frame rate, and the hero's health while there is a hero.
    std::vector<TextStyle> Lines() const;
    // The marker's square of one unit lying just above the target's feet,
    // turning with the room's time; in the order its texture corners are drawn.
    std::array<Vec3, 4> MarkerCorners(const Unit& target) const;

private:
    void DrawTargetMarker(const Unit& target);
};

}  // namespace pelra
