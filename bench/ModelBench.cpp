// Cost of animated models: posing the joints and placing every vertex each
// frame, and loading a model with its animation from files.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "engine/Engine.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Dialogs.h"
#include "graphics/Model.h"
#include "graphics/ModelEngine.h"
#include "graphics/Ms3dFile.h"

namespace {

using pelra::bench::SilentDialogs;
using pelra::bench::StillClock;

using pelra::Vec3;
namespace ms3d = pelra::ms3d;

// 4000 vertices spread over 20 joints make 200 vertices per joint, and 30 keys per joint at 30
// frames per second span 29/30 of a second.
constexpr int vertexCount = 4000;
constexpr int jointCount = 20;
constexpr int keyCount = 30;

// A tree of joints, every vertex on one of them, and (for the animation
// file) a rotation and position key per frame on every joint.
ms3d::File GeneratedFile(bool withKeys) {
    ms3d::File file;
    file.fps = 30.0f;
    for (int j = 0; j < jointCount; ++j) {
        ms3d::Joint joint;
        joint.name = "joint" + std::to_string(j);
        // Joint j hangs under joint (j - 1) / 2, a binary tree: joints 1 and 2 under joint 0, and
        // 3 and 4 under joint 1; only joint 0 has no parent.
        joint.parent = j == 0 ? "" : "joint" + std::to_string((j - 1) / 2);
        joint.rotation = {0.1f * static_cast<float>(j % 3), 0.05f * static_cast<float>(j % 5), 0.0f};
        joint.position = {0.0f, j == 0 ? 0.0f : 1.0f, 0.2f};
        if (withKeys) {
            for (int k = 0; k < keyCount; ++k) {
                const float t = static_cast<float>(k) / file.fps;
                joint.rotationKeys.push_back({t, {0.3f * std::sin(t * 6.0f), 0.2f * std::cos(t * 4.0f), 0.1f * t}});
                joint.positionKeys.push_back({t, {0.0f, 0.05f * std::sin(t * 3.0f), 0.0f}});
            }
        }
        file.joints.push_back(joint);
    }
    for (int v = 0; v < vertexCount; ++v) {
        ms3d::Vertex vertex;
        const float a = static_cast<float>(v) * 0.01f;
        vertex.position = {std::cos(a) * 0.5f, static_cast<float>(v % 97) * 0.1f, std::sin(a) * 0.5f};
        // v % 20 stays below 20, so it fits the signed byte.
        vertex.bone = static_cast<std::int8_t>(v % jointCount);
        file.vertices.push_back(vertex);
    }
    ms3d::Group group;
    group.name = "body";
    group.material = 0;
    // Overlapping triangles t, t + 1, t + 2 for t from 0 to 3997 give 3998 triangles, and every
    // index stays below 4000, within 16 bits.
    for (int t = 0; t + 2 < vertexCount; ++t) {
        ms3d::Triangle triangle;
        triangle.vertices = {static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t + 1),
                             static_cast<std::uint16_t>(t + 2)};
        // The index is taken before the push, so it is the position the new triangle gets.
        group.triangles.push_back(static_cast<std::uint16_t>(file.triangles.size()));
        file.triangles.push_back(triangle);
    }
    file.groups.push_back(group);
    ms3d::Material material;
    material.name = "body";
    file.materials.push_back(material);
    return file;
}

// A temporary game folder holding the generated model "bench" and its
// animation "move", with an engine working in it.
class BenchFolder {
public:
    BenchFolder() {
        char pattern[] = "/tmp/pelra-bench-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, which is why the pattern is a writable array.
        path = mkdtemp(pattern);
        previous = std::filesystem::current_path();
        // The engine's data paths are relative, so working inside the new folder makes it find
        // these files.
        std::filesystem::current_path(path);
        std::filesystem::create_directories("data/model");
        std::string problem;
        // Both files come from the same generator; only the animation file carries keys.
        if (!ms3d::Write("data/model/bench.ms3d", GeneratedFile(false), problem) ||
            !ms3d::Write("data/model/bench_move.ms3d", GeneratedFile(true), problem)) {
            // Without its files the benchmark would have nothing to measure.
            std::abort();
        }
        std::FILE* description = std::fopen("data/model/bench.ini", "w");
        // The animation "move" is found as bench_move.ms3d, the model's name joined to the
        // animation's.
        std::fputs("[MODEL_BASEDATA]\nBENCH\n1.0\n[MODEL_ANIMATION]\nmove\n", description);
        std::fclose(description);
    }
    ~BenchFolder() {
        // The folder is left before it is removed.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }

    // Each call makes and connects a new model, so callers own it and must release it.
    std::unique_ptr<pelra::Model> Load() {
        auto model = std::make_unique<pelra::Model>();
        engine.modelEngine->Connect(*model);
        model->Load("bench");
        return model;
    }

    std::filesystem::path path;
    std::filesystem::path previous;
    StillClock clock;
    SilentDialogs dialogs;
    // Declared after clock and dialogs so that both exist before the engine is built from them and
    // outlive it.
    pelra::Engine engine{clock, dialogs};
};

void BM_EvaluateAndSkin(benchmark::State& state) {
    BenchFolder folder;
    const auto model = folder.Load();
    // Stops early if either generated file did not load, since nothing would be animated.
    if (!model->loaded || model->animationCount != 1) {
        state.SkipWithError("the generated model did not load");
        return;
    }
    const float length = model->animations[0].length;
    // Time runs 1.0, 1.37, 1.74 and so on, and goes back to 1.0 once it passes the length, so each
    // frame falls at a different point between keys.
    float time = 1.0f;
    for (auto _ : state) {
        model->EvaluateAnimation(0, time);
        model->SkinVertices(0);
        benchmark::DoNotOptimize(model->skinnedVertices.data());
        // Makes the skinned vertices count as written, so the work is not dropped.
        benchmark::ClobberMemory();
        time += 0.37f;
        if (time > length) time = 1.0f;
    }
    // Items are skinned vertices, 4000 per frame.
    state.SetItemsProcessed(state.iterations() * model->vertexCount);
    state.counters["joints"] = jointCount;
}
BENCHMARK(BM_EvaluateAndSkin);

void BM_LoadModel(benchmark::State& state) {
    BenchFolder folder;
    for (auto _ : state) {
        const auto model = folder.Load();
        benchmark::DoNotOptimize(model->extentUp);
        // Releasing each model keeps iterations from piling up loaded models.
        model->Release();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond);

void BM_DecodeMs3d(benchmark::State& state) {
    std::string problem;
    // Encoding happens once, outside the timed loop; only decoding is measured.
    const auto bytes = ms3d::Encode(GeneratedFile(true), problem);
    for (auto _ : state) benchmark::DoNotOptimize(ms3d::Decode(bytes->data(), bytes->size(), problem));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes->size()));
}
BENCHMARK(BM_DecodeMs3d);

}  // namespace
