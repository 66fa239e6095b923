#pragma once

#include "engine/platform/Keyboard.h"

namespace pelra::platform {

// The real keyboard, read from SDL's key state. The main loop pumps SDL events
// before each Read, so the state is current.
class SdlKeyboard : public Keyboard {
public:
    bool Acquire() override;
    // Failed while none of our windows has keyboard focus, so keys pressed in
    // other programs never reach the game.
    KeyReadResult Read(KeyState& keys) override;
};

}  // namespace pelra::platform
