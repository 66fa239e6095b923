// The room tool's readable rooms (JSON): building them into room bytes as
// `pelra-room build` does. A room that builds must read back whole, and its
// dump must build again to the same bytes.

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "RoomData.h"
#include "RoomJson.h"

namespace {

using namespace pelra;
using roomtool::RoomData;
using Json = nlohmann::ordered_json;

// The room file bytes; nothing when a text is too long for its field, which
// the tool reports.
std::optional<std::string> Written(RoomData& room) {
    fuzz::MemoryOutput out;
    if (!room.Write(out.get()).empty()) return std::nullopt;
    return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = fuzz::WorkFolder();
    // Text that is no JSON at all is the parser's to report; any JSON must
    // build or give problems, never throw.
    const Json json = Json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    RoomData room;
    std::vector<std::string> problems;
    RoomFromJson(json, folder, room, problems);
    if (!problems.empty()) return 0;
    const std::optional<std::string> bytes = Written(room);
    if (!bytes) return 0;

    RoomData read;
    fuzz::MemoryStream in(*bytes);
    const RoomFileResult result = read.Read(in.get());
    fuzz::Check(result.Ok(), "a built room does not read back: " + result.Describe("built"));
    fuzz::Check(read.hasQuads == room.hasQuads, "a built room reads back with or without quads");
    fuzz::CheckSame(Written(read).value_or(""), *bytes, "reading a built room changes its bytes");

    RoomData rebuilt;
    RoomFromJson(Json::parse(RoomToJson(read).dump(2)), folder, rebuilt, problems);
    fuzz::Check(problems.empty(),
                "the dump of a built room does not build: " + (problems.empty() ? "" : problems.front()));
    fuzz::CheckSame(Written(rebuilt).value_or(""), *bytes, "dumping and building a built room changes its bytes");
    return 0;
}
