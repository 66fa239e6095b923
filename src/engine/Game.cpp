#include "engine/Game.h"

#include "engine/Engine.h"

namespace pelra {

void Game::Init() { gameState = -1; }

void Game::Frame() {
    engine->Advance(stateTimer);
    ++stateFrames;
}

void Game::Shutdown() {}

void Game::SetGameState(std::int16_t state, float timerStart) {
    gameState = state;
    stateTimer = timerStart;
    stateFrames = 0;
    engine->LogLine("Setting Game State: " + Engine::FormatInt(state));
}

}  // namespace pelra
