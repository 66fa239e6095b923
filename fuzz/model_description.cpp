// Model description files (.ini keyword text) through the model loader: a
// fixed, sound model with three joints and a textured material; the input is
// its description, and every animation it lists (the first few) finds a
// sound animation file. The model is then animated and skinned.

#include <limits>

#include "FuzzSupport.h"
#include "graphics/Model.h"
#include "graphics/ModelEngine.h"
#include "graphics/Ms3dFile.h"

namespace {

using namespace pelra;

ms3d::Vertex At(Vec3 position, std::int8_t bone) {
    ms3d::Vertex vertex;
    vertex.position = position;
    vertex.bone = bone;
    return vertex;
}

ms3d::Joint JointAt(const char* name, const char* parent, Vec3 position) {
    ms3d::Joint joint;
    joint.name = name;
    joint.parent = parent;
    joint.position = position;
    return joint;
}

// An arm of two joints and a joint of its own, one triangle pair.
ms3d::File Arm() {
    ms3d::File file;
    file.vertices = {At({1, 0, 0}, 0), At({3, 0, 0}, 1), At({0, 0, 7}, -1), At({5, 1, 0}, 2)};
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

std::string Encoded(const ms3d::File& file) {
    std::string problem;
    const auto bytes = ms3d::Encode(file, problem);
    if (!bytes) fuzz::Fail("the fixed model cannot be written: " + problem);
    return std::string(bytes->begin(), bytes->end());
}

ms3d::File Swing() {
    ms3d::File file = Arm();
    file.joints[0].rotationKeys = {{0.0f, {0, 0, 0}}, {1.0f, {0, 3.0f, 0}}, {2.0f, {0, -3.0f, 0}}};
    file.joints[1].positionKeys = {{0.0f, {0, 0, 0}}, {1.5f, {0, 1, 0}}};
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = fuzz::WorkFolder();
    static fuzz::WindowlessEngine windowless;
    static const std::string mesh = Encoded(Arm());
    static const std::string swing = Encoded(Swing());
    Engine& engine = windowless.engine;
    const std::string_view description(reinterpret_cast<const char*>(data), size);

    fuzz::WriteModelFiles(folder, *engine.fileIO, mesh, description, swing);

    Model model;
    model.engine = &engine;
    model.modelEngine = engine.modelEngine.get();
    model.Load("fuzz");
    fuzz::Check(model.loaded, "the fixed model did not load");
    fuzz::Check(model.animationCount >= 0 && model.animationCount <= Model::animationLimit,
                "animation count out of range");
    fuzz::Check(model.lastDescriptionLine >= -1 && model.lastDescriptionLine < Model::descriptionLineCount,
                "description line count out of range");
    for (std::int16_t a = -1; a < model.animationCount; ++a) {
        for (float time : {0.0f, 5.0f, 15.0f, 100.0f, std::numeric_limits<float>::infinity()}) {
            model.EvaluateAnimation(a, time);
            model.SkinVertices(a);
        }
    }
    model.Release();
    return 0;
}
