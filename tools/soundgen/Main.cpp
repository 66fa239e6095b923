// pelra-soundgen: synthesizes every sound sample of the game from the
// readable recipes in content/sounds and writes them, with the list of the
// samples loaded at start, into the game's sound folder.
//
//   pelra-soundgen [--list] RECIPE_FOLDER SOUND_FOLDER
//
// Each sample goes to SOUND_FOLDER/NAME.wav (16-bit mono); the global ones
// are named in SOUND_FOLDER/loadsound.ini. --list prints every sample made.

#include <chrono>
#include <cstdio>
#include <cstring>

#include "SoundFiles.h"
#include "ToolRun.h"

int main(int argc, char** argv) {
    const bool list = argc > 1 && std::strcmp(argv[1], "--list") == 0;
    if (argc != (list ? 4 : 3)) {
        std::fprintf(stderr, "usage: pelra-soundgen [--list] RECIPE_FOLDER SOUND_FOLDER\n");
        return 2;
    }
    return pelra::tools::RunTool("pelra-soundgen", [&] {
        const auto began = std::chrono::steady_clock::now();
        const auto made = pelra::soundgen::GenerateAll(argv[list ? 2 : 1], argv[list ? 3 : 2]);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        double seconds = 0.0;
        std::uintmax_t bytes = 0;
        std::size_t listed = 0;
        for (const auto& sample : made) {
            seconds += sample.seconds;
            bytes += sample.bytes;
            if (!sample.room) ++listed;
            if (list) {
                std::printf("%-48s %7.3f s%s%s\n", sample.name.c_str(), sample.seconds, sample.room ? "  room" : "",
                            sample.loop ? "  loop" : "");
            }
        }
        std::printf("pelra-soundgen: %zu samples (%zu listed), %.1f s of sound, %.1f MB, in %.2f s\n", made.size(), listed,
                    seconds, static_cast<double>(bytes) / 1e6, took);
        return 0;
    });
}
