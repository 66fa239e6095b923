#pragma once

namespace pelra {

class Engine;

// The pool of loaded models.
class ModelEngine {
public:
    Engine* engine = nullptr;

    void Init();
    void Shutdown();
};

}  // namespace pelra
