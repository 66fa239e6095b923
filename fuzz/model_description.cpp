// Model description files (.ini keyword text) through the model loader: a
// fixed, sound model with three joints and a textured material; the input is
// its description, and every animation it lists (the first few) finds a
// sound animation file. The model is then animated and skinned.

#include <limits>

#include "WindowlessEngine.h"
#include "graphics/Model.h"
#include "graphics/ModelEngine.h"
#include "graphics/Ms3dFile.h"
#include "SampleModel.h"

namespace {

using namespace pelra;

ms3d::File Swing() {
    ms3d::File file = fuzz::ArmModel();
    file.joints[0].rotationKeys = {{0.0f, {0, 0, 0}}, {1.0f, {0, 3.0f, 0}}, {2.0f, {0, -3.0f, 0}}};
    file.joints[1].positionKeys = {{0.0f, {0, 0, 0}}, {1.5f, {0, 1, 0}}};
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = fuzz::WorkFolder();
    static fuzz::WindowlessEngine windowless;
    static const std::string mesh = fuzz::EncodedModel(fuzz::ArmModel());
    static const std::string swing = fuzz::EncodedModel(Swing());
    Engine& engine = windowless.engine;
    const std::string_view description(reinterpret_cast<const char*>(data), size);

    fuzz::WriteModelFiles(folder, *engine.fileIO, mesh, description, swing);

    Model model;
    engine.modelEngine->Connect(model);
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
