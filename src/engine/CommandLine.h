#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelra {

struct ScreenshotRequest {
    int frame = 0;
    std::string path;
};

// Options for automated runs. With none given the program runs as a player
// starts it.
struct CommandLine {
    std::optional<std::string> root;
    int frames = 0;  // 0: run until the player quits
    int stepMs = 0;  // 0: the real clock
    std::string keysFile;
    std::string recordFile;  // the keys held, written as a key timeline
    std::vector<ScreenshotRequest> screenshots;
    std::string traceFile;  // one JSON line per frame
    std::string room;  // start a new game straight in this room
    std::string watchFile;  // the room's readable source, rebuilt and reloaded when saved
    std::string marker = "MARKER START";
    bool markerGiven = false;
    // The random numbers' seed; a fixed-clock run without one uses fixedClockSeed.
    std::optional<std::uint32_t> seed;
    static constexpr std::uint32_t fixedClockSeed = 1;

    bool Automated() const {
        return root || frames > 0 || stepMs > 0 || !keysFile.empty() || !recordFile.empty() || !screenshots.empty() ||
               !room.empty() || !traceFile.empty() || seed || !watchFile.empty();
    }

    // The seed a run starts from: given, fixed for a fixed clock, else none
    // (the real clock seeds it).
    std::optional<std::uint32_t> RunSeed() const {
        if (seed) return seed;
        if (stepMs > 0) return fixedClockSeed;
        return std::nullopt;
    }

    // Resolves the key, record, watch, screenshot and trace files against the current folder.
    void MakePathsAbsolute();

    // Parses argv; on a bad option returns nothing and sets error.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
};

}  // namespace pelra
