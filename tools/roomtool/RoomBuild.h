#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "RoomData.h"

namespace pelra::roomtool {

struct BuildResult {
    std::string failure;                // a file that cannot be read or written, or no JSON
    std::vector<std::string> problems;  // what is wrong in the room, each naming the source
    bool Ok() const { return failure.empty() && problems.empty(); }
};

// Builds a readable room (JSON) into a room file: parsed, converted and
// written beside the target, then moved over it, so a failed build never
// leaves half a room behind. built receives the room.
BuildResult BuildRoomFile(const std::filesystem::path& source, const std::filesystem::path& target, RoomData& built);

}  // namespace pelra::roomtool
