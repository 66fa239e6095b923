#pragma once

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "effects/SoundSystem.h"
#include "engine/Engine.h"
#include "engine/Game.h"
#include "engine/Input.h"
#include "world/Room.h"

namespace pelra::test {

// An engine whose game runs frames without a window: a hand-set clock and a
// fake keyboard.
class GameFixture : public testing::Test {
protected:
    GameFixture() {
        engine.keyboard = &keyboard;
        engine.room->SetUp();
        engine.game->Init();
    }

    // One engine frame of ms milliseconds with exactly these keys held.
    void Frame(std::initializer_list<int> keys = {}, std::int32_t ms = 100) {
        keyboard.Hold(keys);
        clock.now += ms;
        engine.Frame();
    }
    Game& TheGame() { return *engine.game; }
    Input& TheInput() { return *engine.game->input; }

    ManualClock clock;
    RecordingDialogs dialogs;
    FakeKeyboard keyboard;
    Engine engine{clock, dialogs};
};

}  // namespace pelra::test
