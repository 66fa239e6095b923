// Loading every model of the demo's model list, as the game does at start-up
// (without a rendering context, so skins are not uploaded: the figure is the
// cost of reading and setting up meshes, descriptions and animations).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchSupport.h"
#include "engine/Engine.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Dialogs.h"
#include "graphics/ModelEngine.h"
#include "graphics/Renderer.h"

namespace {

using pelra::bench::SilentDialogs;
using pelra::bench::StillClock;

void BM_LoadDemoModels(benchmark::State& state) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(PELRA_GAME_DIR);
    StillClock clock;
    SilentDialogs dialogs;
    std::int64_t models = 0;
    for (auto _ : state) {
        pelra::Engine engine(clock, dialogs);
        engine.modelEngine->Init();
        models += engine.modelEngine->lastIndex + 1;
        engine.modelEngine->Shutdown();
    }
    std::filesystem::current_path(previous);
    state.SetItemsProcessed(models);
    state.counters["models"] = benchmark::Counter(static_cast<double>(models), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadDemoModels)->Unit(benchmark::kMillisecond);

}  // namespace
