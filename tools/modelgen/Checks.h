#pragma once

#include <string>
#include <vector>

#include "ModelBuild.h"
#include "graphics/Ms3dFile.h"

namespace pelra::modelgen {

// What the game needs of a model file: every section present, indices in
// range, each triangle in its own group, unit normals, bones that exist,
// parents before children. Each problem is one sentence.
std::vector<std::string> CheckMesh(const ms3d::File& file);

// What the game needs of an animation file of a model: the model's joints
// in the same order with the same bind pose, keys for every joint with
// rising times, and no step the game would unwrap.
std::vector<std::string> CheckAnimation(const ms3d::File& model, const ms3d::File& animation);

// Both checks over a built model and its animations, with the model's stem
// in each problem.
std::vector<std::string> CheckModel(const BuiltModel& model);

}  // namespace pelra::modelgen
