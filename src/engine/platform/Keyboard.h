#pragma once

#include <array>
#include <cstdint>

namespace pelra::platform {

// A snapshot of all 256 keys, indexed by DirectInput key code; non-zero = held.
using KeyState = std::array<std::uint8_t, 256>;

enum class KeyReadResult { Ok, Lost, Failed };

// Per-frame keyboard source. The game polls it once a frame.
class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Takes the device for reading; false when it cannot be had.
    virtual bool Acquire() = 0;
    // Fills keys with the current snapshot. Lost: the device must be acquired
    // again; Failed: no snapshot this frame (for example, no keyboard focus).
    virtual KeyReadResult Read(KeyState& keys) = 0;
    // The main loop tells the source which frame (counted from 1) is running.
    virtual void SetFrame(int /*frame*/) {}
};

}  // namespace pelra::platform
