#pragma once

namespace pelra {

class Engine;

// Stateless geometry helpers shared by all spatial code.
class MathService {
public:
    Engine* engine = nullptr;

    void Init();
    void Shutdown();
};

}  // namespace pelra
