/*
 * Translates controller buttons and axes between SDL's names and the enum values. It uses their
 * position in two name tables ordered like the enums.
 */
#include "engine/platform/GamePad.h"

namespace pelra::platform {

namespace {

// SDL's names, in its order.
constexpr const char* buttonNames[padButtonCount] = {
    "a",         "b",          "x",           "y",            "back",          "guide",  "start",  "leftstick",
    "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright",
};
constexpr const char* axisNames[padAxisCount] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

// A linear, case-sensitive exact match that returns the table position, or -1 when no name
// matches.
template <std::size_t count>
int IndexOf(const char* const (&names)[count], std::string_view name) {
    for (std::size_t k = 0; k < count; ++k) {
        if (name == names[k]) return static_cast<int>(k);
    }
    return -1;
}

}  // namespace

int PadButtonFromName(std::string_view name) { return IndexOf(buttonNames, name); }
int PadAxisFromName(std::string_view name) { return IndexOf(axisNames, name); }
// The enum's number is used directly as the table index.
const char* PadButtonName(PadButton button) { return buttonNames[static_cast<std::size_t>(button)]; }
const char* PadAxisName(PadAxis axis) { return axisNames[static_cast<std::size_t>(axis)]; }

}  // namespace pelra::platform
