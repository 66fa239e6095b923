#pragma once

#include <string>
#include <vector>

#include "RoomData.h"

namespace pelra::roomtool {

// How problems name an entity: "entity 3 DOOR 'front door'".
std::string EntityPlace(const Entity& entity, std::size_t index);

// Everything in a room that the game would stop on or get wrong, one line
// each, naming the entity, light or quad concerned: limits, values out of
// range, names that no entity of the room answers to, and walkable ground
// that no camera zone covers.
std::vector<std::string> CheckRoom(RoomData& room, const RoomFileResult& read);

// More lights, entities or quads than the game reads: the part of the check
// that a build refuses as well, in the same words.
std::vector<std::string> CheckCapacities(const RoomData& room);

}  // namespace pelra::roomtool
