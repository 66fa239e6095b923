#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pelra {

class RecordVisitor;
struct RoomHeader;

// Ground cells a side of the grid a room file holds, x-major.
inline constexpr int roomGridSide = 60;
// Largest lightmap a room file may hold, in pixels a side.
inline constexpr int roomLightmapSideLimit = 1024;

// Where a room file's content goes while it is read. The records' layouts
// live in the classes that hold them; the target hands each record to its
// owner. Each New... is asked for only below its capacity: the count is
// checked first.
class RoomFileTarget {
public:
    virtual ~RoomFileTarget() = default;
    virtual RoomHeader& Header() = 0;
    virtual void DescribeCell(int x, int z, RecordVisitor& record) = 0;
    virtual void DescribeNewLight(int index, RecordVisitor& record) = 0;
    // Reads the entity's header and record; false when no class has that
    // typus (the target reports it).
    virtual bool LoadNewEntity(int index, std::int16_t typus, std::FILE* stream) = 0;
    // The head of a new quad's record, up to its lightmap size; false when
    // that size is beyond roomLightmapSideLimit.
    virtual bool DescribeNewQuadHead(int index, RecordVisitor& record) = 0;
    virtual void DescribeQuadBody(int index, RecordVisitor& record) = 0;
    // A quad counts as in use only once its whole record was read.
    virtual void FreeQuad(int index) = 0;
    virtual int LightCapacity() const = 0;
    virtual int EntityCapacity() const = 0;
    virtual int QuadCapacity() const = 0;
};

// Why reading a room file stopped early.
enum class RoomFileProblem { None, Truncated, TooManyLights, TooManyEntities, TooManyQuads, UnknownTypus, BadLightmap };

struct RoomFileResult {
    RoomFileProblem problem = RoomFileProblem::None;
    int count = 0;  // the offending count, typus or record index
    int limit = 0;  // the capacity a count went beyond
    bool hasQuads = false;  // the file went on after the entity records

    bool Ok() const { return problem == RoomFileProblem::None; }
    // A sentence for the log, ending in "!".
    std::string Describe(const std::string& path) const;
};

// Reads a room file in file order into the target, stopping at the first
// problem so that nothing is read out of step or stored out of bounds.
RoomFileResult ReadRoomFile(std::FILE* stream, RoomFileTarget& target);

}  // namespace pelra
