#pragma once

#include "engine/platform/GamePad.h"
#include "engine/platform/Keyboard.h"

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelra::platform {

// A keyboard that plays back a key timeline, for automated runs. Each line
// reads "FRAME KEY...": from that frame on exactly those keys are held, until
// the next line's frame. A frame with no keys releases everything; '#' starts
// a comment. Keys are named as DirectInputCodeFromName accepts.
//
// A timeline may play a game controller too: "pad:a" holds its button a,
// "pad:leftx=-1" pushes its left stick fully left (SDL's names, sticks -1 to
// 1, triggers 0 to 1), "pad:unplugged" pulls it out until a later line. Once
// a timeline names the controller it is plugged in from the first frame.
class ScriptedKeyboard : public Keyboard {
public:
    // nullopt with error set to "line N: problem" when the text is malformed.
    static std::optional<ScriptedKeyboard> FromText(std::string_view text, std::string& error);
    static std::optional<ScriptedKeyboard> FromFile(const std::string& path, std::string& error);

    bool Acquire() override;
    KeyReadResult Read(KeyState& keys) override;
    void SetFrame(int frame) override;

    // Whether the timeline plays a controller, and what it holds in the
    // frame set last.
    bool UsesPad() const { return usesPad; }
    const PadState& Pad() const { return currentPad; }

private:
    struct Step {
        int frame;
        std::bitset<256> held;  // indexed by DirectInput code
        PadState pad;
    };

    explicit ScriptedKeyboard(std::vector<Step> timeline);

    std::vector<Step> steps;
    KeyState current{};
    bool usesPad = false;
    PadState currentPad;
};

}  // namespace pelra::platform
