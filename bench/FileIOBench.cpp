// Reading cost of the keyword and binary primitives that every loader uses.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/FileIO.h"

namespace {

// Writes lines numbered from 0 up to lines minus 1, each a path with single backslashes, and hands
// back the stream left at its end, so every reader must rewind it first.
std::FILE* KeywordFile(int lines) {
    std::FILE* stream = std::tmpfile();
    for (int i = 0; i < lines; ++i) std::fprintf(stream, "model\\unit\\hero\\idle%d\n", i);
    return stream;
}

void BM_ReadKeywordLines(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::FILE* stream = KeywordFile(lines);
    pelra::FileIO io;
    for (auto _ : state) {
        // Without the rewind every pass after the first would start at end of file.
        std::rewind(stream);
        for (int i = 0; i < lines; ++i) benchmark::DoNotOptimize(io.ReadLine(stream));
    }
    // Counts lines read, for example 1000 per iteration.
    state.SetItemsProcessed(state.iterations() * lines);
    std::fclose(stream);
}
BENCHMARK(BM_ReadKeywordLines)->Arg(1000);

void BM_ReadShortStrings(benchmark::State& state) {
    std::FILE* stream = std::tmpfile();
    pelra::FileIO io;
    // The 1000 copies are written once, before timing, so only reading is measured.
    for (int i = 0; i < 1000; ++i) (void)io.WriteShortString(stream, "MARKER START");
    for (auto _ : state) {
        std::rewind(stream);
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(io.ReadShortString(stream));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    std::fclose(stream);
}
BENCHMARK(BM_ReadShortStrings);

}  // namespace
