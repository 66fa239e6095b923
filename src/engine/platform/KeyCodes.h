#pragma once

#include <SDL_scancode.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace pelra::platform {

// The value a KeyState holds for a key that is down, as DirectInput reports it.
inline constexpr std::uint8_t keyHeldValue = 0x80;

// The DirectInput key code (1..255) of an SDL scancode; 0 when DirectInput has
// no such key.
std::uint8_t DirectInputCode(SDL_Scancode scancode);

// The DirectInput key code named by a key timeline entry: an SDL key name with
// or without its spaces, in any case ("LeftCtrl", "return", "F2"), a few
// aliases ("Grave", "Enter", "Esc", "Ctrl", "Minus", ...), or a plain decimal
// code 0..255. Single digits are the digit keys; write "01" for code 1.
// -1 when the name is unknown or the key has no DirectInput code.
int DirectInputCodeFromName(std::string_view name);

// A name of the DirectInput key code that DirectInputCodeFromName reads back
// as that code: the SDL key name without its spaces ("LeftCtrl", "Return"),
// or three decimal digits ("084") for a code no key name reaches.
std::string DirectInputKeyName(std::uint8_t code);

}  // namespace pelra::platform
