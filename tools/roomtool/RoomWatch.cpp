#include "RoomWatch.h"

#include <system_error>

#include "RoomBuild.h"
#include "RoomCheck.h"

namespace pelra::roomtool {

RoomWatch::RoomWatch(std::filesystem::path source, std::filesystem::path roomFile)
    : source(std::move(source)), roomFile(std::move(roomFile)), seen(Read()) {}

// The time and size of the source; an editor that saves within the clock's
// resolution still changes one of them, most likely.
std::optional<RoomWatch::Stamp> RoomWatch::Read() const {
    std::error_code error;
    Stamp stamp;
    stamp.time = std::filesystem::last_write_time(source, error);
    if (error) return std::nullopt;
    stamp.size = std::filesystem::file_size(source, error);
    if (error) return std::nullopt;
    return stamp;
}

bool RoomWatch::Changed() {
    const std::optional<Stamp> now = Read();
    // A source that is gone for a moment (saved by renaming) is not a change.
    if (!now || now == seen) return false;
    seen = now;
    return true;
}

std::vector<std::string> RoomWatch::Rebuild(std::vector<std::string>& notes) const {
    RoomData room;
    const BuildResult result = BuildRoomFile(source, roomFile, room);
    if (!result.failure.empty()) return {result.failure};
    if (!result.problems.empty()) return result.problems;
    for (const std::string& problem : CheckRoom(room, RoomFileResult{})) notes.push_back("check: " + problem);
    return {};
}

}  // namespace pelra::roomtool
