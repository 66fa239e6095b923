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
#include "RoomBuild.h"
#include "RoomData.h"
#include "RoomJson.h"
#include "RoomMap.h"
#include "ToolRun.h"
#include "engine/FileIO.h"
#include "graphics/PngImage.h"

namespace {

using namespace pelra;
using namespace pelra::roomtool;
namespace fs = std::filesystem;

// Printed to stdout for --help and -h. It goes to stderr, with exit code 2, for any command line
// Run does not match, so it has to follow the argument patterns Run accepts.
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
                                the room, walkable ground in no camera zone,
                                values a field does not define, markers of one
                                name, swapped zone corners, boxes with negative
                                sizes, keys that never open their door.
                                Against the game folder DIR (by default the one
                                holding the room's data/world/room/): rooms and
                                markers of doors and portals, models, textures,
                                textures the game cannot read, and sounds and
                                messages where DIR has them, with message lines
                                wider than the message box
  check --all DIR               check every room below DIR/data/world/room
  map ROOM.rer -o MAP.png [--data DIR]
                                draw the room from above: ground by kind and
                                height, slopes and ramps, collision shapes,
                                doors, items, units, markers, cameras with
                                their zones and views, touch fields, portals,
                                lights with their range, water; a legend and
                                a scale. Labels use the font of the game folder
                                DIR (by default the one holding the room)

The readable form has the sections "header", "tileModels", "ground" (a legend of
cell kinds and up to 60 rows of up to 60 codes; row z, column x), "lights",
"entities" (each with "type", such as "TILE", and its fields) and "quads".
A field left out takes the class's default.
)";

using pelra::tools::Fail;

// A failure goes to Fail, and each problem is listed on stderr, one per line. The exit code is 0
// only when the build has neither a failure nor any problem, and 1 otherwise.
int Build(const std::string& source, const std::string& target) {
    RoomData room;
    const BuildResult result = BuildRoomFile(source, target, room);
    if (!result.failure.empty()) Fail(result.failure);
    for (const std::string& problem : result.problems) std::cerr << problem << "\n";
    return result.Ok() ? 0 : 1;
}

// Returns false only when the file cannot be opened. A room that opens but reads badly still
// returns true, with the trouble held in result, so callers test both.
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
    // A room that does not read cleanly is not printed; the message points to check, which lists
    // what is wrong with it.
    if (!result.Ok()) Fail(result.Describe(path) + " (try: pelra-room check)");
    std::cout << LayoutJson(RoomToJson(room)) << "\n";
    return 0;
}

int Map(const std::string& path, const std::string& target, std::optional<fs::path> folder) {
    RoomData room;
    RoomFileResult result;
    if (!ReadRoom(path, room, result)) Fail("cannot open '" + path + "'");
    if (!result.Ok()) Fail(result.Describe(path) + " (try: pelra-room check)");
    // Without --data, the game folder is looked for from where the room lies. It may stay empty,
    // and the map is still drawn in that case.
    if (!folder) folder = GameFolderOf(path);
    MapFont font;
    // labelled is true only when there is a folder and its font loads. Otherwise DrawRoomMap gets
    // a null font, and the run still exits 0 after the warning.
    const bool labelled = folder && font.Load(folder->string());
    if (!labelled) std::cerr << path << ": no game font found (art/font/ of --data DIR); the map has no labels\n";
    // For a room whose header names it Hall, read from hall.rer, the title is "Hall  (hall.rer)",
    // with two spaces before the bracket.
    const std::string title = room.header.name + "  (" + fs::path(path).filename().string() + ")";
    if (!WritePng(target, DrawRoomMap(room, title, labelled ? &font : nullptr))) {
        Fail("cannot write '" + target + "'");
    }
    return 0;
}

int Check(const std::string& path, std::optional<fs::path> folder) {
    if (!folder) folder = GameFolderOf(path);
    // With no game folder the room is checked on its own, with null data, and the warning says
    // that references to other files go unchecked.
    if (!folder) {
        std::cerr << path << ": not below a data/world/room/ folder and no --data given; what the room names in "
                             "other files is not checked\n";
        return CheckRoomFile(path, nullptr, std::cout) ? 0 : 1;
    }
    GameData data(*folder);
    // A folder, whether given or found, must hold data/world/room/, or the check stops through
    // Fail.
    if (!fs::is_directory(data.RoomFolder())) {
        Fail("'" + folder->string() + "' is no game folder: it has no data/world/room/");
    }
    return CheckRoomFile(path, &data, std::cout) ? 0 : 1;
}

int CheckAll(const fs::path& folder) {
    // Only that the folder exists is tested here, not that it holds data/world/room/.
    if (!fs::is_directory(folder)) Fail("no folder '" + folder.string() + "'");
    GameData data(folder);
    return CheckAllRooms(data, std::cout) ? 0 : 1;
}

int Run(const std::vector<std::string>& args) {
    // No arguments print the usage and exit 2, as an unmatched command does; asking for help exits
    // 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << usage;
        return args.empty() ? 2 : 0;
    }
    // Each pattern matches on an exact argument count and fixed positions, so options must come in
    // the order the usage shows. For example, "map R -o M --data D" is accepted, but "map R --data
    // D -o M" falls through to the usage.
    if (args[0] == "build" && args.size() == 4 && args[2] == "-o") return Build(args[1], args[3]);
    if (args[0] == "dump" && args.size() == 2) return Dump(args[1]);
    // "check --all DIR" is the only three-argument check; any other three-argument check matches
    // nothing and gets the usage.
    if (args[0] == "check" && args.size() == 3 && args[1] == "--all") return CheckAll(args[2]);
    if (args[0] == "check" && args.size() == 2) return Check(args[1], std::nullopt);
    if (args[0] == "check" && args.size() == 4 && args[2] == "--data") return Check(args[1], fs::path(args[3]));
    if (args[0] == "map" && args.size() == 4 && args[2] == "-o") return Map(args[1], args[3], std::nullopt);
    if (args[0] == "map" && args.size() == 6 && args[2] == "-o" && args[4] == "--data") {
        return Map(args[1], args[3], fs::path(args[5]));
    }
    std::cerr << usage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0], the program's own path, is left out, so a run with no arguments gives an empty
    // vector and Run prints the usage.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Run's exit code is passed through RunTool under the tool's name.
    return pelra::tools::RunTool("pelra-room", [&] { return Run(args); });
}
