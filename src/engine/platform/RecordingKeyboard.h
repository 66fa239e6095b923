#pragma once

#include <memory>
#include <string>

#include "engine/FileIO.h"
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

private:
    void WriteLine();

    std::unique_ptr<Keyboard> source;
    FileHandle timeline;
    int frame = 0;
    KeyState recorded{};  // what the timeline holds from its last line on
};

}  // namespace pelra::platform
