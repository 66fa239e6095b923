/*
 * The real clock counts from its construction, and the fixed-step one counts its own readings.
 */
#include "engine/platform/Clock.h"

#include <SDL.h>

namespace pelra::platform {

SystemClock::SystemClock() : start(SDL_GetTicks64()) {}

std::int32_t SystemClock::Milliseconds() { return static_cast<std::int32_t>(SDL_GetTicks64() - start); }

std::int32_t FixedStepClock::Milliseconds() {
    // Readings 0 and 1 give one step, and readings 2 and 3 give two.
    const std::int64_t pair = readings++ / 2 + 1;
    return static_cast<std::int32_t>(pair * stepMs);
}

}  // namespace pelra::platform
