/*
 * Turns a save game record into its fixed-size bytes and back, and reads and writes slot files.
 * DescribeSaveGame lists every field in file order, and both Encode, through a RecordWriter on a
 * memory stream, and Decode, through a RecordReader on a copy of the bytes, run it, so the two
 * directions share one layout. Decode hands a record back only once its size, first byte and
 * plausibility checks pass. Write decodes its own bytes before touching disk, and writes through
 * ReplacingFile.
 */
#include "engine/SaveFile.h"

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Record.h"

namespace pelra {

// The order of these calls is the file format: moving, adding or removing one shifts every later
// byte, and fileSize must then match, since Decode refuses any other length.
void DescribeSaveGame(RecordVisitor& record, SaveGameRecord& save) {
    record.ShortText("roomName", save.roomName);
    record.Int16("saveCount", save.saveCount);
    record.LongText("roomFile", save.roomFile);
    record.Byte("playMode", save.playMode);
    DescribePlayerRecord(record, save.player);
    // Every slot of both arrays is written, used or not, so every save game has the same length.
    for (std::int16_t& variable : save.variables) record.Int16("variable", variable);
    for (UnitMemory& unit : save.unitMemory) {
        record.Int16("hitPoints", unit.hitPoints);
        record.Vector("position", unit.position);
        record.Vector("rotation", unit.rotation);
    }
}

namespace savefile {

namespace {

// Closes Decode's memory stream on every return path.
struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// Decode compares byte 0 with the short-text limit before parsing anything.
constexpr std::size_t roomNameLengthByte = 0;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What no game writes: values that show the file was damaged or made by
// something else, and that would put the game into a state it cannot handle.
std::string Implausible(const SaveGameRecord& save) {
    // Each check returns the first problem as a phrase that callers put after their own words; an
    // empty string means the record passed.
    if (save.roomFile.empty()) return "it names no room";
    if (save.saveCount < 0) return "its save count is negative";
    if (save.playMode > 1) return "its play mode (" + Engine::FormatInt(save.playMode) + ") is unknown";
    const PlayerRecord& player = save.player;
    if (player.health <= 0) return "its hero has no health";
    // -1 is accepted along with 0 to weaponCount - 1.
    if (player.weaponIndex < -1 || player.weaponIndex >= PlayerRecord::weaponCount) {
        return "its weapon slot (" + Engine::FormatInt(player.weaponIndex) + ") is out of range";
    }
    for (const WeaponRecord& weapon : player.weapons) {
        if (weapon.rounds < 0 || weapon.reserveRounds < 0) return "a weapon holds a negative number of rounds";
    }
    for (const ItemEntry& item : player.items) {
        if (item.itemId < 0 || item.count < 0) return "an item entry is negative";
    }
    for (const UnitMemory& unit : save.unitMemory) {
        // Hit points equal to UnitMemory::neverStored pass; only lower values are refused.
        if (unit.hitPoints < UnitMemory::neverStored) return "a remembered unit has impossible hit points";
        if (!Finite(unit.position) || !Finite(unit.rotation)) return "a remembered unit has no valid place";
    }
    return {};
}

}  // namespace

// For folder "saves/" and slot 2 this gives "saves/save2.dat"; no separator is added, so the
// folder must end with one.
std::string SlotPath(const std::string& savegameFolder, int slot) {
    return savegameFolder + "save" + Engine::FormatInt(slot) + "." + "dat";
}

std::string Encode(SaveGameRecord save, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // Cut rather than refused; with a 32-character limit a 40-character name keeps its first 32.
    // The record is a copy, so the caller's name stays whole.
    if (save.roomName.size() > FileIO::shortStringChars) save.roomName.resize(FileIO::shortStringChars);
    char* buffer = nullptr;
    std::size_t size = 0;
    // The buffer and size of a POSIX memory stream are only final after fclose, which is why the
    // close comes before either is used.
    std::FILE* memory = open_memstream(&buffer, &size);
    if (memory == nullptr) return "no memory for the save game";
    RecordWriter writer(memory);
    DescribeSaveGame(writer, save);
    std::fclose(memory);
    const std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
    // The room name was already cut, so the room file is the only text that can land in tooLong
    // here.
    if (!writer.tooLong.empty()) return "the room file name is longer than 255 characters";
    bytes.assign(buffer, buffer + size);
    return {};
}

std::string Decode(const std::vector<std::uint8_t>& bytes, SaveGameRecord& save) {
    // The size must match exactly; Read passes at most fileSize + 1 bytes, so a longer file
    // arrives here with that count and is refused.
    if (bytes.size() < fileSize) {
        return "it is too short (" + Engine::FormatInt(static_cast<std::int64_t>(bytes.size())) + " of " +
               Engine::FormatInt(fileSize) + " bytes)";
    }
    if (bytes.size() > fileSize) return "it is longer than a save game";
    if (bytes[roomNameLengthByte] > FileIO::shortStringChars) return "its room name is damaged";
    // fmemopen needs a writable buffer, so it reads from a copy and the caller's bytes stay const.
    std::vector<std::uint8_t> copy = bytes;
    Stream memory(fmemopen(copy.data(), copy.size(), "rb"));
    if (!memory) return "no memory for the save game";
    // Parsing into a fresh record keeps the caller's save untouched when a check fails.
    SaveGameRecord read;
    RecordReader reader(memory.get());
    DescribeSaveGame(reader, read);
    if (std::string problem = Implausible(read); !problem.empty()) return problem;
    save = std::move(read);
    return {};
}

std::string Read(const std::string& path, SaveGameRecord& save) {
    FileHandle file(path, "rb");
    if (!file) return "the file cannot be opened";
    // One byte more than a save game tells a long file from a good one.
    std::vector<std::uint8_t> bytes(fileSize + 1);
    // The vector shrinks to the count fread returned, so a short file reaches Decode with its true
    // length.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    if (std::ferror(file.get())) return "the file cannot be read";
    return Decode(bytes, save);
}

std::string Write(const std::string& path, const SaveGameRecord& save) {
    std::vector<std::uint8_t> bytes;
    if (std::string problem = Encode(save, bytes); !problem.empty()) return problem;
    // What the reader would refuse never replaces a good save.
    SaveGameRecord check;
    if (std::string problem = Decode(bytes, check); !problem.empty()) return problem;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    // create_directories is true only when it made a folder; then the folder above it is synced.
    // An error here is not reported; the file creation below then fails or not.
    if (std::filesystem::create_directories(folder, ignored)) SyncFolder(folder.parent_path().string());
    ReplacingFile file(path);
    if (!file) return "the file '" + file.NewPath() + "' cannot be created";
    // A short write skips Commit, so the new file never takes the old one's place.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || !file.Commit()) {
        return "the file cannot be written";
    }
    return {};
}

}  // namespace savefile
}  // namespace pelra
