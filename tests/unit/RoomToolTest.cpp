#include <gtest/gtest.h>

#include <cstdio>

#include "RoomCheck.h"
#include "RoomData.h"
#include "RoomJson.h"
#include "world/EntityFactory.h"
#include "world/LogicEntities.h"
#include "world/SoundEntity.h"
#include "world/Tiles.h"

namespace pelra::roomtool {
namespace {

using Json = nlohmann::ordered_json;

std::string Bytes(RoomData& room) {
    std::FILE* stream = std::tmpfile();
    EXPECT_TRUE(room.Write(stream).empty());
    std::string bytes(static_cast<std::size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), stream), bytes.size());
    std::fclose(stream);
    return bytes;
}

RoomFileResult Parse(const std::string& bytes, RoomData& room) {
    std::FILE* stream = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::rewind(stream);
    const RoomFileResult result = room.Read(stream);
    std::fclose(stream);
    return result;
}

std::vector<std::string> Build(const Json& json, RoomData& room) {
    std::vector<std::string> problems;
    RoomFromJson(json, ".", room, problems);
    return problems;
}

// A room with something unusual in every section.
void FillOddRoom(RoomData& room) {
    room.header.block[5] = 0x7F;
    room.header.name = "Odd";
    room.header.fogColor = {0.1f, 0.2f, 0.3f};
    room.header.reserved2 = 1e-7f;
    room.header.tileModels[31] = "last";
    // More kinds of cell than the ground map has codes for.
    for (int x = 0; x < 60; ++x) room.Cell(x, 7).height = x * 0.25f + 0.1f;
    for (int z = 0; z < 60; ++z) room.Cell(3, z).fieldTypus = 4, room.Cell(3, z).height2 = static_cast<float>(z);
    room.lights.emplace_back().lightTypus = 0;
    room.lights.emplace_back();  // a free light keeps its typus -1
    for (const EntityClass& entityClass : EntityClasses()) room.entities.push_back(entityClass.create());
    room.entities[0]->name = "a\\b";
    // A free slot's record, which the game reads and skips.
    room.entities.push_back(CreateEntity(freeTypus));
    room.entities.back()->name = "free";
    room.hasQuads = true;
    WorldQuad& quad = *room.quads.emplace_back(std::make_unique<WorldQuad>());
    quad.lightmapWidth = 3;
    quad.lightmapHeight = 2;
    quad.lightmap = {0, 1, 2, 3, 4, 5, 250, 251, 252, 253, 254, 255, 9, 9, 9, 8, 8, 8};
    quad.corners[2].u = -0.5f;
}

TEST(RoomToolTest, DumpThenBuildGivesTheIdenticalFile) {
    RoomData original;
    FillOddRoom(original);
    const std::string bytes = Bytes(original);

    RoomData read;
    ASSERT_TRUE(Parse(bytes, read).Ok());
    const Json dumped = RoomToJson(read);
    RoomData rebuilt;
    const std::vector<std::string> problems = Build(Json::parse(dumped.dump()), rebuilt);
    ASSERT_TRUE(problems.empty()) << problems.front();
    // The stored backslash comes back as a slash, so compare against the file's own reading.
    EXPECT_EQ(Bytes(rebuilt), Bytes(read));
    EXPECT_TRUE(dumped["ground"].contains("cells"));
    EXPECT_EQ(dumped["entities"].back()["type"], 0);
}

TEST(RoomToolTest, RoomWithoutQuadSectionStaysWithout) {
    RoomData original;
    const std::string bytes = Bytes(original);
    RoomData read;
    ASSERT_TRUE(Parse(bytes, read).Ok());
    const Json dumped = RoomToJson(read);
    EXPECT_FALSE(dumped.contains("quads"));
    RoomData rebuilt;
    ASSERT_TRUE(Build(dumped, rebuilt).empty());
    EXPECT_EQ(Bytes(rebuilt), bytes);
}

