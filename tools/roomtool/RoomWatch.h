#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pelra::roomtool {

// A room's readable source, watched while the game runs: whenever it is
// saved, it is built into the game's room file through the same codec as
// `pelra-room build`, so a designer sees the change without a restart.
class RoomWatch {
public:
    RoomWatch(std::filesystem::path source, std::filesystem::path roomFile);

    // True once for each save of the source after the watch began.
    bool Changed();

    // Builds the source into the room file. The problems that kept it from
    // being built (the room file is then left as it was); none when built.
    // What the room check finds in a built room goes to notes.
    std::vector<std::string> Rebuild(std::vector<std::string>& notes) const;

    const std::filesystem::path& Source() const { return source; }

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::optional<Stamp> Read() const;

    std::filesystem::path source;
    std::filesystem::path roomFile;
    std::optional<Stamp> seen;
};

}  // namespace pelra::roomtool
