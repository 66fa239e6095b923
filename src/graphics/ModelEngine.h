#pragma once

#include <cstdint>
#include <string>

namespace pelra {

class Engine;

// The pool of loaded models.
class ModelEngine {
public:
    Engine* engine = nullptr;

    void Init();
    void Shutdown();
    // Loads a model by data name; its slot index, or -1.
    std::int16_t LoadModel(const std::string& name);
};

}  // namespace pelra