TEST(RoomToolTest, AuthoredRoomTakesDefaultsAndTheGroundMap) {
    const Json json = Json::parse(R"({
        "header": {"name": "Yard", "fogMode": 1},
        "ground": {"legend": {".": {"typus": 1}, "#": {"typus": 2, "height": 1.5, "material": 3}},
                   "default": ".", "rows": ["..#", "#"]},
        "lights": [{"name": "lamp", "position": [1, 2, 3]}],
        "entities": [{"type": "TILE", "position": [0, 0, -2], "shape": 2, "shapeSize": [1, 1, 1]},
                     {"type": 2007, "name": "MARKER START"}],
        "quads": [{"texture": "concrete", "lightmap": {"width": 2, "height": 2, "colour": [255, 128, 0]}}]
    })");
    RoomData room;
    const std::vector<std::string> problems = Build(json, room);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(room.Cell(2, 0).fieldTypus, 2);
    EXPECT_EQ(room.Cell(2, 0).material, 3);
    EXPECT_EQ(room.Cell(0, 1).height, 1.5f);
    EXPECT_EQ(room.Cell(59, 59).fieldTypus, 1);
    EXPECT_EQ(room.lights[0].lightTypus, 0);
    EXPECT_EQ(room.lights[0].range, 4.0f);
    ASSERT_EQ(room.entities.size(), 2u);
    EXPECT_EQ(room.entities[0]->name, "TILE");
    EXPECT_TRUE(room.entities[0]->visible);
    EXPECT_EQ(room.entities[1]->name, "MARKER START");
    EXPECT_EQ(room.quads[0]->quadTypus, 0);
    EXPECT_EQ(room.quads[0]->lightmap, (std::vector<std::uint8_t>{255, 128, 0, 255, 128, 0, 255, 128, 0, 255, 128, 0}));
}

struct BadRoomCase {
    const char* name;
    const char* json;
    const char* problem;
};

class BadRoomJsonTest : public testing::TestWithParam<BadRoomCase> {};

TEST_P(BadRoomJsonTest, IsRefusedWithAReason) {
    RoomData room;
    const std::vector<std::string> problems = Build(Json::parse(GetParam().json), room);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find(GetParam().problem), std::string::npos) << problems.front();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRoomJsonTest,
    testing::Values(BadRoomCase{"unknownClass", R"({"entities": [{"type": "DRAGON"}]})", "must name an entity class"},
                    BadRoomCase{"misspeltField", R"({"entities": [{"type": "TILE", "shap": 2}]})", "unknown field 'shap'"},
                    BadRoomCase{"wrongKind", R"({"header": {"fogMode": "thick"}})", "must be a whole number"},
                    BadRoomCase{"outOfRange", R"({"entities": [{"type": "VARIABLE", "value": 40000}]})", "-32768 to 32767"},
                    BadRoomCase{"longName", R"({"header": {"name": "0123456789012345678901234567890123"}})",
                                "at most 32 characters"},
                    BadRoomCase{"undefinedCode", R"({"ground": {"legend": {}, "rows": ["x"]}})", "does not define"},
                    BadRoomCase{"unknownSection", R"({"walls": []})", "unknown section 'walls'"},
                    BadRoomCase{"hugeLightmap", R"({"quads": [{"lightmap": {"width": 5000, "height": 1}}]})",
                                "at most 1024"}),
    [](const testing::TestParamInfo<BadRoomCase>& info) { return info.param.name; });

TEST(RoomCheckTest, ListsEveryProblemWithItsEntity) {
    RoomData room;
    auto& tile = static_cast<Tile&>(*room.entities.emplace_back(CreateEntity(1000)));
    tile.name = "crate";
    tile.shape = 2;
    tile.shapeSize = {1.0f, 1.0f, 0.0f};
    auto& sound = static_cast<SoundEntity&>(*room.entities.emplace_back(CreateEntity(2004)));
    sound.name = "rain";
    sound.repeatMode = 1;
    sound.source = 3;
    auto& variable = static_cast<VariableEntity&>(*room.entities.emplace_back(CreateEntity(2009)));
    variable.name = "counter";
    variable.variable = 200;
    Light& lamp = room.lights.emplace_back();
    lamp.name = "flicker";
    lamp.effect = 3;
    lamp.effectSpeed = 0.0f;
    for (int k = 0; k < 130; ++k) room.entities.push_back(CreateEntity(2007));

    const std::vector<std::string> problems = CheckRoom(room, RoomFileResult{});
    const auto mentions = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("133 entities, more than the 128"));
    EXPECT_TRUE(mentions("'crate': a box shape needs a half-depth"));
    EXPECT_TRUE(mentions("'rain': a repeating sound has no sender"));
    EXPECT_TRUE(mentions("'counter': variable (200) is not a game variable"));
    EXPECT_TRUE(mentions("'flicker': a failing lamp needs an effectSpeed"));
    EXPECT_EQ(problems.size(), 5u);
}

TEST(RoomCheckTest, TruncatedAndUnknownClassAreProblems) {
    RoomData good;
    good.entities.push_back(CreateEntity(2007));
    const std::string bytes = Bytes(good);
    RoomData cut;
    EXPECT_EQ(CheckRoom(cut, Parse(bytes.substr(0, bytes.size() - 10), cut)).front(), "Room file 'room' is truncated!");

    RoomData oddOne;
    oddOne.entities.push_back(CreateEntity(2007));
    oddOne.entities.back()->typus = 2011;
    RoomData read;
    const auto problems = CheckRoom(read, Parse(Bytes(oddOne), read));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems.front().find("unknown typus (2011)"), std::string::npos);
}

}  // namespace
}  // namespace pelra::roomtool
