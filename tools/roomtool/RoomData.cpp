/*
 * Holds a whole room in vectors sized by the file rather than by the engine, filled through the
 * RoomFileTarget callbacks that ReadRoomFile calls. Write puts the sections back in this order:
 * header, tile models, cells, lights, entities and, when present, quads.
 */
#include "RoomData.h"

#include "engine/FileIO.h"
#include "engine/Record.h"
#include "world/EntityFactory.h"

namespace pelra::roomtool {

RoomData::RoomData() : cells(FieldCell::gridSize * FieldCell::gridSize) {}

// Reading starts from an empty room, so each new record is the last one.
void RoomData::DescribeNewLight(int /*index*/, RecordVisitor& record) { lights.emplace_back().DescribeRecord(record); }

// An unknown typus creates nothing and returns false before anything more is read from the stream.
bool RoomData::LoadNewEntity(int /*index*/, std::int16_t typus, std::FILE* stream) {
    std::unique_ptr<Entity> entity = CreateEntity(typus);
    if (!entity) return false;
    entity->LoadHeader(stream);
    entity->Load(stream);
    entities.push_back(std::move(entity));
    return true;
}

// The quad is stored even when its lightmap size is invalid, so DescribeQuadBody and FreeQuad can
// act on quads.back().
bool RoomData::DescribeNewQuadHead(int /*index*/, RecordVisitor& record) {
    WorldQuad& quad = *quads.emplace_back(std::make_unique<WorldQuad>());
    quad.DescribeHead(record);
    return quad.LightmapSizeValid();
}

void RoomData::DescribeQuadBody(int /*index*/, RecordVisitor& record) { quads.back()->DescribeBody(record); }

void RoomData::FreeQuad(int /*index*/) { quads.back()->MarkFree(); }

RoomFileResult RoomData::Read(std::FILE* stream) {
    const RoomFileResult result = ReadRoomFile(stream, *this);
    hasQuads = result.hasQuads;
    return result;
}

std::vector<std::string> RoomData::Write(std::FILE* stream) {
    FileIO io;
    RecordWriter writer(stream);
    header.Describe(writer);
    for (std::string& model : header.tileModels) writer.LongText("tileModels", model);
    for (FieldCell& cell : cells) cell.DescribeRecord(writer);
    io.WriteInt16(stream, static_cast<std::int16_t>(lights.size()));
    for (Light& light : lights) light.DescribeRecord(writer);
    io.WriteInt16(stream, static_cast<std::int16_t>(entities.size()));
    for (auto& entity : entities) {
        io.WriteInt16(stream, entity->typus);
        entity->DescribeHeader(writer);
        entity->DescribeRecord(writer);
    }
    // The quad count is written only when the read file had a quad section, so a room without one
    // stays without one.
    if (hasQuads) {
        io.WriteInt16(stream, static_cast<std::int16_t>(quads.size()));
        for (auto& quad : quads) {
            quad->DescribeHead(writer);
            quad->DescribeBody(writer);
        }
    }
    return writer.tooLong;
}

}  // namespace pelra::roomtool
