#pragma once

// Changes to a room of a test's own game folder, made through the room tool's
// reader and writer.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "GameRun.h"
#include "RoomData.h"
#include "engine/FileIO.h"
#include "world/EntityFactory.h"
#include "world/ItemEntity.h"

namespace pelra::test {

// Reads the room, hands it to change and writes it back.
inline void EditRoom(const GameFolder& game, const std::string& room,
                     const std::function<void(roomtool::RoomData&)>& change) {
    const std::string path = (game.path / "data/world/room" / (room + ".rer")).string();
    roomtool::RoomData data;
    {
        FileHandle in(path, "rb");
        ASSERT_TRUE(data.Read(in.get()).Ok()) << path;
    }
    change(data);
    FileHandle out(path, "wb");
    ASSERT_TRUE(data.Write(out.get()).empty()) << path;
}

// A handgun item lying at position, taken once unless variable is 0.
inline std::unique_ptr<Entity> Handgun(Vec3 position, std::int16_t variable = 0) {
    auto entity = CreateEntity(TYPUS_ITEM);
    auto& handgun = static_cast<ItemEntity&>(*entity);
    handgun.name = "test handgun";
    handgun.position = position;
    handgun.itemType = 2;
    handgun.amount = 1;
    handgun.variable = variable;
    handgun.value = variable != 0 ? 1 : 0;
    return entity;
}

}  // namespace pelra::test
