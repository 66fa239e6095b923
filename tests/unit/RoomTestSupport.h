#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameTestSupport.h"
#include "RoomData.h"
#include "engine/FileIO.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "graphics/ModelEngine.h"
#include "interface/Console.h"
#include "interface/Layer2D.h"
#include "world/Room.h"

namespace pelra::test {

// A game engine without a window, working in a temporary game folder with a
// room folder, and the log lines it wrote.
class RoomFixture : public GameFixture {
protected:
    RoomFixture() {
        std::filesystem::create_directories(folder.path / "data/world/room");
        engine.renderer->engine = &engine;
        engine.renderer->ConnectParts();
        engine.modelEngine->engine = &engine;
        Console& console = *engine.renderer->layer2D->console;
        console.engine = &engine;
        console.renderer = engine.renderer.get();
        console.Create();
    }

    Room& TheRoom() { return *engine.room; }

    // Writes a room built in memory as data/world/room/NAME.rer.
    void WriteRoom(const std::string& name, roomtool::RoomData& data) {
        FileHandle out((folder.path / "data/world/room" / (name + ".rer")).string(), "wb");
        ASSERT_TRUE(data.Write(out.get()).empty());
    }
    std::string RoomBytes(const std::string& name) const { return folder.Read("data/world/room/" + name + ".rer"); }
    void WriteRoomBytes(const std::string& name, const std::string& bytes) const {
        folder.Write("data/world/room/" + name + ".rer", bytes);
    }
    std::string Log() const { return folder.Read("console.txt"); }

    TempFolder folder;
};

}  // namespace pelra::test
