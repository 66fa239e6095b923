#pragma once

#include <memory>
#include <string>

#include "engine/FileIO.h"
#include "engine/platform/GamePad.h"
#include "engine/platform/Keyboard.h"

namespace pelra::platform {

// Passes another keyboard's snapshots on and writes the keys held as a key
// timeline, a line each time they change, so that a run a player made can be
// replayed with --keys. The file is flushed at every line: a run that ends
// badly still leaves its keys behind.
class RecordingKeyboard : public Keyboard {
public:
    // Creates the timeline file at path, replacing one that is there.
    RecordingKeyboard(std::unique_ptr<Keyboard> source, const std::string& path);
    bool IsOpen() const { return static_cast<bool>(timeline); }

    // Starts the timeline with a comment, such as how to replay it.
    void WriteComment(const std::string& text);

    bool Acquire() override;
    KeyReadResult Read(KeyState& keys) override;
    void SetFrame(int frame) override;

    // With a controller read after the keyboard each frame (RecordingGamePad),
    // a frame's line waits for it. Once a controller has been plugged in, the
    // lines say what it holds too, as timeline controller entries; a stick's
    // position is kept to a thousandth, rounded away from the centre, so that
    // whether it is pushed past a threshold replays unchanged.
    void ExpectPad() { padFollows = true; }
    void RecordPad(const PadState& pad);

private:
    void WriteLine();
    void WritePad(std::string& line) const;

    std::unique_ptr<Keyboard> source;
    FileHandle timeline;
    int frame = 0;
    KeyState recorded{};  // what the timeline holds from its last line on
    bool padFollows = false;
    bool keysChanged = false;  // waiting for the controller's part of the line
    bool padSeen = false;
    PadState recordedPad;
};

// Passes a controller's state on and hands it to the recording keyboard.
class RecordingGamePad : public GamePad {
public:
    RecordingGamePad(std::unique_ptr<GamePad> source, RecordingKeyboard& recorder);
    PadState Read() override;

private:
    std::unique_ptr<GamePad> source;
    RecordingKeyboard& recorder;
};

}  // namespace pelra::platform
