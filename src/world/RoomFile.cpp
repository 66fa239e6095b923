/*
 * Reads a room file section by section into a RoomFileTarget: the header and grid cells, then
 * counted sections of lights, entities and quads. Each count is checked against the target's
 * capacity before any record is asked for. After each record the stream's end-of-file and error
 * flags are checked, so a cut-off record stops reading with Truncated. The quad section is read
 * only when bytes remain after the entities, and a quad that fails partway is freed so that only
 * fully read quads count as in use. The result carries the problem and the offending count, typus
 * or index, which Describe turns into a log sentence.
 */
#include "world/RoomFile.h"

#include "engine/FileIO.h"
#include "engine/Record.h"
#include "world/RoomHeader.h"

namespace pelra {

namespace {

// A short read sets the end-of-file flag: the record was cut off.
bool CutOff(std::FILE* stream) { return std::feof(stream) != 0 || std::ferror(stream) != 0; }

// Peeks one byte and pushes it back, so the next read still sees it; EOF here means the file ends
// cleanly after the entity records.
bool AtEnd(std::FILE* stream) {
    const int next = std::fgetc(stream);
    if (next == EOF) return true;
    std::ungetc(next, stream);
    return false;
}

// count and limit default to zero for problems that carry no number, such as Truncated.
RoomFileResult Stop(RoomFileProblem problem, int count = 0, int limit = 0) {
    RoomFileResult result;
    result.problem = problem;
    result.count = count;
    result.limit = limit;
    return result;
}

// Cells go x outer, z inner, roomGridSide squared (3600) records; the end-of-file flag stays set
// once hit, so one check after the loop catches a cut anywhere in the header or the cells.
RoomFileResult ReadHeaderAndCells(std::FILE* stream, RoomFileTarget& target, RecordReader& reader) {
    RoomHeader& header = target.Header();
    header.Describe(reader);
    // The tile model names follow the header fields, one per tileModels entry.
    for (std::string& model : header.tileModels) reader.LongText("tileModel", model);
    for (int x = 0; x < roomGridSide; ++x) {
        for (int z = 0; z < roomGridSide; ++z) target.DescribeCell(x, z, reader);
    }
    return CutOff(stream) ? Stop(RoomFileProblem::Truncated) : RoomFileResult{};
}

RoomFileResult ReadLights(std::FILE* stream, RoomFileTarget& target, RecordReader& reader) {
    const int count = FileIO().ReadInt16(stream);
    if (CutOff(stream)) return Stop(RoomFileProblem::Truncated);
    // A corrupt int16 can read as negative, so both ends are checked; e.g. a count of 70 against a
    // capacity of 64 stops with TooManyLights, count 70 and limit 64.
    if (count < 0 || count > target.LightCapacity()) return Stop(RoomFileProblem::TooManyLights, count, target.LightCapacity());
    for (int k = 0; k < count; ++k) {
        target.DescribeNewLight(k, reader);
        if (CutOff(stream)) return Stop(RoomFileProblem::Truncated);
    }
    return {};
}

RoomFileResult ReadEntities(std::FILE* stream, RoomFileTarget& target) {
    FileIO io;
    const int count = io.ReadInt16(stream);
    if (CutOff(stream)) return Stop(RoomFileProblem::Truncated);
    if (count < 0 || count > target.EntityCapacity()) return Stop(RoomFileProblem::TooManyEntities, count, target.EntityCapacity());
    for (int k = 0; k < count; ++k) {
        const std::int16_t typus = io.ReadInt16(stream);
        if (CutOff(stream)) return Stop(RoomFileProblem::Truncated);
        // Records carry no length, so nothing after an unknown class can be read.
        if (!target.LoadNewEntity(k, typus, stream)) return Stop(RoomFileProblem::UnknownTypus, typus);
        if (CutOff(stream)) return Stop(RoomFileProblem::Truncated);
    }
    return {};
}

// Frees quad index and hands back result unchanged, so each failure path in ReadQuads frees and
// reports in one return.
RoomFileResult FreeQuad(RoomFileTarget& target, int index, RoomFileResult result) {
    target.FreeQuad(index);
    return result;
}

RoomFileResult ReadQuads(std::FILE* stream, RoomFileTarget& target, RecordReader& reader) {
    const int count = FileIO().ReadInt16(stream);
    if (CutOff(stream)) return Stop(RoomFileProblem::Truncated);
    if (count < 0 || count > target.QuadCapacity()) return Stop(RoomFileProblem::TooManyQuads, count, target.QuadCapacity());
    for (int k = 0; k < count; ++k) {
        // The head is read first so that an oversized lightmap size is rejected before the body's
        // pixels are read into the quad.
        const bool lightmapValid = target.DescribeNewQuadHead(k, reader);
        if (CutOff(stream)) return FreeQuad(target, k, Stop(RoomFileProblem::Truncated));
        // BadLightmap stores the quad index k in count for the log.
        if (!lightmapValid) return FreeQuad(target, k, Stop(RoomFileProblem::BadLightmap, k));
        target.DescribeQuadBody(k, reader);
        if (CutOff(stream)) return FreeQuad(target, k, Stop(RoomFileProblem::Truncated));
    }
    return {};
}

// For example ("a light", 70, 64) yields " a light count of (70), outside 0 to 64!", which
// Describe appends after "holds".
std::string OutOfRange(const char* what, int count, int limit) {
    return std::string(" ") + what + " count of (" + std::to_string(count) + "), outside 0 to " +
           std::to_string(limit) + "!";
}

}  // namespace

std::string RoomFileResult::Describe(const std::string& path) const {
    const std::string file = "Room file '" + path + "'";
    switch (problem) {
        case RoomFileProblem::None: return file + " loaded!";
        case RoomFileProblem::Truncated: return file + " is truncated!";
        case RoomFileProblem::TooManyLights: return file + " holds" + OutOfRange("a light", count, limit);
        case RoomFileProblem::TooManyEntities: return file + " holds" + OutOfRange("an entity", count, limit);
        case RoomFileProblem::TooManyQuads: return file + " holds" + OutOfRange("a quad", count, limit);
        case RoomFileProblem::UnknownTypus:
            return file + " holds an entity of unknown typus (" + std::to_string(count) + "), reading stopped!";
        case RoomFileProblem::BadLightmap:
            return file + " holds a lightmap larger than " + std::to_string(roomLightmapSideLimit) +
                   " pixels a side in quad (" + std::to_string(count) + ") !";
    }
    // Reached only for a problem value none of the cases above names.
    return file + " is damaged!";
}

RoomFileResult ReadRoomFile(std::FILE* stream, RoomFileTarget& target) {
    RecordReader reader(stream);
    RoomFileResult result = ReadHeaderAndCells(stream, target, reader);
    if (result.Ok()) result = ReadLights(stream, target, reader);
    if (result.Ok()) result = ReadEntities(stream, target);
    if (!result.Ok() || AtEnd(stream)) return result;
    result = ReadQuads(stream, target, reader);
    // Set whenever the quad section was started, even if it then failed; it stays false when the
    // file ends right after the entities or an earlier section failed.
    result.hasQuads = true;
    return result;
}

}  // namespace pelra
