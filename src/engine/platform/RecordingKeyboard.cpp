#include "engine/platform/RecordingKeyboard.h"

#include "engine/platform/KeyCodes.h"

namespace pelra::platform {

RecordingKeyboard::RecordingKeyboard(std::unique_ptr<Keyboard> source, const std::string& path)
    : source(std::move(source)), timeline(path, "w") {}

void RecordingKeyboard::WriteComment(const std::string& text) {
    std::fprintf(timeline.get(), "# %s\n", text.c_str());
    std::fflush(timeline.get());
}

bool RecordingKeyboard::Acquire() { return source->Acquire(); }

// Only a snapshot the game takes is recorded: after a lost or failed read the
// game keeps the keys it had, and so does the timeline.
KeyReadResult RecordingKeyboard::Read(KeyState& keys) {
    const KeyReadResult result = source->Read(keys);
    if (result != KeyReadResult::Ok) return result;
    // A timeline holds keys down or up, not how far down.
    KeyState held{};
    for (std::size_t code = 1; code < keys.size(); ++code) held[code] = keys[code] != 0 ? keyHeldValue : 0;
    if (held != recorded) {
        recorded = held;
        WriteLine();
    }
    return result;
}

void RecordingKeyboard::SetFrame(int running) {
    frame = running;
    source->SetFrame(running);
}

void RecordingKeyboard::WriteLine() {
    std::string line = std::to_string(frame);
    for (std::size_t code = 1; code < recorded.size(); ++code) {
        if (recorded[code] != 0) line += " " + DirectInputKeyName(static_cast<std::uint8_t>(code));
    }
    std::fprintf(timeline.get(), "%s\n", line.c_str());
    std::fflush(timeline.get());
}

}  // namespace pelra::platform
