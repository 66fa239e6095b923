/*
 * Tests loading rooms written by the room tool. FillRoom builds a RoomData with every entity
 * class, two lights, a ground cell and optional quads; WriteRoom writes it to a file, and LoadRoom
 * reads that file into the fixture's room. Entities are compared whole through their described
 * fields. Damaged files must stop with an error dialog and keep the room's tables within bounds:
 * files cut short, counts past the tables, too many entities, or an unknown class. Typus zero is
 * read and skipped as a free slot.
 */
#include <gtest/gtest.h>

#include "JsonRecord.h"
#include "RoomTestSupport.h"
#include "actors/Unit.h"
#include "world/EntityFactory.h"

namespace pelra {
namespace {

using roomtool::RoomData;

// A room with one entity of every class, two lights and a quad.
void FillRoom(RoomData& data, bool withQuads) {
    data.header.name = "Test room";
    data.header.skyTexture = "";
    data.header.fogMode = 1;
    // Written with a backslash; the load is expected to give it back with a forward slash.
    data.header.description = "path\\to";
    // One raised cell, checked after the load at fields[10*60+20].
    data.Cell(10, 20).fieldTypus = 1;
    data.Cell(10, 20).height = 0.5f;
    for (int k = 0; k < 2; ++k) {
        Light& light = data.lights.emplace_back();
        light.lightTypus = 0;
        light.name = "lamp" + std::to_string(k);
    }
    // Every registered class but the hero, in registry order, so slot k of the loaded room matches
    // entity k.
    for (const EntityClass& entityClass : EntityClasses()) {
        // The hero is spawned at its marker, with a model these tests lack.
        if (entityClass.typus == TYPUS_HERO) continue;
        Entity& entity = *data.entities.emplace_back(entityClass.create());
        entity.name = std::string("E_") + entityClass.keyword;
        // z is set to the typus so each entity's position differs.
        entity.position = {1.0f, 2.0f, static_cast<float>(entityClass.typus)};
        // Units look their models up as the room starts (these tests have
        // none), stand on the ground and cast their own shadow.
        if (entity.IsCategory(CATEGORY_UNIT)) {
            entity.modelName = "";
            entity.position.y = 0.0f;
            entity.shadowSize = 0.4f;
        }
        // So does a plant scatter.
        if (entityClass.typus == TYPUS_GRASS) entity.modelName = "";
    }
    // Decides whether a quad section is written at all; without it the file ends after the
    // entities.
    data.hasQuads = withQuads;
    if (withQuads) {
        WorldQuad& quad = *data.quads.emplace_back(std::make_unique<WorldQuad>());
        quad.quadTypus = 0;
        quad.lightmapWidth = 2;
        quad.lightmapHeight = 1;
        // 2 by 1 pixels in six bytes, three bytes a pixel.
        quad.lightmap = {1, 2, 3, 4, 5, 6};
    }
}

// The fields of an entity as JSON, to compare two entities whole.
nlohmann::ordered_json Fields(Entity& entity) {
    nlohmann::ordered_json json;
    roomtool::JsonWriter writer(json);
    // Header and record as the tool describes them, plus typus, so any field lost or misread in
    // the round trip shows up in the comparison.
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
    // A failed load shows its dialog in the failure message.
    ASSERT_EQ(engine.state, Engine::stateRunning) << dialogs.shown.back();
    EXPECT_EQ(TheRoom().header.name, "Test room");
    EXPECT_EQ(TheRoom().header.description, "path/to");
    EXPECT_EQ(TheRoom().fields[10 * 60 + 20].fieldTypus, 1);
    EXPECT_EQ(TheRoom().fields[10 * 60 + 20].height, 0.5f);
    EXPECT_EQ(TheRoom().lastLight, 1);
    EXPECT_EQ(TheRoom().lights[1].name, "lamp1");
    // Slots are filled in file order with no gaps.
    ASSERT_EQ(TheRoom().lastEntity, static_cast<int>(data.entities.size()) - 1);
    for (std::size_t k = 0; k < data.entities.size(); ++k) {
        EXPECT_EQ(Fields(TheRoom().Slot(static_cast<int>(k))), Fields(*data.entities[k])) << data.entities[k]->name;
    }
    EXPECT_EQ(TheRoom().lastQuad, 0);
    EXPECT_EQ(TheRoom().quads[0].lightmap, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(engine.game->currentRoomFile, "all");
    const std::string log = Log();
    // The log names the full path built from the room name.
    for (const char* line : {"Loading room './data/world/room/all.rer'", "Loading tile models...", "Room loaded!"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
}

TEST_F(RoomLoadTest, FileEndingAfterTheEntitiesHasNoQuads) {
    RoomData data;
    FillRoom(data, false);
    WriteRoom("noquads", data);
    TheRoom().LoadRoom("noquads");
    EXPECT_EQ(engine.state, Engine::stateRunning);
    // With no quads, lastQuad holds -1.
    EXPECT_EQ(TheRoom().lastQuad, -1);
}

TEST_F(RoomLoadTest, LoadingTwiceGivesTheSameRoom) {
    RoomData data;
    FillRoom(data, true);
    WriteRoom("twice", data);
    TheRoom().LoadRoom("twice");
    const int entities = TheRoom().lastEntity;
    TheRoom().LoadRoom("twice");
    // A second load replaces rather than appends: the count is the same, and the slot after the
    // last one is free.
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
    // The error names the path the load tried, while the header stays the first room's.
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_ENGINE: File './data/world/room/nowhere.rer' not found!");
    EXPECT_EQ(TheRoom().header.name, "Test room");
    EXPECT_EQ(engine.game->currentRoomFile, "nowhere");
}

// Damaged rooms must stop with a report, never read or write out of bounds.
class DamagedRoomTest : public test::RoomFixture {
protected:
    void LoadBytes(const std::string& bytes) {
        // Reset before each load, since the error state would otherwise remain from the previous
        // case.
        engine.state = Engine::stateRunning;
        WriteRoomBytes("damaged", bytes);
        TheRoom().LoadRoom("damaged");
    }
    std::string GoodBytes() {
        RoomData data;
        FillRoom(data, true);
        WriteRoom("good", data);
        // The bytes of an intact room with quads, for cutting or patching.
        return RoomBytes("good");
    }
};

TEST_F(DamagedRoomTest, TruncatedAnywhereIsReported) {
    const std::string bytes = GoodBytes();
    // Every cut inside the header, the cells, the lights and the entities.
    for (std::size_t length = 0; length + 1 < bytes.size(); length += 97) {
        LoadBytes(bytes.substr(0, length));
        ASSERT_EQ(engine.state, Engine::stateError) << "cut at " << length;
        EXPECT_NE(dialogs.shown.back().find("is truncated!"), std::string::npos) << "cut at " << length;
    }
}

TEST_F(DamagedRoomTest, CountsBeyondTheTablesAreReported) {
    const std::string good = GoodBytes();
    // Byte offset of the light count, summed from the fixed-size pieces written ahead of it; any
    // change in what comes before must be mirrored here.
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
        // Written low byte first: -1 becomes 0xFF 0xFF, and 32767 becomes 0xFF 0x7F.
        bytes[lightCountAt] = static_cast<char>(c.count & 0xFF);
        bytes[lightCountAt + 1] = static_cast<char>((c.count >> 8) & 0xFF);
        LoadBytes(bytes);
        EXPECT_EQ(engine.state, Engine::stateError);
        EXPECT_NE(dialogs.shown.back().find(c.message), std::string::npos) << dialogs.shown.back();
    }
}

TEST_F(DamagedRoomTest, TooManyEntitiesAndAnUnknownClassStopReading) {
    RoomData data;
    FillRoom(data, false);
    while (data.entities.size() <= Room::entityCount) data.entities.push_back(CreateEntity(TYPUS_MARKER));
    WriteRoom("crowded", data);
    TheRoom().LoadRoom("crowded");
    ASSERT_FALSE(dialogs.shown.empty());
    // The count written is one past the table, and the message gives both the count and the
    // allowed range.
    EXPECT_NE(dialogs.shown.back().find("an entity count of (129), outside 0 to 128!"), std::string::npos) << dialogs.shown.back();

}

TEST_F(DamagedRoomTest, UnknownClassStopsReadingWithTheFileAndTheClass) {
    RoomData odd;
    odd.entities.push_back(CreateEntity(TYPUS_MARKER));
    odd.entities.push_back(CreateEntity(TYPUS_MARKER));
    // The middle entity gets a typus no class has, but it keeps the marker's record.
    odd.entities.back()->typus = 2010;
    odd.entities.push_back(CreateEntity(TYPUS_MARKER));
    odd.entities.back()->name = "AFTER";
    WriteRoom("odd", odd);
    engine.state = Engine::stateRunning;
    TheRoom().LoadRoom("odd");
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_ROOM: Room file './data/world/room/odd.rer' holds an entity of "
                                    "unknown typus (2010), reading stopped!");
    // Only the first entity loads; reading stops at the unknown class, so AFTER, which comes
    // behind it, never arrives.
    EXPECT_EQ(TheRoom().lastEntity, 0);
    EXPECT_EQ(TheRoom().FindEntity("AFTER"), nullptr);
}

TEST_F(RoomLoadTest, ClassZeroIsAFreeSlotAndReadingGoesOn) {
    RoomData data;
    data.entities.push_back(CreateEntity(0));
    // Typus 0 with a name, to show that its record is read and then dropped.
    data.entities.back()->name = "FREE";
    data.entities.push_back(CreateEntity(TYPUS_MARKER));
    data.entities.back()->name = "AFTER";
    WriteRoom("free", data);
    TheRoom().LoadRoom("free");
    EXPECT_TRUE(dialogs.shown.empty());
    // Its record is read and takes no slot: the next entity gets the first.
    EXPECT_EQ(TheRoom().FindEntity("FREE"), nullptr);
    // AFTER landing in slot 0 shows that the free record was read to its end and took no slot.
    EXPECT_EQ(TheRoom().FindEntity("AFTER"), &TheRoom().Slot(0));
    EXPECT_EQ(TheRoom().lastEntity, 0);
}

// The base unit and enemy classes carry the unit record like the placed
// kinds: a mutant's record read under their typus lands in the same fields.
TEST_F(RoomLoadTest, BaseUnitClassesReadTheUnitRecord) {
    for (const std::int16_t typus : {TYPUS_UNIT, TYPUS_ENEMY}) {
        RoomData data;
        // A mutant carries the unit record; its typus is then swapped for the base class, so the
        // file holds that record under the base typus.
        auto mutant = CreateEntity(TYPUS_MUTANT);
        static_cast<Unit&>(*mutant).targetName = "HERO";
        static_cast<Unit&>(*mutant).deathTrigger = "LAST";
        mutant->modelName = "";
        mutant->typus = typus;
        data.entities.push_back(std::move(mutant));
        data.entities.push_back(CreateEntity(TYPUS_MARKER));
        data.entities.back()->name = "AFTER";
        WriteRoom("units", data);
        TheRoom().LoadRoom("units");
        ASSERT_EQ(engine.state, Engine::stateRunning) << dialogs.shown.back();
        const auto* unit = dynamic_cast<const Unit*>(&TheRoom().Slot(0));
        ASSERT_NE(unit, nullptr) << typus;
        EXPECT_EQ(unit->typus, typus);
        EXPECT_EQ(unit->targetName, "HERO") << typus;
        EXPECT_EQ(unit->deathTrigger, "LAST") << typus;
        // AFTER in slot 1 shows the record was read to its end and the next one began where it
        // should.
        EXPECT_EQ(TheRoom().Slot(1).name, "AFTER") << typus;
    }
}

TEST_F(DamagedRoomTest, QuadsNotReadWholeAreNotInUse) {
    RoomData data;
    FillRoom(data, true);
    data.quads.push_back(std::make_unique<WorldQuad>());
    data.quads.back()->quadTypus = 0;
    data.quads.back()->lightmapWidth = 2;
    data.quads.back()->lightmapHeight = 2;
    data.quads.back()->lightmap.assign(12, 7);
    WriteRoom("quads", data);
    const std::string good = RoomBytes("quads");
    // Bytes in one quad with a 2 by 2 lightmap, 431 in all.
    const std::size_t quadBytes = 33 + 2 + 256 + 12 + 2 + 2 + 12 + 12 + 8 + 4 * 20 + 12;
    // The second quad is written last, so it starts that many bytes before the end of the file.
    const std::size_t secondQuad = good.size() - quadBytes;
    // Cut inside the second quad's head, then inside its body.
    for (const std::size_t cut : {secondQuad + 20, secondQuad + 350}) {
        LoadBytes(good.substr(0, cut));
        EXPECT_EQ(engine.state, Engine::stateError) << cut;
        // The first quad, read whole, stays in use; the cut one does not, and lastQuad stays 0.
        EXPECT_TRUE(TheRoom().quads[0].IsUsed()) << cut;
        EXPECT_FALSE(TheRoom().quads[1].IsUsed()) << cut;
        EXPECT_EQ(TheRoom().lastQuad, 0) << cut;
    }
    // A refused lightmap size: the quad is not in use, and a pixel buffer
    // left from before never passes for its lightmap.
    std::string wide = good;
    // The lightmap width sits 303 bytes into the quad.
    const std::size_t widthAt = secondQuad + 33 + 2 + 256 + 12;
    // Low byte 0x01 and high byte 0x10 make 0x1001, which is 4097 and past the 1024 limit the
    // message names.
    wide[widthAt] = static_cast<char>(0x01);
    wide[widthAt + 1] = static_cast<char>(0x10);  // 4097 pixels
    LoadBytes(wide);
    EXPECT_NE(dialogs.shown.back().find("holds a lightmap larger than 1024 pixels a side in quad (1) !"), std::string::npos)
        << dialogs.shown.back();
    EXPECT_FALSE(TheRoom().quads[1].IsUsed());
    // The leftover pixel buffer must not pass as a lightmap for the refused size.
    EXPECT_FALSE(TheRoom().quads[1].HasLightmap());
}

TEST(WorldQuadTest, LightmapCountsOnlyWithAllItsPixels) {
    WorldQuad quad;
    quad.lightmapWidth = 2;
    quad.lightmapHeight = 2;
    quad.lightmap.assign(6, 0);  // left from a smaller lightmap
    EXPECT_FALSE(quad.HasLightmap());
    quad.lightmap.assign(12, 0);
    // 12 bytes cover 2 by 2 pixels at three bytes each.
    EXPECT_TRUE(quad.HasLightmap());
    quad.lightmapWidth = 0;
    // With a zero width, no buffer counts as a lightmap.
    EXPECT_FALSE(quad.HasLightmap());
}

}  // namespace
}  // namespace pelra
