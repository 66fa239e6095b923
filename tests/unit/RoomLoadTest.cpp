#include <gtest/gtest.h>

#include "JsonRecord.h"
#include "RoomTestSupport.h"
#include "world/EntityFactory.h"

namespace pelra {
namespace {

using roomtool::RoomData;

// A room with one entity of every class, two lights and a quad.
void FillRoom(RoomData& data, bool withQuads) {
    data.header.name = "Test room";
    data.header.skyTexture = "";
    data.header.fogMode = 1;
    data.header.description = "path\\to";
    data.Cell(10, 20).fieldTypus = 1;
    data.Cell(10, 20).height = 0.5f;
    for (int k = 0; k < 2; ++k) {
        Light& light = data.lights.emplace_back();
        light.lightTypus = 0;
        light.name = "lamp" + std::to_string(k);
    }
    for (const EntityClass& entityClass : EntityClasses()) {
        Entity& entity = *data.entities.emplace_back(entityClass.create());
        entity.name = std::string("E_") + entityClass.keyword;
        entity.position = {1.0f, 2.0f, static_cast<float>(entityClass.typus)};
    }
    data.hasQuads = withQuads;
    if (withQuads) {
        WorldQuad& quad = *data.quads.emplace_back(std::make_unique<WorldQuad>());
        quad.quadTypus = 0;
        quad.lightmapWidth = 2;
        quad.lightmapHeight = 1;
        quad.lightmap = {1, 2, 3, 4, 5, 6};
    }
}

// The fields of an entity as JSON, to compare two entities whole.
nlohmann::ordered_json Fields(Entity& entity) {
    nlohmann::ordered_json json;
    roomtool::JsonWriter writer(json);
    entity.DescribeHeader(writer);
    entity.DescribeRecord(writer);
    json["typus"] = entity.typus;
    return json;
}

class RoomLoadTest : public test::RoomFixture {};

TEST_F(RoomLoadTest, LoadsEveryClassTheToolWrote) {
    RoomData data;
    FillRoom(data, true);
    WriteRoom("all", data);
    TheRoom().LoadRoom("all");
    ASSERT_EQ(engine.state, 0) << dialogs.shown.back();
    EXPECT_EQ(TheRoom().header.name, "Test room");
    EXPECT_EQ(TheRoom().header.description, "path/to");
    EXPECT_EQ(TheRoom().fields[10 * 60 + 20].fieldTypus, 1);
    EXPECT_EQ(TheRoom().fields[10 * 60 + 20].height, 0.5f);
    EXPECT_EQ(TheRoom().lastLight, 1);
    EXPECT_EQ(TheRoom().lights[1].name, "lamp1");
    ASSERT_EQ(TheRoom().lastEntity, static_cast<int>(data.entities.size()) - 1);
    for (std::size_t k = 0; k < data.entities.size(); ++k) {
        EXPECT_EQ(Fields(TheRoom().Slot(static_cast<int>(k))), Fields(*data.entities[k])) << data.entities[k]->name;
    }
    EXPECT_EQ(TheRoom().lastQuad, 0);
    EXPECT_EQ(TheRoom().quads[0].lightmap, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(engine.game->currentRoomFile, "all");
    const std::string log = Log();
    for (const char* line : {"Loading room './data/world/room/all.rer'", "Loading tile models...", "Room loaded!"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
}

TEST_F(RoomLoadTest, FileEndingAfterTheEntitiesHasNoQuads) {
    RoomData data;
    FillRoom(data, false);
    WriteRoom("noquads", data);
    TheRoom().LoadRoom("noquads");
    EXPECT_EQ(engine.state, 0);
    EXPECT_EQ(TheRoom().lastQuad, -1);
}

TEST_F(RoomLoadTest, LoadingTwiceGivesTheSameRoom) {
    RoomData data;
    FillRoom(data, true);
    WriteRoom("twice", data);
    TheRoom().LoadRoom("twice");
    const int entities = TheRoom().lastEntity;
    TheRoom().LoadRoom("twice");
    EXPECT_EQ(TheRoom().lastEntity, entities);
    EXPECT_EQ(TheRoom().lastLight, 1);
    EXPECT_FALSE(TheRoom().Slot(entities + 1).IsAlive());
}

TEST_F(RoomLoadTest, MissingRoomKeepsThePreviousOne) {
    RoomData data;
    FillRoom(data, false);
    WriteRoom("first", data);
    TheRoom().LoadRoom("first");
    TheRoom().LoadRoom("nowhere");
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_ENGINE: File './data/world/room/nowhere.rer' not found!");
    EXPECT_EQ(TheRoom().header.name, "Test room");
    EXPECT_EQ(engine.game->currentRoomFile, "nowhere");
}

// Damaged rooms must stop with a report, never read or write out of bounds.
class DamagedRoomTest : public test::RoomFixture {
protected:
    void LoadBytes(const std::string& bytes) {
        engine.state = 0;
        WriteRoomBytes("damaged", bytes);
        TheRoom().LoadRoom("damaged");
    }
    std::string GoodBytes() {
        RoomData data;
        FillRoom(data, true);
        WriteRoom("good", data);
        return RoomBytes("good");
    }
};

TEST_F(DamagedRoomTest, TruncatedAnywhereIsReported) {
    const std::string bytes = GoodBytes();
    // Every cut inside the header, the cells, the lights and the entities.
    for (std::size_t length = 0; length + 1 < bytes.size(); length += 97) {
        LoadBytes(bytes.substr(0, length));
        ASSERT_EQ(engine.state, 2) << "cut at " << length;
        EXPECT_NE(dialogs.shown.back().find("is truncated!"), std::string::npos) << "cut at " << length;
    }
}

TEST_F(DamagedRoomTest, CountsBeyondTheTablesAreReported) {
    const std::string good = GoodBytes();
    const std::size_t lightCountAt = 96 + 33 + 256 + 8 + 4 + 6 + 36 + 2 + 12 + 12 + 256 + 2 + 2 + 8 + 2 + 4 + 12 + 4 + 8 +
                                     32 * 256 + 3600 * 12;
    struct Case {
        std::int16_t count;
        const char* message;
    };
    for (const Case& c : {Case{65, "a light count of (65), outside 0 to 64!"},
                          Case{-1, "a light count of (-1), outside 0 to 64!"},
                          Case{32767, "a light count of (32767), outside 0 to 64!"}}) {
        std::string bytes = good;
        bytes[lightCountAt] = static_cast<char>(c.count & 0xFF);
        bytes[lightCountAt + 1] = static_cast<char>((c.count >> 8) & 0xFF);
        LoadBytes(bytes);
        EXPECT_EQ(engine.state, 2);
        EXPECT_NE(dialogs.shown.back().find(c.message), std::string::npos) << dialogs.shown.back();
    }
}

TEST_F(DamagedRoomTest, TooManyEntitiesAndAnUnknownClassStopReading) {
    RoomData data;
    FillRoom(data, false);
    while (data.entities.size() <= Room::entityCount) data.entities.push_back(CreateEntity(2007));
    WriteRoom("crowded", data);
    TheRoom().LoadRoom("crowded");
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_NE(dialogs.shown.back().find("an entity count of (129), outside 0 to 128!"), std::string::npos) << dialogs.shown.back();

    RoomData odd;
    odd.entities.push_back(CreateEntity(2007));
    odd.entities.push_back(CreateEntity(2007));
    odd.entities.back()->typus = 2010;
    WriteRoom("odd", odd);
    engine.state = 0;
    TheRoom().LoadRoom("odd");
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_ROOM: Undefined entity typus (2010) !");
    EXPECT_EQ(TheRoom().lastEntity, 0);
}

}  // namespace
}  // namespace pelra
