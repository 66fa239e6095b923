#pragma once

namespace pelra {

class Engine;
class Renderer;

// Chains of additive sprites drawn over the finished scene at bright points.
class LensFlares {
public:
    Engine* engine = nullptr;
    Renderer* renderer = nullptr;
};

}  // namespace pelra
