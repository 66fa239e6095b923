#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>

namespace pelra::platform {

// A game controller's buttons, in SDL's order, so the numbers are SDL's own.
enum class PadButton : std::uint8_t {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
};
inline constexpr std::size_t padButtonCount = 15;

// Its sticks and triggers, in SDL's order.
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr std::size_t padAxisCount = 6;

// What a controller holds at one moment. Sticks run from -1 (left, up) to 1
// (right, down), triggers from 0 to 1. Nothing is held without a controller.
struct PadState {
    bool connected = false;
    std::bitset<padButtonCount> buttons;
    std::array<float, padAxisCount> axes{};

    bool Held(PadButton button) const { return buttons[static_cast<std::size_t>(button)]; }
    float Axis(PadAxis axis) const { return axes[static_cast<std::size_t>(axis)]; }
    bool operator==(const PadState&) const = default;
};

// The button or axis named as SDL names them ("a", "dpup", "leftx", ...);
// -1 for another name.
int PadButtonFromName(std::string_view name);
int PadAxisFromName(std::string_view name);
const char* PadButtonName(PadButton button);
const char* PadAxisName(PadAxis axis);

// Per-frame controller source; the game polls it once a frame, after the
// keyboard. A controller may come and go at any moment.
class GamePad {
public:
    virtual ~GamePad() = default;
    virtual PadState Read() = 0;
};

}  // namespace pelra::platform
