#pragma once

#include <nlohmann/json.hpp>

#include "Canvas.h"

namespace pelra::texgen {

// Paints a list of recipe steps onto the canvas, in order. Every step is an
// object with a "kind" and the kind's own fields (see textures.json);
// coordinates are pixels from the top-left corner. Throws std::runtime_error
// (or a json error) naming the problem for a malformed step.
void Paint(Canvas& canvas, const nlohmann::json& steps);

}  // namespace pelra::texgen
