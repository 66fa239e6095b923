#pragma once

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
class ScriptedKeyboard : public Keyboard {
public:
    // nullopt with error set to "line N: problem" when the text is malformed.
    static std::optional<ScriptedKeyboard> FromText(std::string_view text, std::string& error);
    static std::optional<ScriptedKeyboard> FromFile(const std::string& path, std::string& error);

    bool Acquire() override;
    KeyReadResult Read(KeyState& keys) override;
    void SetFrame(int frame) override;

private:
    struct Step {
        int frame;
        std::bitset<256> held;  // indexed by DirectInput code
    };

    explicit ScriptedKeyboard(std::vector<Step> timeline);

    std::vector<Step> steps;
    KeyState current{};
};

}  // namespace pelra::platform
