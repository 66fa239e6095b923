#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "world/Entity.h"
#include "world/FieldCell.h"
#include "world/Light.h"
#include "world/RoomFile.h"
#include "world/RoomHeader.h"
#include "world/WorldQuad.h"

namespace pelra::roomtool {

// A whole room file in memory, without the engine's capacity limits, so that
// the tool can read, show and check rooms that the game would refuse.
class RoomData : public RoomFileTarget {
public:
    RoomData();

    // Reads a room file; the result says where and why reading stopped.
    RoomFileResult Read(std::FILE* stream);
    // Writes the room file; the names of texts too long for their fields are
    // returned (nothing usable was written when there are any).
    std::vector<std::string> Write(std::FILE* stream);

    FieldCell& Cell(int x, int z) { return cells[static_cast<std::size_t>(x * FieldCell::gridSize + z)]; }

    RoomHeader header;
    std::vector<FieldCell> cells;
    std::vector<Light> lights;
    std::vector<std::unique_ptr<Entity>> entities;
    std::vector<std::unique_ptr<WorldQuad>> quads;
    bool hasQuads = false;  // the quad section is present (even with no quad)

private:
    static constexpr int readCapacity = 32767;

    RoomHeader& Header() override { return header; }
    void DescribeCell(int x, int z, RecordVisitor& record) override { Cell(x, z).DescribeRecord(record); }
    void DescribeNewLight(int index, RecordVisitor& record) override;
    bool LoadNewEntity(int index, std::int16_t typus, std::FILE* stream) override;
    bool DescribeNewQuadHead(int index, RecordVisitor& record) override;
    void DescribeQuadBody(int index, RecordVisitor& record) override;
    void FreeQuad(int index) override;
    int LightCapacity() const override { return readCapacity; }
    int EntityCapacity() const override { return readCapacity; }
    int QuadCapacity() const override { return readCapacity; }
};

}  // namespace pelra::roomtool
