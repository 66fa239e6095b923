// pelra-room: compiles readable JSON rooms into room files, prints room
// files back as JSON, and checks them for what the game would stop on.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "CheckCommand.h"
#include "GameData.h"
#include "JsonLayout.h"
#include "RoomData.h"
#include "RoomJson.h"
#include "ToolRun.h"
#include "engine/FileIO.h"

namespace {

using namespace pelra;
using namespace pelra::roomtool;
namespace fs = std::filesystem;

constexpr const char* usage = R"(usage: pelra-room COMMAND ...

Commands:
  build ROOM.json -o ROOM.rer   compile a readable room into a room file
  dump ROOM.rer                 print a room file as the same readable JSON;
                                dump, then build, gives back the identical file
  check ROOM.rer [--data DIR]   list every problem the game would stop on or get
                                wrong; exits 1 when there is one. In the room:
                                limits, unknown entity classes, variables outside
                                0 to 199, memory slots outside 0 to 99, boxes
                                without depth, sounds repeating at their sender,
                                failing lamps with speed 0, a truncated file,
                                target and waypoint names that name no entity of
                                the room, walkable ground in no camera zone.
                                Against the game folder DIR (by default the one
                                holding the room's data/world/room/): rooms and
                                markers of doors and portals, models, textures,
                                and sounds and messages where DIR has them,
                                with message lines wider than the message box
  check --all DIR               check every room below DIR/data/world/room

The readable form has the sections "header", "tileModels", "ground" (a legend of
cell kinds and up to 60 rows of up to 60 codes; row z, column x), "lights",
"entities" (each with "type", such as "TILE", and its fields) and "quads".
A field left out takes the class's default.
)";

using pelra::tools::Fail;

int Build(const std::string& source, const std::string& target) {
    std::ifstream in(source);
    if (!in) Fail("cannot open '" + source + "'");
    nlohmann::ordered_json json;
    std::vector<std::string> problems;
    RoomData room;
    try {
        json = nlohmann::ordered_json::parse(in);
    } catch (const nlohmann::json::parse_error& error) {
        Fail(source + ": " + error.what());
    }
    RoomFromJson(json, std::filesystem::path(source).parent_path(), room, problems);
    for (const std::string& problem : problems) std::cerr << source << ": " << problem << "\n";
    if (!problems.empty()) return 1;
    const std::string partial = target + ".part";
    {
        FileHandle out(partial, "wb");
        if (!out) Fail("cannot write '" + target + "'");
        const std::vector<std::string> tooLong = room.Write(out.get());
        if (!tooLong.empty()) Fail("text too long for its field: " + tooLong.front());
    }
    // Replaced whole, so a failed build never leaves half a room behind.
    std::filesystem::rename(partial, target);
    return 0;
}

bool ReadRoom(const std::string& path, RoomData& room, RoomFileResult& result) {
    FileHandle in(path, "rb");
    if (!in) return false;
    result = room.Read(in.get());
    return true;
}

int Dump(const std::string& path) {
    RoomData room;
    RoomFileResult result;
    if (!ReadRoom(path, room, result)) Fail("cannot open '" + path + "'");
    if (!result.Ok()) Fail(result.Describe(path) + " (try: pelra-room check)");
    std::cout << LayoutJson(RoomToJson(room)) << "\n";
    return 0;
}

int Check(const std::string& path, std::optional<fs::path> folder) {
    if (!folder) folder = GameFolderOf(path);
    if (!folder) {
        std::cerr << path << ": not below a data/world/room/ folder and no --data given; what the room names in "
                             "other files is not checked\n";
        return CheckRoomFile(path, nullptr, std::cout) ? 0 : 1;
    }
    GameData data(*folder);
    if (!fs::is_directory(data.RoomFolder())) {
        Fail("'" + folder->string() + "' is no game folder: it has no data/world/room/");
    }
    return CheckRoomFile(path, &data, std::cout) ? 0 : 1;
}

int CheckAll(const fs::path& folder) {
    if (!fs::is_directory(folder)) Fail("no folder '" + folder.string() + "'");
    GameData data(folder);
    return CheckAllRooms(data, std::cout) ? 0 : 1;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << usage;
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "build" && args.size() == 4 && args[2] == "-o") return Build(args[1], args[3]);
    if (args[0] == "dump" && args.size() == 2) return Dump(args[1]);
    if (args[0] == "check" && args.size() == 3 && args[1] == "--all") return CheckAll(args[2]);
    if (args[0] == "check" && args.size() == 2) return Check(args[1], std::nullopt);
    if (args[0] == "check" && args.size() == 4 && args[2] == "--data") return Check(args[1], fs::path(args[3]));
    std::cerr << usage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return pelra::tools::RunTool("pelra-room", [&] { return Run(args); });
}
