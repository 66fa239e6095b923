#pragma once

#include <string>
#include <vector>

#include "RoomData.h"

namespace pelra::roomtool {

// Everything in a room that the game would stop on or get wrong, one line
// each, naming the entity, light or quad concerned.
std::vector<std::string> CheckRoom(RoomData& room, const RoomFileResult& read);

}  // namespace pelra::roomtool
