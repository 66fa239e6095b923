/*
 * Checks room files and reports each problem as a line naming the file. CheckRoomFile runs the
 * room's own checks and, when game data is given, the checks against the game folder too.
 * CheckAllRooms runs CheckRoomFile over every room file found below the room folder.
 */
#include "CheckCommand.h"

#include <algorithm>
#include <vector>

#include "DataCheck.h"
#include "RoomCheck.h"
#include "RoomData.h"
#include "engine/DataFiles.h"
#include "engine/FileIO.h"

namespace pelra::roomtool {

namespace fs = std::filesystem;

std::optional<fs::path> GameFolderOf(const fs::path& room) {
    const fs::path marks[] = {"room", "world", "data"};
    // Walks up from the room's folder to the root, whose parent is itself. A folder matches when
    // it and the two folders above it are named room, world and data; the folder above data is
    // returned, so /g/data/world/room/a/x.rer gives /g.
    for (fs::path folder = fs::absolute(room).lexically_normal().parent_path(); folder != folder.parent_path();
         folder = folder.parent_path()) {
        fs::path above = folder;
        bool matches = true;
        for (const fs::path& mark : marks) {
            matches = matches && above.filename() == mark;
            above = above.parent_path();
        }
        if (matches) return above;
    }
    return std::nullopt;
}

bool CheckRoomFile(const std::string& path, GameData* data, std::ostream& out) {
    FileHandle in(path, "rb");
    if (!in) {
        out << path << ": cannot open\n";
        return false;
    }
    RoomData room;
    const RoomFileResult result = room.Read(in.get());
    std::vector<std::string> problems = CheckRoom(room, result);
    if (data != nullptr) {
        for (std::string& problem : CheckRoomData(room, *data)) problems.push_back(std::move(problem));
    }
    for (const std::string& problem : problems) out << path << ": " << problem << "\n";
    if (problems.empty()) out << path << ": no problems\n";
    return problems.empty();
}

bool CheckAllRooms(GameData& data, std::ostream& out) {
    std::vector<fs::path> rooms;
    std::error_code error;
    // An error while listing ends the walk, keeping the rooms found so far.
    for (fs::recursive_directory_iterator it(data.RoomFolder(), error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == extension::room) rooms.push_back(it->path());
    }
    if (rooms.empty()) {
        out << data.RoomFolder().string() << ": no room files\n";
        return false;
    }
    std::sort(rooms.begin(), rooms.end());
    bool clean = true;
    // The file check comes first, so the && never skips a file after an earlier one has failed.
    for (const fs::path& room : rooms) clean = CheckRoomFile(room.string(), &data, out) && clean;
    return clean;
}

}  // namespace pelra::roomtool
