#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pelra {

class Entity;
class FieldCell;
class Light;
class WorldQuad;
struct RoomHeader;

// Where a room file's content goes while it is read.
class RoomFileTarget {
public:
    virtual ~RoomFileTarget() = default;
    virtual RoomHeader& Header() = 0;
    virtual FieldCell& Cell(int x, int z) = 0;
    // Null when the target holds no more of them; the count is checked first.
    virtual Light* NewLight(int index) = 0;
    // Null when no class has that typus (the target reports it).
    virtual Entity* NewEntity(int index, std::int16_t typus) = 0;
    virtual WorldQuad* NewQuad(int index) = 0;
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
