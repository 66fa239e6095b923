#pragma once

#include <cstdint>

namespace pelra {

class Engine;

// The game's rule keeper: the current game state and its timer.
class Game {
public:
    Engine* engine = nullptr;

    void Init();
    void Frame();
    void Shutdown();
    void SetGameState(std::int16_t state, float timerStart);
    bool GameStateIs(std::int16_t state) const { return gameState == state; }

    std::int16_t gameState = -1;
    float stateTimer = 0.0f;
    std::int16_t stateFrames = 0;
};

}  // namespace pelra
