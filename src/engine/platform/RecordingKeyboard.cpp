/*
 * Forwards another keyboard's snapshots to the game and appends one line per change to the
 * timeline file: the frame number, the names of the keys held and, once a controller has been
 * seen, its pad words. SetFrame stores the frame each line is stamped with, so it has to come
 * before that frame's Read. After a RecordingGamePad is built, ExpectPad makes Read only mark a
 * key change, and the line is written by the RecordPad that follows in the same frame, so keys and
 * controller share one line.
 */
#include "engine/platform/RecordingKeyboard.h"

#include "engine/platform/KeyCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
    // Code 0 is skipped and every held key becomes keyHeldValue, so a key held at a different
    // strength makes no new line; WriteLine also starts at code 1.
    for (std::size_t code = 1; code < keys.size(); ++code) held[code] = keys[code] != 0 ? keyHeldValue : 0;
    // recorded starts all zero, so Ok reads with nothing held write nothing until some key goes
    // down.
    if (held != recorded) {
        recorded = held;
        if (padFollows) {
            // RecordPad writes this line once the controller's state for the frame is in.
            keysChanged = true;
        } else {
            WriteLine();
        }
    }
    return result;
}

namespace {

// A thousandth, rounded away from the centre: a value past a threshold of
// whole thousandths stays past it.
float RecordedAxis(float value) {
    // Rounds up the magnitude, then caps it at 1: 0.4501 becomes 0.451, -0.4501 becomes -0.451 and
    // 1.2 becomes 1, while 0 stays 0.
    const float magnitude = std::min(std::ceil(std::fabs(value) * 1000.0f) / 1000.0f, 1.0f);
    return value < 0.0f ? -magnitude : magnitude;
}

}  // namespace

void RecordingKeyboard::RecordPad(const PadState& pad) {
    PadState kept = pad;
    for (float& axis : kept.axes) axis = RecordedAxis(axis);
    // Once set this stays set, so a later unplugging is recorded; before any connected state,
    // controller states write no lines and no pad words.
    padSeen = padSeen || kept.connected;
    const bool padChanged = padSeen && !(kept == recordedPad);
    // keysChanged is cleared only here, when a line is written.
    if (!keysChanged && !padChanged) return;
    recordedPad = kept;
    keysChanged = false;
    WriteLine();
}

void RecordingKeyboard::WritePad(std::string& line) const {
    if (!padSeen) return;
    if (!recordedPad.connected) {
        line += " pad:unplugged";
        return;
    }
    for (std::size_t button = 0; button < padButtonCount; ++button) {
        if (recordedPad.buttons[button]) line += std::string(" pad:") + PadButtonName(static_cast<PadButton>(button));
    }
    for (std::size_t axis = 0; axis < padAxisCount; ++axis) {
        if (recordedPad.axes[axis] == 0.0f) continue;
        char value[16];
        // Three decimals match the thousandth kept by RecordedAxis, so 0.451 is written as 0.451
        // with nothing lost; centred axes were skipped just above.
        std::snprintf(value, sizeof value, "%.3f", static_cast<double>(recordedPad.axes[axis]));
        line += std::string(" pad:") + PadAxisName(static_cast<PadAxis>(axis)) + "=" + value;
    }
}

void RecordingKeyboard::SetFrame(int running) {
    frame = running;
    // The source is told the frame too.
    source->SetFrame(running);
}

void RecordingKeyboard::WriteLine() {
    // A line that holds only the frame number means nothing is held from that frame on.
    std::string line = std::to_string(frame);
    for (std::size_t code = 1; code < recorded.size(); ++code) {
        if (recorded[code] != 0) line += " " + DirectInputKeyName(static_cast<std::uint8_t>(code));
    }
    WritePad(line);
    std::fprintf(timeline.get(), "%s\n", line.c_str());
    std::fflush(timeline.get());
}

RecordingGamePad::RecordingGamePad(std::unique_ptr<GamePad> source, RecordingKeyboard& recorder)
    : source(std::move(source)), recorder(recorder) {
    // From here on, Read leaves writing lines to RecordPad.
    recorder.ExpectPad();
}

PadState RecordingGamePad::Read() {
    const PadState state = source->Read();
    // The game gets the unrounded state; only the timeline keeps rounded axes.
    recorder.RecordPad(state);
    return state;
}

}  // namespace pelra::platform
