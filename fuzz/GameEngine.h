#pragma once

// A windowless engine with its game, room and 2D layer connected, as the
// game's own frames use them.

#include "WindowlessEngine.h"
#include "engine/platform/Keyboard.h"
#include "effects/SoundSystem.h"
#include "engine/Game.h"
#include "graphics/ModelEngine.h"
#include "interface/Console.h"
#include "interface/Layer2D.h"
#include "world/Room.h"

namespace pelra::fuzz {

// Keys held as the target sets them.
class HeldKeys : public platform::Keyboard {
public:
    bool Acquire() override { return true; }
    platform::KeyReadResult Read(platform::KeyState& keys) override {
        keys = held;
        return platform::KeyReadResult::Ok;
    }
    platform::KeyState held{};
};

struct GameEngine {
    GameEngine() {
        Engine& engine = windowless.engine;
        engine.keyboard = &keys;
        engine.room->SetUp();
        engine.game->Init();
    }
    // One frame of the game of ms milliseconds.
    void Frame(std::int32_t ms = 100) {
        windowless.clock.now += ms;
        windowless.engine.UpdateClock();
        windowless.engine.game->Frame();
    }

    HeldKeys keys;
    WindowlessEngine windowless;
    Engine& engine = windowless.engine;
};

}  // namespace pelra::fuzz
