// A whole model as the game loads it: the input is a mesh (.ms3d), its
// description file (.ini) and an animation file (.ms3d), split at the part
// separator. The animation is stored under every animation name the
// description lists (the first few), then the model is loaded, animated at
// several times and skinned.

#include <limits>

#include "WindowlessEngine.h"
#include "graphics/Model.h"
#include "graphics/ModelEngine.h"

namespace {

using namespace pelra;

void CheckSkinned(const Model& model) {
    for (const Vec3& v : model.skinnedVertices) {
        // Only touched, so that each one is read.
        volatile float sum = v.x + v.y + v.z;
        (void)sum;
    }
    fuzz::Check(model.skinnedVertices.size() == model.vertices.size(), "skinned vertices and vertices differ in count");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = fuzz::WorkFolder();
    static fuzz::WindowlessEngine windowless;
    Engine& engine = windowless.engine;
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size, 3);

    fuzz::WriteModelFiles(folder, *engine.fileIO, parts[0], parts[1], parts[2]);

    Model model;
    engine.modelEngine->Connect(model);
    model.Load("fuzz");
    if (model.loaded) {
        model.SkinVertices(-1);
        CheckSkinned(model);
        for (std::int16_t a = 0; a < model.animationCount; ++a) {
            fuzz::Check(model.FindAnimation(model.animations[static_cast<std::size_t>(a)].name) <= a,
                        "an animation is not found by its name");
            const float length = model.animations[static_cast<std::size_t>(a)].length;
            for (float time : {0.0f, 1.0f, length / 2.0f, length, length + 1.0f, -1.0f,
                               std::numeric_limits<float>::quiet_NaN()}) {
                model.EvaluateAnimation(a, time);
                model.SkinVertices(a);
                CheckSkinned(model);
            }
        }
    }
    model.Release();
    return 0;
}
