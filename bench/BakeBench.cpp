// Building a demo room from its readable form: mostly the bake of its
// lightmaps, shadows included, at the room's texel density.

#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RoomData.h"
#include "RoomJson.h"

namespace {

const char* const rooms[] = {"intro/intro", "station/hall", "station/lab", "station/basement", "station/roof"};

void BM_BuildDemoRoom(benchmark::State& state) {
    const std::string room = rooms[state.range(0)];
    const std::string folder = std::string(PELRA_SOURCE_DIR) + "/content/rooms/";
    std::ifstream in(folder + room + ".json");
    const auto json = nlohmann::ordered_json::parse(in);
    for (auto _ : state) {
        pelra::roomtool::RoomData built;
        std::vector<std::string> problems;
        pelra::roomtool::RoomFromJson(json, folder, built, problems);
        if (!problems.empty()) state.SkipWithError(problems.front().c_str());
        benchmark::DoNotOptimize(built.quads.size());
    }
    state.SetLabel(room);
}
BENCHMARK(BM_BuildDemoRoom)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
