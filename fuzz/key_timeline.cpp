// Key timelines (--keys FILE): the parser and the playback of what it took.

#include "FuzzSupport.h"
#include "engine/platform/ScriptedKeyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelra;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<platform::ScriptedKeyboard> keyboard = platform::ScriptedKeyboard::FromText(text, error);
    if (!keyboard) {
        // A refused timeline must name the line that broke it: rfind at position 0 checks that the
        // error starts with "line ".
        fuzz::Check(error.rfind("line ", 0) == 0, "a refused timeline without its line: " + error);
        fuzz::Check(error.size() < 200, "an error text runs on: " + error);
        return 0;
    }
    // Playback is probed at frames from 0 up to the largest int, well past any line, so every step
    // must still read cleanly.
    platform::KeyState keys{};
    for (int frame : {0, 1, 2, 100, 1 << 20, 2147483647}) {
        keyboard->SetFrame(frame);
        fuzz::Check(keyboard->Read(keys) == platform::KeyReadResult::Ok, "playback failed to read");
    }
    return 0;
}
