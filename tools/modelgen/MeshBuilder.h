#pragma once

#include <string>
#include <vector>

#include "ModelSource.h"
#include "Skeleton.h"
#include "graphics/Ms3dFile.h"

namespace pelra::modelgen {

struct MeshResult {
    ms3d::File file;                    // vertices, triangles, groups, materials; no joints
    std::vector<std::string> patterns;  // pattern of skin 0, 1, ... as the materials use them
};

// Turns the parts into flat-shaded triangles, one group per colour used,
// every vertex bound to its part's joint. skinFile is the file name (without
// folder) of skin 0, kept in the textured materials. Throws on an unknown
// joint, colour or pattern, or a mesh beyond the format's counts.
MeshResult BuildMesh(const ModelSource& model, const Skeleton& skeleton, const std::string& skinFile);

// The skin file name for skin index (0 to 7): "hero.bmp", "hero1.bmp", ...
std::string SkinFileName(const std::string& base, std::size_t index);

}  // namespace pelra::modelgen
