// Loading a room whose floor quads all show one large bitmap: the time of
// the load, the textures made and the process's peak memory.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "RoomData.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Dialogs.h"
#include "graphics/BmpWriter.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "world/Room.h"

namespace {

using pelra::bench::SilentDialogs;
using pelra::bench::StillClock;

// The bitmap holds 4096 × 4096 × 3 = 50,331,648 bytes (48 MiB) of pixels, shared by 22 quads that
// each have a 16 × 16 lightmap.
constexpr int pictureSide = 4096;
constexpr int floorQuads = 22;
constexpr int lightmapSide = 16;

// Stands in for OpenGL and, like a driver, keeps its own copy of every
// texture until it is deleted, so shared and per-quad textures cost what
// they would.
class CopyingDevice : public pelra::TextureDevice {
public:
    bool Available() override { return true; }
    // Four times the picture's side, so the picture is within the reported limit.
    std::int32_t MaxSize() override { return 16384; }
    std::uint32_t Create(std::int32_t width, std::int32_t height, std::int32_t channels, const std::uint8_t* pixels,
                         bool mipmapped) override {
        // The product is taken in size_t; for the picture it is 50,331,648 bytes.
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                  static_cast<std::size_t>(channels);
        // The pixels are copied and held under the texture's name until Delete erases them, so
        // peak memory includes every live texture.
        textures[nextName].assign(pixels, pixels + bytes);
        // Lightmaps come through CreateLightmap with mipmapped false, so only base textures are
        // counted here.
        if (mipmapped) ++pictures;
        // Names start at 1 and each Create uses the next one.
        return nextName++;
    }
    std::uint32_t CreateLightmap(std::int32_t width, std::int32_t height, const std::uint8_t* pixels) override {
        return Create(width, height, 3, pixels, false);
    }
    // Every level is reported as 1 × 1 whatever was created.
    void LevelSize(std::uint32_t, std::int32_t& width, std::int32_t& height) override { width = height = 1; }
    void Delete(std::uint32_t glName) override { textures.erase(glName); }

    std::map<std::uint32_t, std::vector<std::uint8_t>> textures;
    std::uint32_t nextName = 1;
    int pictures = 0;  // base textures, lightmaps not counted
};

// A temporary game folder with the bitmap data/model/world/floor.bmp and the
// room "floors", whose quads all name it, and an engine working in it.
class RoomFolder {
public:
    RoomFolder() {
        char pattern[] = "/tmp/pelra-bench-XXXXXX";
        path = mkdtemp(pattern);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
        std::filesystem::create_directories("data/model/world");
        std::filesystem::create_directories("data/world/room");
        WritePicture();
        WriteRoom();
        // A plain pointer is kept before ownership moves to the texture manager; it stays valid as
        // long as the engine.
        auto copying = std::make_unique<CopyingDevice>();
        device = copying.get();
        engine.renderer->textures->device = std::move(copying);
        // The room is set up only once the copying device is in place.
        engine.room->SetUp();
    }
    ~RoomFolder() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }

    std::filesystem::path path;
    std::filesystem::path previous;
    StillClock clock;
    SilentDialogs dialogs;
    pelra::Engine engine{clock, dialogs};
    CopyingDevice* device = nullptr;

private:
    static void WritePicture() {
        const auto side = static_cast<std::size_t>(pictureSide);
        std::vector<std::uint8_t> rgb(side * side * 3);
        // A byte pattern that changes from pixel to pixel: pixel byte 0 is 0 and byte 1 is 7, with
        // i / 4099 shifting the pattern further along.
        for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7 + i / 4099);
        std::string why;
        // Written with 24 bits per pixel, to match the three bytes per pixel above.
        if (!pelra::WriteBmp("data/model/world/floor.bmp", pictureSide, pictureSide, rgb, 24, why)) std::abort();
    }

    static void WriteRoom() {
        pelra::roomtool::RoomData data;
        data.hasQuads = true;
        for (int q = 0; q < floorQuads; ++q) {
            // emplace_back returns the new pointer, and dereferencing it gives the quad to fill
            // in.
            pelra::WorldQuad& quad = *data.quads.emplace_back(std::make_unique<pelra::WorldQuad>());
            quad.quadTypus = 0;
            quad.name = "floor" + std::to_string(q);
            quad.textureName = "floor";
            quad.normal = {0.0f, 1.0f, 0.0f};
            // Quads lie in two rows of 11, each 4 units square: quad 12 has x = 4 and z = 4.
            const float x = static_cast<float>(q % 11) * 4.0f, z = static_cast<float>(q / 11) * 4.0f;
            // Texture coordinates run from 0 to 1, so each quad shows the whole bitmap once.
            quad.corners = {{{{x, 0.0f, z}, 0.0f, 0.0f},
                             {{x + 4.0f, 0.0f, z}, 1.0f, 0.0f},
                             {{x + 4.0f, 0.0f, z + 4.0f}, 1.0f, 1.0f},
                             {{x, 0.0f, z + 4.0f}, 0.0f, 1.0f}}};
            quad.lightmapWidth = lightmapSide;
            quad.lightmapHeight = lightmapSide;
            // 16 × 16 × 3 = 768 bytes, all set to 200.
            quad.lightmap.assign(static_cast<std::size_t>(lightmapSide * lightmapSide * 3), 200);
        }
        pelra::FileHandle out("data/world/room/floors.rer", "wb");
        // Write returns an empty string on success; anything else ends the run.
        if (!data.Write(out.get()).empty()) std::abort();
    }
};

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The peak is the process's high-water mark, so it also covers everything done earlier in the
    // run.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_LoadRoomOfOneLargeBitmap(benchmark::State& state) {
    RoomFolder folder;
    for (auto _ : state) {
        // Every iteration loads the same room again in the same engine, so each load follows the
        // textures of the one before.
        folder.engine.room->LoadRoom("floors");
        benchmark::DoNotOptimize(folder.device->textures.size());
    }
    // Checked after timing: the loaded room must have all 22 quads.
    if (folder.engine.room->lastQuad + 1 != floorQuads) state.SkipWithError("the room's quads did not load");
    state.counters["pictures"] =
        benchmark::Counter(static_cast<double>(folder.device->pictures), benchmark::Counter::kAvgIterations);
    state.counters["peakMB"] = PeakMegabytes();
}
BENCHMARK(BM_LoadRoomOfOneLargeBitmap)->Unit(benchmark::kMillisecond);

}  // namespace
