#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "RoomData.h"
#include "actors/Unit.h"
#include "engine/FileIO.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "graphics/ModelEngine.h"
#include "interface/Console.h"
#include "interface/Layer2D.h"
#include "world/FieldCell.h"
#include "world/Room.h"

namespace pelra::test {

// A game engine without a window, working in a temporary game folder with a
// room folder, and the log lines it wrote.
class RoomFixture : public GameFixture {
protected:
    RoomFixture() {
        std::filesystem::create_directories(folder.path / "data/world/room");
        engine.renderer->layer2D->console->Create();
        // The effects' textures are found by name; here they hold no image.
        TextureManager& textures = *engine.renderer->textures;
        for (const char* name : {"effect/explosion", "effect/fire/fire", "effect/water/splat", "effect/water/rain",
                                 "effect/blood/blood", "effect/blood/bloodspat", "effect/gunfire/gunfire",
                                 "effect/gunfire/gunfirefront"}) {
            textures.entries[static_cast<std::size_t>(++textures.lastIndex)].name = name;
        }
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

// Notes its name each time it is activated.
class NamedListener : public Entity {
public:
    explicit NamedListener(std::vector<std::string>& fired) : fired(fired) { typus = 1; }
    void Trigger(std::int16_t action, Entity*) override {
        if (action == ACTION_ACTIVATE) fired.push_back(name);
    }
    std::vector<std::string>& fired;
};

// A room in play on walkable floor: listeners of the given names in the first
// slots, and a hero without a model at the origin facing -z.
class PlayFixture : public RoomFixture {
protected:
    explicit PlayFixture(std::initializer_list<const char*> listeners) {
        for (FieldCell& cell : TheRoom().fields) cell.fieldTypus = 1;
        TheGame().SetGameState(STATE_PLAY);
        for (const char* listenerName : listeners) {
            auto listener = std::make_unique<NamedListener>(fired);
            listener->name = listenerName;
            TheRoom().ReplaceSlot(TheRoom().lastEntity + 1, std::move(listener));
            TheRoom().RecountEntities();
        }
        hero = static_cast<Unit*>(TheRoom().SpawnEntity(TYPUS_HERO, {}, {}, 1.0f));
        hero->modelName = "";
        TheRoom().hero = TheRoom().RefTo(hero);
    }

    std::vector<std::string> fired;  // names of the listeners fired, in order
    Unit* hero = nullptr;
};

}  // namespace pelra::test
