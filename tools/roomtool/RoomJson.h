#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "RoomData.h"

namespace pelra::roomtool {

// The readable form of a room: what `dump` prints and `build` compiles.
nlohmann::ordered_json RoomToJson(RoomData& room);

// Fills room from its readable form. Lightmap images are found relative to
// baseFolder. Every problem found is added; the room is usable only when
// none was.
void RoomFromJson(const nlohmann::ordered_json& json, const std::filesystem::path& baseFolder, RoomData& room,
                  std::vector<std::string>& problems);

}  // namespace pelra::roomtool
