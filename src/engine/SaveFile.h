#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Game.h"
#include "interface/Player.h"

namespace pelra {

class RecordVisitor;

// Everything a save game holds, in file order.
struct SaveGameRecord {
    std::string roomName;  // the room's display name, at most 32 characters
    std::int16_t saveCount = 0;
    std::string roomFile;  // as given to GoToRoom, at most 255 characters
    std::uint8_t playMode = 0;
    PlayerRecord player;
    std::array<std::int16_t, Game::variableCount> variables{};
    std::array<UnitMemory, Game::memorySlotCount> unitMemory{};
};

void DescribeSaveGame(RecordVisitor& record, SaveGameRecord& save);

namespace savefile {

// Every save game has exactly this many bytes.
constexpr std::size_t fileSize = 4114;

// The file of slot 1 to 4 in the savegame folder.
std::string SlotPath(const std::string& savegameFolder, int slot);

// The bytes of a save game. A room name longer than its field is cut; a room
// file name too long for its field gives a problem and no bytes.
std::string Encode(SaveGameRecord save, std::vector<std::uint8_t>& bytes);
// Reads a whole save game and checks that it is one; on a problem the record
// is left as it was and the problem is returned (empty when all is well).
std::string Decode(const std::vector<std::uint8_t>& bytes, SaveGameRecord& save);

// Files: the problem, or empty. Writing replaces the old file only once the
// new one is complete on disk.
std::string Read(const std::string& path, SaveGameRecord& save);
std::string Write(const std::string& path, const SaveGameRecord& save);

}  // namespace savefile
}  // namespace pelra
