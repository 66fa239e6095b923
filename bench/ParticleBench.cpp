// One time unit of a full rain (2048 streaks) and of a busy fountain (512
// drops) in a room, with the heap allocations counted: the particles live in
// pools set up once, so a frame allocates nothing.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>

#include "BenchSupport.h"
#include "effects/ParticleKinds.h"
#include "engine/Engine.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Dialogs.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "world/FieldCell.h"
#include "world/Room.h"

namespace {

using pelra::bench::SilentDialogs;

std::atomic<long> allocations{0};

class StepClock : public pelra::platform::Clock {
public:
    std::int32_t Milliseconds() override { return now += 100; }
    std::int32_t now = 0;
};

// A room without a window; effect textures are known by name only.
struct EffectRoom {
    EffectRoom() {
        engine.room->SetUp();
        pelra::TextureManager& textures = *engine.renderer->textures;
        for (const char* name : {"effect/water/rain", "effect/water/splat"}) {
            textures.entries[static_cast<std::size_t>(++textures.lastIndex)].name = name;
        }
        for (pelra::FieldCell& cell : engine.room->fields) cell.fieldTypus = 1;
    }
    StepClock clock;
    SilentDialogs dialogs;
    pelra::Engine engine{clock, dialogs};
};

// Runs one unit of the system until its pool is in a steady state, then
// measures further units.
template <class System>
void RunUnits(benchmark::State& state, System& system, pelra::Engine& engine, int warmUp) {
    for (int unit = 0; unit < warmUp; ++unit) {
        engine.UpdateClock();
        system.Update();
    }
    const long before = allocations.load();
    for (auto _ : state) {
        engine.UpdateClock();
        system.Update();
    }
    state.counters["particles"] = system.lastParticle + 1;
    state.counters["allocations/frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_FullRain(benchmark::State& state) {
    EffectRoom room;
    auto& rain = static_cast<pelra::Rain&>(*room.engine.room->SpawnEntity(pelra::TYPUS_RAIN, {}, {}, 1.0f));
    rain.minX = rain.minZ = -14.0f;
    rain.maxX = rain.maxZ = 14.0f;
    rain.fallPitch = 80.0f;
    rain.startHeight = 12.0f;
    rain.rate = 200;
    rain.Init();
    RunUnits(state, rain, room.engine, 40);
}
BENCHMARK(BM_FullRain);

void BM_Fountain(benchmark::State& state) {
    EffectRoom room;
    auto& fountain =
        static_cast<pelra::Fountain&>(*room.engine.room->SpawnEntity(pelra::TYPUS_FOUNTAIN, {0, 2, 0}, {}, 1.0f));
    fountain.spread = 0.1f;
    fountain.pitchJitter = 10.0f;
    fountain.headingJitter = 15.0f;
    fountain.gravity = 8.0f;
    fountain.pitch = 30.0f;
    fountain.speed = 0.35f;
    fountain.rate = 60;
    fountain.Init();
    RunUnits(state, fountain, room.engine, 40);
}
BENCHMARK(BM_Fountain);

}  // namespace

// Counts every allocation of the program, new included, by standing in for
// the C library's malloc; the benchmarks read the count.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
