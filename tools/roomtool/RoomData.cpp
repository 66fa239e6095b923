#include "RoomData.h"

#include "engine/FileIO.h"
#include "engine/Record.h"
#include "world/EntityFactory.h"

namespace pelra::roomtool {

RoomData::RoomData() : cells(FieldCell::gridSize * FieldCell::gridSize) {}

Light* RoomData::NewLight(int /*index*/) { return &lights.emplace_back(); }

Entity* RoomData::NewEntity(int /*index*/, std::int16_t typus) {
    std::unique_ptr<Entity> entity = CreateEntity(typus);
    if (!entity) return nullptr;
    return entities.emplace_back(std::move(entity)).get();
}

WorldQuad* RoomData::NewQuad(int /*index*/) { return quads.emplace_back(std::make_unique<WorldQuad>()).get(); }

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
