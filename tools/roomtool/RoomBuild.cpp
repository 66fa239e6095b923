/*
 * Compiles a JSON room into a room file in stages, any of which can stop it: reading and parsing
 * the source, converting the JSON while gathering problems, checking capacities, writing a .part
 * file, and renaming that file over the target. An unreadable or unwritable file, or broken JSON,
 * ends the build at once with a failure. Problems are gathered first, and any one of them stops
 * the build before a file is written.
 */
#include "RoomBuild.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "RoomCheck.h"
#include "RoomJson.h"
#include "engine/FileIO.h"

namespace pelra::roomtool {

BuildResult BuildRoomFile(const std::filesystem::path& source, const std::filesystem::path& target, RoomData& built) {
    std::ifstream in(source);
    if (!in) return {"cannot open '" + source.string() + "'", {}};
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(in);
    } catch (const nlohmann::json::parse_error& error) {
        return {source.string() + ": " + error.what(), {}};
    }
    BuildResult result;
    RoomFromJson(json, source.parent_path(), built, result.problems);
    // What the game would refuse to read is not built either.
    for (std::string& problem : CheckCapacities(built)) result.problems.push_back(std::move(problem));
    // Prefixing comes after the capacity check, so those problems name the source file too.
    for (std::string& problem : result.problems) problem = source.string() + ": " + problem;
    if (!result.problems.empty()) return result;
    const std::string partial = target.string() + ".part";
    {
        FileHandle out(partial, "wb");
        if (!out) return {"cannot write '" + target.string() + "'", {}};
        const std::vector<std::string> tooLong = built.Write(out.get());
        // A text too long for its field aborts the write: the partial file is removed, and only
        // the first such field is named.
        if (!tooLong.empty()) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return {"text too long for its field: " + tooLong.front(), {}};
        }
    }
    std::error_code moved;
    std::filesystem::rename(partial, target, moved);
    if (moved) return {"cannot replace '" + target.string() + "': " + moved.message(), {}};
    return result;
}

}  // namespace pelra::roomtool
