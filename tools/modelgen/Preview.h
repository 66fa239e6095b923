#pragma once

#include <string>
#include <vector>

#include "ModelBuild.h"
#include "graphics/PngImage.h"

namespace pelra::modelgen {

// A contact sheet of a model for checking by eye: one row per view angle
// (degrees about the vertical axis; 0 looks at the model's front), one
// column per sampled frame of the animation (the stored pose when the name
// is empty). Drawn with back faces culled, as the game does, flat shaded
// from one light, over a checkered floor (half-unit squares, or tenths for
// small models) unless the model reaches below it.
RgbImage RenderSheet(const BuiltModel& model, const std::string& animation, int frames, const std::vector<double>& yaws,
                     int cellSize, double pitch);

}  // namespace pelra::modelgen
