#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "GameData.h"

namespace pelra::roomtool {

// The game folder a room file lies in: the one holding its data/world/room/.
std::optional<std::filesystem::path> GameFolderOf(const std::filesystem::path& room);

// Writes the room's problems to out, one "PATH: problem" line each, or
// "PATH: no problems"; false when it has any. Without data only the room
// itself is checked.
bool CheckRoomFile(const std::string& path, GameData* data, std::ostream& out);

// Checks every room file below the data's room folder, in name order; false
// when any has a problem or there is no room file at all.
bool CheckAllRooms(GameData& data, std::ostream& out);

}  // namespace pelra::roomtool
