#pragma once

// A small animated model that the fuzz targets and their seeds start from.

#include <string>

#include "FuzzSupport.h"
#include "graphics/Ms3dFile.h"

namespace pelra::fuzz {

inline ms3d::Vertex VertexAt(Vec3 position, std::int8_t bone) {
    ms3d::Vertex vertex;
    vertex.position = position;
    vertex.bone = bone;
    return vertex;
}

inline ms3d::Joint JointAt(const char* name, const char* parent, Vec3 position) {
    ms3d::Joint joint;
    joint.name = name;
    joint.parent = parent;
    joint.position = position;
    return joint;
}

// An arm of two joints and a joint of its own, one triangle pair, one
// textured material drawn with skin 1.
inline ms3d::File ArmModel() {
    ms3d::File file;
    file.vertices = {VertexAt({1, 0, 0}, 0), VertexAt({3, 0, 0}, 1), VertexAt({0, 0, 7}, -1), VertexAt({5, 1, 0}, 2)};
    file.triangles.resize(2);
    file.triangles[0].vertices = {0, 1, 2};
    file.triangles[1].vertices = {1, 2, 3};
    ms3d::Group group;
    group.name = "arm";
    group.triangles = {0, 1};
    group.material = 0;
    file.groups = {group};
    ms3d::Material material;
    material.name = "1skin";
    material.texture = "skin.bmp";
    file.materials = {material};
    file.fps = 10.0f;
    file.joints = {JointAt("root", "", {0, 0, 0}), JointAt("arm", "root", {2, 0, 0}), JointAt("free", "", {5, 0, 0})};
    return file;
}

// The model's file bytes; a model that cannot be written ends the run.
inline std::string EncodedModel(const ms3d::File& file) {
    std::string problem;
    const auto bytes = ms3d::Encode(file, problem);
    if (!bytes) Fail("a sample model cannot be written: " + problem);
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace pelra::fuzz
