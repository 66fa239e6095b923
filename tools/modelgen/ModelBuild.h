#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ModelSource.h"
#include "Patterns.h"
#include "graphics/Ms3dFile.h"

namespace pelra::modelgen {

// A picture written as STEM.bmp and STEM.tga below the model folder.
struct SkinImage {
    std::string stem;
    Pattern pattern;
};

struct BuiltAnimation {
    std::string name;
    ms3d::File file;
};

// Everything one model source produces, ready to be checked and written.
struct BuiltModel {
    std::string stem;
    std::string name;
    bool listed = true;
    ms3d::File mesh;
    std::vector<BuiltAnimation> animations;
    std::vector<SkinImage> skins;
    std::string description;  // the description file's text
};

// Builds the mesh, the animation files, the skins and the description.
// Throws with the model's stem and the reason.
BuiltModel BuildModel(const ModelSource& source);

// The description file: [MODEL_BASEDATA] and the other keywords the source
// sets, the animation names in order. Throws on texts the game cannot read
// back (too long, too many lines, a line too short to count).
std::string DescriptionText(const ModelSource& source);

// Paths of every file the model writes, relative to the model folder.
std::vector<std::string> OutputFiles(const BuiltModel& model);

// Writes the model's files below the model folder; throws on failure.
void WriteModel(const BuiltModel& model, const std::filesystem::path& modelFolder);

// The model list: the listed stems in order after [MODEL_FILENAME].
std::string ModelListText(const std::vector<std::string>& stems);

}  // namespace pelra::modelgen
