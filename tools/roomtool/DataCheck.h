#pragma once

#include <string>
#include <vector>

#include "GameData.h"
#include "RoomData.h"

namespace pelra::roomtool {

// What the room names in other files of the game folder, one problem a line
// naming the entity and the field: the rooms and markers that doors and
// portals lead to, models, textures, and (where the folder has them) sounds
// and messages.
std::vector<std::string> CheckRoomData(RoomData& room, GameData& data);

}  // namespace pelra::roomtool
