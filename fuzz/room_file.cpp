// Room files (.rer): the room tool's reader and the game's room loading,
// followed by a few frames of the loaded room.
// A file that reads whole must come back the same through the readable form:
// written as read, dumped to JSON text and built again, the bytes agree, and
// reading the written file once more gives the same bytes again.

#include <nlohmann/json.hpp>

#include <set>

#include "GameEngine.h"
#include "RoomData.h"
#include "RoomJson.h"
#include "effects/SoundSystem.h"
#include "engine/Game.h"
#include "graphics/ModelEngine.h"
#include "interface/Layer2D.h"
#include "world/Entity.h"
#include "world/Room.h"

namespace {

using namespace pelra;
using roomtool::RoomData;

std::string Written(RoomData& room) {
    fuzz::MemoryOutput out;
    const std::vector<std::string> tooLong = room.Write(out.get());
    fuzz::Check(tooLong.empty(), "a text read from a room file does not fit its field: " +
                                     (tooLong.empty() ? std::string() : tooLong.front()));
    return out.Bytes();
}

void CheckRoundTrip(RoomData& room) {
    const std::string bytes = Written(room);

    const std::string text = roomtool::RoomToJson(room).dump(2);
    RoomData built;
    std::vector<std::string> problems;
    roomtool::RoomFromJson(nlohmann::ordered_json::parse(text), fuzz::WorkFolder(), built, problems);
    fuzz::Check(problems.empty(), "the dump of a room does not build: " + (problems.empty() ? "" : problems.front()));
    if (Written(built) != bytes) {
        fuzz::CheckSame(text, roomtool::RoomToJson(built).dump(2), "dumping and building a room changes its bytes");
        fuzz::CheckSame(bytes, Written(built), "dumping and building a room changes its bytes");
    }

    RoomData again;
    fuzz::MemoryStream in(bytes);
    fuzz::Check(again.Read(in.get()).Ok(), "a written room does not read back");
    fuzz::CheckSame(Written(again), bytes, "reading a written room changes its bytes");
}

// The game's own loading, as the room tests run it: no window, no sound.
void LoadInGame(std::string_view bytes) {
    fuzz::WriteFile(fuzz::WorkFolder() / "data/world/room/fuzz.rer", bytes);
    fuzz::GameEngine game;
    Engine& engine = game.engine;
    fuzz::WindowlessEngine& windowless = game.windowless;
    Room& room = *engine.room;
    room.LoadRoom("fuzz");

    // What the values read do once the room runs: the hero comes in at the
    // start marker, every named entity is activated, and a few frames pass.
    room.PlaceHero(room.FindEntity("MARKER START"));
    std::set<std::string> names;
    for (int index = 0; index <= room.lastEntity; ++index) {
        if (room.Slot(index).IsAlive()) names.insert(room.Slot(index).name);
    }
    for (const std::string& name : names) room.TriggerEntities(name, ACTION_ACTIVATE, nullptr);
    for (int frame = 0; frame < 4; ++frame) {
        windowless.clock.now += 100;
        engine.UpdateClock();
        room.Frame();
    }
    room.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WorkFolder();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RoomData room;
    fuzz::MemoryStream in(bytes);
    if (room.Read(in.get()).Ok()) CheckRoundTrip(room);
    LoadInGame(bytes);
    return 0;
}
