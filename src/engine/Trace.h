#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pelra {

class Engine;
class FileHandle;

// The run as a script follows it: one JSON object a line for each frame of
// the main loop, with the game state, the room, the hero, the active camera
// and the game variables in use.
class Trace {
public:
    Trace();
    ~Trace();

    // False when the file cannot be created.
    bool Open(const std::string& path);
    bool IsOpen() const { return file != nullptr; }
    // Appends the frame's line and flushes it, so a killed run keeps every
    // frame it finished.
    void Write(const Engine& engine, int frame);

    // One frame; sounds are the names started since the line before.
    static std::string Line(const Engine& engine, int frame, const std::vector<std::string>& sounds = {});

private:
    std::unique_ptr<FileHandle> file;
};

}  // namespace pelra
