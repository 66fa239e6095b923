#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ModelBuild.h"
#include "ModelSource.h"

namespace pelra::modelgen {

// Every model source below root (*.json, in path order), abstract bases
// left out.
std::vector<ModelSource> LoadCatalogue(const std::filesystem::path& root);

// Builds and checks every model; also checks across models: no two share a
// name or an output file, and the list fits the game's model slots. Throws
// with all problems found.
std::vector<BuiltModel> BuildCatalogue(const std::vector<ModelSource>& sources);

// Writes every model and the model list (loadmodel.ini) into the folder.
void WriteCatalogue(const std::vector<BuiltModel>& models, const std::filesystem::path& modelFolder);

}  // namespace pelra::modelgen
