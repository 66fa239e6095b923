#pragma once

// A run of the real game started in a room at one of its markers, one time
// unit a frame, with a key timeline and its trace read back.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"

namespace pelra::test {

struct RoomRun {
    RunResult run;
    std::vector<nlohmann::json> trace;
};

// Keys empty: no key timeline. Extra options (screenshots) go at the end.
inline RoomRun PlayRoom(const GameFolder& game, const std::string& room, const std::string& marker,
                        const std::string& keys, int frames, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> options{"--room",    room, "--marker", marker, "--frames", std::to_string(frames), "--step-ms",
                                     "100",       "--trace", (game.path / "run.jsonl").string()};
    if (!keys.empty()) {
        game.Write("run.keys", keys);
        options.insert(options.end(), {"--keys", (game.path / "run.keys").string()});
    }
    options.insert(options.end(), extra.begin(), extra.end());
    RoomRun result{game.Run(options), {}};
    for (const std::string& line : Lines(game.Read("run.jsonl"))) {
        result.trace.push_back(nlohmann::json::parse(line, nullptr, false));
        EXPECT_FALSE(result.trace.back().is_discarded()) << line;
    }
    EXPECT_EQ(result.trace.size(), static_cast<std::size_t>(frames));
    return result;
}

// The run ended normally and reported nothing.
inline void ExpectCleanRun(const RoomRun& room) {
    EXPECT_EQ(room.run.exitCode, 1) << room.run.errors;
    EXPECT_EQ(room.run.errors, "");
    EXPECT_EQ(room.run.console.find("ERROR"), std::string::npos) << room.run.console;
}

inline float Axis(const nlohmann::json& line, int axis) { return line["hero"]["position"][axis].get<float>(); }

inline float Heading(const nlohmann::json& line) { return line["hero"]["rotation"][1].get<float>(); }

}  // namespace pelra::test
