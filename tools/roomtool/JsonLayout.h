#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace pelra::roomtool {

// JSON text indented by two like dump(2), except that short lists of numbers
// (positions, rotations, colours: up to 4) and small objects of numbers only
// (ground cells: up to 6 fields) stay on one line, as rooms are written by
// hand. It parses back to the same JSON.
std::string LayoutJson(const nlohmann::ordered_json& json);

}  // namespace pelra::roomtool
