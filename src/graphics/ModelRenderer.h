#pragma once

namespace pelra {

class Engine;
class Renderer;

// Draws models and the room's world quads.
class ModelRenderer {
public:
    Engine* engine = nullptr;
    Renderer* renderer = nullptr;
};

}  // namespace pelra
