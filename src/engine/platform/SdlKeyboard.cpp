/*
 * Reads SDL's key state into a snapshot indexed by DirectInput code. Each pressed scancode that
 * has a DirectInput code is set to keyHeldValue, and all other entries are set to 0.
 */
#include "engine/platform/SdlKeyboard.h"

#include "engine/platform/KeyCodes.h"

#include <SDL.h>

namespace pelra::platform {

bool SdlKeyboard::Acquire() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

KeyReadResult SdlKeyboard::Read(KeyState& keys) {
    if (SDL_GetKeyboardFocus() == nullptr) {
        return KeyReadResult::Failed;
    }
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    keys.fill(0);
    for (int scancode = 0; scancode < count; ++scancode) {
        if (state[scancode] == 0) {
            continue;
        }
        // Scancodes whose DirectInput code is 0 are dropped.
        if (const std::uint8_t code = DirectInputCode(static_cast<SDL_Scancode>(scancode))) {
            keys[code] = keyHeldValue;
        }
    }
    return KeyReadResult::Ok;
}

}  // namespace pelra::platform
