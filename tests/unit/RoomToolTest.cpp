/*
 * Tests the room tool from file to text and back, and its checks. A room is written to bytes with
 * Write, read back with Read, dumped with RoomToJson and built again with RoomFromJson, and the
 * tests compare the bytes at each end. Authored JSON is checked for defaults and for refusal with
 * a reason, and lightmaps are checked for how they are baked. CheckRoom finds problems within a
 * room, CheckRoomData finds them against a game folder and CheckAllRooms runs the checks over
 * every file. The RoomCrossCheckTest fixture builds a fresh temporary game folder for each test,
 * which the folder checks then read through GameData.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "CheckCommand.h"
#include "DataCheck.h"
#include "GameData.h"
#include "graphics/BmpWriter.h"
#include "JsonLayout.h"
#include "RoomCheck.h"
#include "RoomData.h"
#include "RoomJson.h"
#include "TestSupport.h"
#include "engine/FileIO.h"
#include "world/EntityFactory.h"
#include "world/LogicEntities.h"
#include "world/SoundEntity.h"
#include "world/Tiles.h"

namespace pelra::roomtool {
namespace {

using Json = nlohmann::ordered_json;
using test::TempFolder;

// Writes the room into an anonymous temporary file and returns its bytes; any problem Write
// reports fails the calling test.
std::string Bytes(RoomData& room) {
    std::FILE* stream = std::tmpfile();
    EXPECT_TRUE(room.Write(stream).empty());
    // The file is fresh, so the position after writing is the number of bytes written; it sizes
    // the buffer before the rewind.
    std::string bytes(static_cast<std::size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    // A short read would leave trailing zero bytes in the result, so the count is checked.
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), stream), bytes.size());
    std::fclose(stream);
    return bytes;
}

// Loads the room from raw bytes through a temporary file, so tests can feed Read cut or altered
// data; the result says whether the read succeeded and what it found.
RoomFileResult Parse(const std::string& bytes, RoomData& room) {
    std::FILE* stream = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    // Without the rewind, Read would start at the end of what was just written and see an empty
    // file.
    std::rewind(stream);
    const RoomFileResult result = room.Read(stream);
    std::fclose(stream);
    return result;
}

// Builds a room from JSON and returns the builder's problems; an empty list means the room was
// built.
std::vector<std::string> Build(const Json& json, RoomData& room) {
    std::vector<std::string> problems;
    RoomFromJson(json, ".", room, problems);
    return problems;
}

// A room with something unusual in every section.
void FillOddRoom(RoomData& room) {
    // Each field set here differs from a default room, so the round trip must carry every one of
    // them, down to a raw header byte and a tiny reserved float.
    room.header.block[5] = 0x7F;
    room.header.name = "Odd";
    room.header.fogColor = {0.1f, 0.2f, 0.3f};
    room.header.reserved2 = 1e-7f;
    room.header.tileModels[31] = "last";
    // More kinds of cell than the ground map has codes for.
    for (int x = 0; x < 60; ++x) room.Cell(x, 7).height = x * 0.25f + 0.1f;
    // The comma sets two fields on each pass: column x 3 becomes typus 4 with height2 equal to z.
    // Together with row 7's sixty heights (0.1, 0.35, 0.6 and so on) this gives too many distinct
    // cells for a legend, so the dump must fall back to a "cells" list.
    for (int z = 0; z < 60; ++z) room.Cell(3, z).fieldTypus = 4, room.Cell(3, z).height2 = static_cast<float>(z);
    // Two lights: one with typus 0, and one left at its defaults.
    room.lights.emplace_back().lightTypus = 0;
    room.lights.emplace_back();  // a free light keeps its typus -1
    // One entity of each registered class, so every class's fields pass through write, read, dump
    // and build.
    for (const EntityClass& entityClass : EntityClasses()) room.entities.push_back(entityClass.create());
    // A backslash in a name, which comes back as a slash after the read.
    room.entities[0]->name = "a\\b";
    // A free slot's record, which the game reads and skips.
    room.entities.push_back(CreateEntity(TYPUS_FREE));
    room.entities.back()->name = "free";
    // Turns on the quad section; the room tested next leaves it off, and it stays off.
    room.hasQuads = true;
    WorldQuad& quad = *room.quads.emplace_back(std::make_unique<WorldQuad>());
    quad.lightmapWidth = 3;
    quad.lightmapHeight = 2;
    // A 3 by 2 lightmap holds three bytes per texel: 3 * 2 * 3 = 18 values, with the extremes 0
    // and 255 among them.
    quad.lightmap = {0, 1, 2, 3, 4, 5, 250, 251, 252, 253, 254, 255, 9, 9, 9, 8, 8, 8};
    quad.corners[2].u = -0.5f;
}

// A full round trip: bytes to room, to JSON text, back to room and back to bytes.
TEST(RoomToolTest, DumpThenBuildGivesTheIdenticalFile) {
    RoomData original;
    FillOddRoom(original);
    const std::string bytes = Bytes(original);

    RoomData read;
    ASSERT_TRUE(Parse(bytes, read).Ok());
    // Dumping the parsed room rather than the original keeps every field as the file stores it.
    const Json dumped = RoomToJson(read);
    RoomData rebuilt;
    // The dump is printed and parsed again, so the builder sees only what a saved JSON file would
    // hold.
    const std::vector<std::string> problems = Build(Json::parse(dumped.dump()), rebuilt);
    ASSERT_TRUE(problems.empty()) << problems.front();
    // The stored backslash comes back as a slash, so compare against the file's own reading.
    EXPECT_EQ(Bytes(rebuilt), Bytes(read));
    // The odd ground has more cell kinds than legend codes, so it is dumped cell by cell.
    EXPECT_TRUE(dumped["ground"].contains("cells"));
    EXPECT_EQ(dumped["entities"].back()["type"], 0);
}

// A default room has no quad section; the dump must omit "quads" and the rebuild must not add one,
// or the bytes would differ from the original.
TEST(RoomToolTest, RoomWithoutQuadSectionStaysWithout) {
    RoomData original;
    const std::string bytes = Bytes(original);
    RoomData read;
    ASSERT_TRUE(Parse(bytes, read).Ok());
    const Json dumped = RoomToJson(read);
    EXPECT_FALSE(dumped.contains("quads"));
    RoomData rebuilt;
    ASSERT_TRUE(Build(dumped, rebuilt).empty());
    // Here the rebuilt bytes match the original itself, since nothing in this room changes on
    // reading.
    EXPECT_EQ(Bytes(rebuilt), bytes);
}

// Fields an author leaves out take defaults, and the ground is drawn with rows of legend codes.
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
    // Row 0 "..#" puts '#' at x 2, z 0, with the legend's typus 2 and material 3.
    EXPECT_EQ(room.Cell(2, 0).fieldTypus, 2);
    EXPECT_EQ(room.Cell(2, 0).material, 3);
    // Row 1 "#" sets only x 0 of z 1, giving it the legend's height 1.5.
    EXPECT_EQ(room.Cell(0, 1).height, 1.5f);
    // Cells beyond the given rows and columns take the default code "."; (59, 59) lies outside
    // both.
    EXPECT_EQ(room.Cell(59, 59).fieldTypus, 1);
    // A light given only a name and position gets typus 0 and range 4.
    EXPECT_EQ(room.lights[0].lightTypus, 0);
    EXPECT_EQ(room.lights[0].range, 4.0f);
    ASSERT_EQ(room.entities.size(), 2u);
    // An entity without a name is named after its class, and a tile starts visible.
    EXPECT_EQ(room.entities[0]->name, "TILE");
    EXPECT_TRUE(room.entities[0]->visible);
    EXPECT_EQ(room.entities[1]->name, "MARKER START");
    EXPECT_EQ(room.quads[0]->quadTypus, 0);
    // A 2 by 2 lightmap filled with one colour: 4 texels of 255, 128, 0 make 12 bytes.
    EXPECT_EQ(room.quads[0]->lightmap, (std::vector<std::uint8_t>{255, 128, 0, 255, 128, 0, 255, 128, 0, 255, 128, 0}));
}

// One refused input: the test's name, the JSON text and a piece of the first problem it must give.
struct BadRoomCase {
    const char* name;
    const char* json;
    const char* problem;
};

// GoogleTest prints a parameter with this function, so failures show the case's name rather than
// its bytes.
void PrintTo(const BadRoomCase& c, std::ostream* out) { *out << c.name; }

class BadRoomJsonTest : public testing::TestWithParam<BadRoomCase> {};

// Only the first problem is checked, and only that it contains the expected text, so the rest of
// the wording may change.
TEST_P(BadRoomJsonTest, IsRefusedWithAReason) {
    RoomData room;
    const std::vector<std::string> problems = Build(Json::parse(GetParam().json), room);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find(GetParam().problem), std::string::npos) << problems.front();
}

// Problems name where they arise (a section, "entity 0", "quad 0 lightmap") and then the field.
// Texts beginning with "nan:" give a float's bits, and the builder refuses them unless those bits
// form a NaN. Each case is named after its first member.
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
                                "at most 1024"},
                    // A type code wrapped to 16 bits named another class: 66536 became 1000, a TILE.
                    BadRoomCase{"typeBeyondSixteenBits", R"({"entities": [{"type": 66536}]})",
                                "entity 0: field 'type' must lie in -32768 to 32767"},
                    BadRoomCase{"fractionalType", R"({"entities": [{"type": 1000.5}]})",
                                "entity 0: field 'type' must be a whole number"},
                    // Numbers beyond a float became infinities without a word.
                    BadRoomCase{"floatBeyondRange", R"({"header": {"fogDensity": 1e39}})",
                                "header: field 'fogDensity' is beyond the range of a float"},
                    BadRoomCase{"floatRoundingToInfinity", R"({"header": {"fogEnd": 3.4028236e38}})",
                                "header: field 'fogEnd' is beyond the range of a float"},
                    BadRoomCase{"negativeFloatBeyondRange", R"({"lights": [{"range": -1e300}]})",
                                "light 0: field 'range' is beyond the range of a float"},
                    BadRoomCase{"vectorAxisBeyondRange", R"({"entities": [{"type": "TILE", "position": [0, 1e39, 0]}]})",
                                "entity 0 (TILE): field 'position' y is beyond the range of a float"},
                    BadRoomCase{"nanTextOfANumber", R"({"header": {"fogStart": "nan:3f800000"}})",
                                "header: field 'fogStart' holds \"nan:3f800000\", whose bits are no NaN"},
                    BadRoomCase{"nanTextOfInfinity", R"({"header": {"fogColor": [0, 0, "nan:7f800000"]}})",
                                "header: field 'fogColor' z holds \"nan:7f800000\", whose bits are no NaN"},
                    // Sections and fields of another kind threw a library exception.
                    BadRoomCase{"groundNotAnObject", R"({"ground": [1, 2]})", "ground must be an object"},
                    BadRoomCase{"legendNotAnObject", R"({"ground": {"legend": 5}})", "ground: field 'legend' must be an object"},
                    BadRoomCase{"defaultNotAText", R"({"ground": {"default": 5}})", "ground: field 'default' must be a text"},
                    BadRoomCase{"rowNotAText", R"({"ground": {"legend": {".": {}}, "rows": ["..", 7]}})",
                                "ground: row 1 must be a text"},
                    BadRoomCase{"cellsNotAList", R"({"ground": {"cells": {"x": 1, "z": 1}}})",
                                "ground: field 'cells' must be a list"},
                    BadRoomCase{"misspeltGroundField", R"({"ground": {"row": ["."]}})", "ground: unknown field 'row'"},
                    BadRoomCase{"headerNotAnObject", R"({"header": "Yard"})", "header must be an object"},
                    BadRoomCase{"entityNotAnObject", R"({"entities": ["TILE"]})", "entity 0 must be an object"},
                    BadRoomCase{"quadNotAnObject", R"({"quads": [3]})", "quad 0 must be an object"},
                    BadRoomCase{"lightmapNotAnObject", R"({"quads": [{"lightmap": 3}]})", "quad 0 lightmap must be an object"},
                    BadRoomCase{"lightingNotAnObject", R"({"lighting": 4})", "lighting: must be an object"},
                    BadRoomCase{"lightingUnknownField", R"({"lighting": {"density": 4}})",
                                "lighting: unknown field 'density'"},
                    BadRoomCase{"noTexels", R"({"lighting": {"texelsPerUnit": 0}})",
                                "lighting: texelsPerUnit must be a number above 0 and at most 64"},
                    BadRoomCase{"tooManyTexels", R"({"lighting": {"texelsPerUnit": 65}})",
                                "lighting: texelsPerUnit must be a number above 0 and at most 64"},
                    BadRoomCase{"imageNotAText", R"({"quads": [{"lightmap": {"image": 5}}]})",
                                "quad 0 lightmap: field 'image' must be a text"},
                    BadRoomCase{"bakeNotABoolean", R"({"quads": [{"lightmap": {"width": 1, "height": 1, "bake": 1}}]})",
                                "quad 0 lightmap: field 'bake' must be true or false"},
                    BadRoomCase{"misspeltLightmapField",
                                R"({"quads": [{"lightmap": {"width": 1, "height": 1, "color": [1, 2, 3]}}]})",
                                "quad 0 lightmap: unknown field 'color'"}),
    [](const testing::TestParamInfo<BadRoomCase>& info) { return info.param.name; });

// A float's JSON text and the exact bits it must build to.
struct EdgeFloatCase {
    const char* name;
    const char* json;
    std::uint32_t bits;
};

class EdgeFloatTest : public testing::TestWithParam<EdgeFloatCase> {};

// The largest floats print as numbers a little above them; they must still
// build, to the float they came from.
TEST_P(EdgeFloatTest, BuildsToThatFloat) {
    RoomData room;
    const std::vector<std::string> problems =
        Build(Json::parse(std::string(R"({"header": {"fogDensity": )") + GetParam().json + "}}"), room);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(room.header.fogDensity), GetParam().bits);
}

// 3.40282356e38 rounds down to the largest float, while 3.4028236e38 in the refused list rounds to
// infinity; the builder tells the two apart. "1e-45" must give the smallest denormal, not zero.
INSTANTIATE_TEST_SUITE_P(Values, EdgeFloatTest,
                         testing::Values(EdgeFloatCase{"largest", "3.4028235e38", 0x7F7FFFFFu},
                                         EdgeFloatCase{"largestNegative", "-3.4028235e38", 0xFF7FFFFFu},
                                         EdgeFloatCase{"justBelowRoundingToInfinity", "3.40282356e38", 0x7F7FFFFFu},
                                         EdgeFloatCase{"smallestDenormal", "1e-45", 0x00000001u},
                                         EdgeFloatCase{"infinityAsText", R"("inf")", 0x7F800000u},
                                         EdgeFloatCase{"nanAsText", R"("nan:7fc00001")", 0x7FC00001u}),
                         [](const testing::TestParamInfo<EdgeFloatCase>& info) { return info.param.name; });

// The baker read the corners itself and threw on the texts of non-finite ones.
TEST(RoomToolTest, BakingAQuadWithACornerAtInfinityBuilds) {
    // The corners hold the texts for infinity and a NaN; the bake must read them through the same
    // float parsing as every other field.
    const Json json = Json::parse(R"({"header": {"ambientColor": [0.5, 0.5, 0.5]},
        "quads": [{"corner1": ["inf", 0, 0], "corner2": [1, 0, 0], "corner3": [1, 0, 1], "corner4": ["nan:7fc00000", 0, 1],
                   "lightmap": {"width": 2, "height": 1, "bake": true}}]})");
    RoomData room;
    const std::vector<std::string> problems = Build(json, room);
    ASSERT_TRUE(problems.empty()) << problems.front();
    // A 2 by 1 lightmap has 6 bytes; with no lights and an ambient of 0.5, each comes out 128.
    EXPECT_EQ(room.quads[0]->lightmap, std::vector<std::uint8_t>(6, 128));
}

// Quads that give no pixels are baked at the room's texel density; "bake":
// false leaves a quad without a lightmap.
TEST(RoomToolTest, QuadsWithoutPixelsAreBakedAtTheRoomsDensity) {
    // Three identical quads of 3 by 1 units at 2 texels per unit: one with no lightmap given, one
    // with bake false, and one with a size but no pixels.
    const Json json = Json::parse(R"({"header": {"ambientColor": [0.5, 0.5, 0.5]}, "lighting": {"texelsPerUnit": 2},
        "quads": [{"corner1": [0, 0, 0], "corner2": [3, 0, 0], "corner3": [3, 0, 1], "corner4": [0, 0, 1]},
                  {"corner1": [0, 0, 0], "corner2": [3, 0, 0], "corner3": [3, 0, 1], "corner4": [0, 0, 1],
                   "lightmap": {"bake": false}},
                  {"corner1": [0, 0, 0], "corner2": [3, 0, 0], "corner3": [3, 0, 1], "corner4": [0, 0, 1],
                   "lightmap": {"width": 4, "height": 2}}]})");
    RoomData room;
    const std::vector<std::string> problems = Build(json, room);
    ASSERT_TRUE(problems.empty()) << problems.front();
    // Texels fall on both edges: 3 * 2 + 1 = 7 across and 1 * 2 + 1 = 3 down.
    EXPECT_EQ(room.quads[0]->lightmapWidth, 7);
    EXPECT_EQ(room.quads[0]->lightmapHeight, 3);
    EXPECT_EQ(room.quads[0]->lightmap, std::vector<std::uint8_t>(7 * 3 * 3, 128));
    // With bake false, the quad gets no lightmap at all.
    EXPECT_EQ(room.quads[1]->lightmapWidth, 0);
    // A quad that gives its own size keeps it; it is still baked, to 4 * 2 * 3 bytes of 128.
    EXPECT_EQ(room.quads[2]->lightmapWidth, 4);
    EXPECT_EQ(room.quads[2]->lightmap, std::vector<std::uint8_t>(4 * 2 * 3, 128));
}

// Sixty-four lamps over ten quads of a million texels each: refused before
// any is baked, rather than working for hours.
TEST(RoomToolTest, ARoomTooCostlyToBakeIsRefused) {
    // The cost check runs before any baking, so the test would take hours if it failed.
    Json json = Json::parse(R"({"lights": [], "quads": []})");
    // The sixty-four lamps stand on an 8 by 8 grid: k % 8 across and k / 8 deep.
    for (int k = 0; k < 64; ++k) json["lights"].push_back({{"position", {k % 8, 1, k / 8}}, {"range", 50}});
    for (int k = 0; k < 10; ++k) {
        json["quads"].push_back({{"corner1", {0, 0, 0}}, {"corner2", {8, 0, 0}}, {"corner3", {8, 0, 8}},
                                 {"corner4", {0, 0, 8}}, {"lightmap", {{"width", 1024}, {"height", 1024}}}});
    }
    RoomData room;
    const std::vector<std::string> problems = Build(json, room);
    // Exactly one problem, which tells the author which setting to lower, rather than one problem
    // for each quad.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("lower lighting.texelsPerUnit"), std::string::npos) << problems[0];
}

// Builds a room in memory with one fault in each of four kinds of entity, plus too many entities
// overall, and expects exactly those five problems.
TEST(RoomCheckTest, ListsEveryProblemWithItsEntity) {
    RoomData room;
    auto& tile = static_cast<Tile&>(*room.entities.emplace_back(CreateEntity(TYPUS_TILE)));
    tile.name = "crate";
    tile.shape = 2;
    // Shape 2 with a depth of 0 is the box without a half-depth that the check reports.
    tile.shapeSize = {1.0f, 1.0f, 0.0f};
    auto& sound = static_cast<SoundEntity&>(*room.entities.emplace_back(CreateEntity(TYPUS_SOUND)));
    sound.name = "rain";
    sound.repeatMode = 1;
    sound.source = 3;
    auto& variable = static_cast<VariableEntity&>(*room.entities.emplace_back(CreateEntity(TYPUS_VARIABLE)));
    variable.name = "counter";
    variable.variable = 200;
    Light& lamp = room.lights.emplace_back();
    lamp.name = "flicker";
    lamp.effect = 3;
    lamp.effectSpeed = 0.0f;
    // Markers of one name would be problems of their own.
    for (int k = 0; k < 130; ++k) room.entities.emplace_back(CreateEntity(TYPUS_MARKER))->name = "MARKER " + std::to_string(k);

    // An empty RoomFileResult stands for a read that had no trouble, so every problem found comes
    // from the room's contents.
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
    // The count of five shows that the distinct marker names and the valid parts give no problems.
    EXPECT_EQ(problems.size(), 5u);
}

// A file cut short, and an entity whose typus matches no class, are each reported from what Read
// returns.
TEST(RoomCheckTest, TruncatedAndUnknownClassAreProblems) {
    RoomData good;
    good.entities.push_back(CreateEntity(TYPUS_MARKER));
    const std::string bytes = Bytes(good);
    RoomData cut;
    // The last 10 bytes are dropped; with no file name known, the message calls the file 'room'.
    EXPECT_EQ(CheckRoom(cut, Parse(bytes.substr(0, bytes.size() - 10), cut)).front(), "Room file 'room' is truncated!");

    RoomData oddOne;
    oddOne.entities.push_back(CreateEntity(TYPUS_MARKER));
    // The unknown typus is written into the file and then read back, since no class exists to
    // create it.
    oddOne.entities.back()->typus = 2011;
    RoomData read;
    const auto problems = CheckRoom(read, Parse(Bytes(oddOne), read));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems.front().find("unknown typus (2011)"), std::string::npos);
}


// LayoutJson keeps the two- and three-number lists and the object of plain values on one line. The
// five-number list and the list of text are spread out, and empty lists and objects stay as [] and
// {}.
TEST(RoomDumpTest, ShortNumberListsAndSmallCellsStayOnOneLine) {
    const Json json = Json::parse(R"({"position": [1.5, 0, -2], "five": [1, 2, 3, 4, 5], "names": ["a"],
        "cell": {"typus": 1, "height": 0.5}, "none": [], "nested": {"list": [[1, 2], {}]}})");
    EXPECT_EQ(LayoutJson(json), R"({
  "position": [1.5, 0, -2],
  "five": [
    1,
    2,
    3,
    4,
    5
  ],
  "names": [
    "a"
  ],
  "cell": {"typus": 1, "height": 0.5},
  "none": [],
  "nested": {
    "list": [
      [1, 2],
      {}
    ]
  }
})");
}

// The laid-out text must parse to the same JSON and build to the same bytes. Whole floats keep
// their ".0", so they stay floats when read back.
TEST(RoomDumpTest, LaidOutDumpBuildsTheIdenticalFile) {
    RoomData original;
    FillOddRoom(original);
    RoomData read;
    ASSERT_TRUE(Parse(Bytes(original), read).Ok());
    const Json dumped = RoomToJson(read);
    const std::string text = LayoutJson(dumped);
    EXPECT_NE(text.find("\"position\": [0.0, 0.0, 0.0],\n"), std::string::npos);
    EXPECT_NE(text.find("\"color\": [1.0, 1.0, 1.0],\n"), std::string::npos);
    // A ground cell's four fields fit on one line in the dump.
    EXPECT_NE(text.find("{\"typus\": 0, \"material\": 0, \"height\": 0.0, \"height2\": 0.0}"), std::string::npos);
    EXPECT_EQ(Json::parse(text), dumped);
    RoomData rebuilt;
    const std::vector<std::string> problems = Build(Json::parse(text), rebuilt);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(Bytes(rebuilt), Bytes(read));
}

// A small game folder: a model list with a box (named apart from its file)
// and grass, a crate tile model, a sky of six faces, a quad texture, a sound
// list with a rain sample, a message, and the room "hall" to go to; and a
// room "yard" that uses all of it and every kind of name.
class RoomCrossCheckTest : public testing::Test {
protected:
    // The box model's ini names it ITEM_BOX, apart from its file path item/box/box. The crate has
    // model files but is missing from the model list, so only tileModels makes it a known model.
    // The sound list is empty, but rain.wav is there.
    RoomCrossCheckTest() {
        Put("data/model/loadmodel.ini", "[MODEL_FILENAME]\nitem/box/box\nworld/grass\n\n");
        Put("data/model/item/box/box.ms3d", "");
        Put("data/model/item/box/box.ini", "[MODEL_BASEDATA]\nITEM_BOX\n1\n");
        Put("data/model/world/grass.ms3d", "");
        Put("data/model/world/grass.ini", "[MODEL_BASEDATA]\nworld/grass\n1\n");
        Put("data/model/world/crate.ms3d", "");
        Put("data/model/world/crate.ini", "[MODEL_BASEDATA]\nworld/crate\n1\n");
        // A real picture: the check reads it as the game would.
        std::filesystem::create_directories(folder.path / "data/model/world/surface");
        std::string why;
        // WriteBmp fills why when it fails, and the message shows the reason.
        EXPECT_TRUE(WriteBmp((folder.path / "data/model/world/surface/stone.bmp").string(), 1, 1, {90, 90, 90},
                                     24, why))
            << why;
        Put("art/loadtexture.ini", "[TEXTURE_FILENAME]\nsky/front\nsky/right\nsky/back\nsky/left\nsky/top\nsky/bottom\n\n");
        Put("sound/loadsound.ini", "[SOUND_FILENAME]\n\n");
        Put("sound/rain.wav", "");
        // The message file the yard's MESSAGE names; the font test below rewrites it.
        Put("data/world/messages/hello.txt", "[MESSAGE_TEXT]\nHello\n\n");
        RoomData hall;
        hall.entities.push_back(CreateEntity(TYPUS_MARKER));
        hall.entities.back()->name = "MARKER FROM YARD";
        // The room the yard's door and portal lead to; the marker name is the one they target.
        WriteRoom("hall", hall);
    }

    // Creates the parent folders first, so a file can go into any new subfolder.
    void Put(const std::string& name, const std::string& content) const {
        std::filesystem::create_directories((folder.path / name).parent_path());
        folder.Write(name, content);
    }

    // The name may hold a subfolder, such as "outdoor/yard", below the room folder.
    void WriteRoom(const std::string& name, RoomData& room) const {
        const std::filesystem::path path = folder.path / "data/world/room" / (name + ".rer");
        std::filesystem::create_directories(path.parent_path());
        FileHandle out(path.string(), "wb");
        ASSERT_TRUE(room.Write(out.get()).empty());
    }

    // Builds and writes a room that must build without problems, so that any problem found later
    // comes from the check.
    void WriteYard(const std::string& name, const Json& yard) const {
        RoomData room;
        ASSERT_TRUE(Build(yard, room).empty());
        WriteRoom(name, room);
    }

    // Walkable cells from x and z 20 to 29, which the camera zone covers
    // with its edges on the outer cells' centres, and a blocked cell far
    // outside it.
    static Json Yard() {
        // The tests address entities by index in this list (3 is the camera, 11 the sound, 12 the
        // message), so reordering it breaks them. Every name used refers to something in the room
        // or the folder.
        Json yard = Json::parse(R"({
            "header": {"name": "Yard", "skyTexture": "sky/front"},
            "tileModels": ["crate"],
            "ground": {"legend": {" ": {"typus": 0}, ".": {"typus": 1}, "/": {"typus": 6, "height": 0.5}},
                       "default": " ", "cells": [{"x": 45, "z": 45, "typus": 2}]},
            "entities": [
                {"type": "MARKER", "name": "MARKER START"},
                {"type": "MARKER", "name": "MARKER PATH 1", "nextMarker": "MARKER PATH 2", "modelName": "EDITOR_MARKER"},
                {"type": "MARKER", "name": "MARKER PATH 2", "nextMarker": "MARKER PATH 1"},
                {"type": "CAMERA", "name": "camera yard", "zoneX0": -9.5, "zoneZ0": -9.5, "zoneX1": -0.5, "zoneZ1": -0.5},
                {"type": "TRIGGER", "name": "alarm", "targets[0]": "gate", "targets[1]": "x"},
                {"type": "TOUCHFIELD", "name": "porch", "enterTarget": "alarm", "watchName": "HERO"},
                {"type": "TILE", "name": "crate", "modelName": "world/crate"},
                {"type": "DOOR", "name": "gate", "modelName": "world/crate", "targetRoom": "hall",
                 "targetMarker": "MARKER FROM YARD", "openTarget": "alarm"},
                {"type": "ITEM", "name": "box", "modelName": "ITEM_BOX", "inventoryModel": "ITEM_BOX", "doneTarget": "alarm"},
                {"type": "GRASS", "name": "lawn", "modelName": "", "plantModel": "world/grass"},
                {"type": "RAIN", "name": "rain"},
                {"type": "SOUND", "name": "rain sound", "soundName": "rain", "source": 2, "sourceName": "crate"},
                {"type": "MESSAGE", "name": "hello", "messageFile": "hello", "nextTarget": "alarm"},
                {"type": "TILEMOVER", "name": "mover", "tileName": "crate", "firstWaypoint": "MARKER PATH 1"},
                {"type": "PORTAL", "name": "exit", "targetRoom": "hall", "targetMarker": "MARKER FROM YARD"},
                {"type": "MUTANT", "name": "mutant", "modelName": "", "targetName": "HERO", "deathTrigger": "alarm"},
                {"type": "CONTROL", "name": "intro", "finishTarget": "hello"},
                {"type": "ANIMATION", "name": "open", "targets[0]": "gate"}
            ],
            "quads": [{"name": "floor", "texture": "surface/stone"}]
        })");
        Json rows = Json::array();
        // Rows 20 to 29 each start with 20 blank cells, then 9 walkable cells and a ramp at column
        // 29. A column sits at x = column - 29.5, so 20 becomes -9.5 and 29 becomes -0.5, the
        // camera zone's edges.
        for (int z = 0; z < 30; ++z) rows.push_back(z < 20 ? "" : std::string(20, ' ') + "........./");
        yard["ground"]["rows"] = rows;
        return yard;
    }

    // Joins the problems of the room itself with those found against the folder. GameData is read
    // anew on each call, so files put in by a test after setup are seen.
    std::vector<std::string> Problems(const Json& yard) const {
        RoomData room;
        const std::vector<std::string> built = Build(yard, room);
        EXPECT_TRUE(built.empty()) << built.front();
        std::vector<std::string> problems = CheckRoom(room, RoomFileResult{});
        GameData data(folder.path);
        for (std::string& problem : CheckRoomData(room, data)) problems.push_back(std::move(problem));
        return problems;
    }

    TempFolder folder;
};

// Puts one problem on each line for failure messages.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST_F(RoomCrossCheckTest, RoomThatNamesOnlyWhatExistsHasNoProblem) {
    const std::vector<std::string> problems = Problems(Yard());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Without a sound list or a messages folder, sound and message names are not checked, so names
// with no files pass.
TEST_F(RoomCrossCheckTest, SoundsAndMessagesAreCheckedOnlyWhereTheFolderHasThem) {
    std::filesystem::remove(folder.path / "sound/loadsound.ini");
    std::filesystem::remove_all(folder.path / "data/world/messages");
    Json yard = Yard();
    yard["entities"][11]["soundName"] = "thunder";
    yard["entities"][12]["messageFile"] = "bye";
    const std::vector<std::string> problems = Problems(yard);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

struct BrokenCopyCase {
    const char* name;
    const char* field;  // a JSON pointer into the yard
    const char* value;  // JSON
    const char* problem;
};

// The fixture combined with a parameter: each case changes one field of the yard and looks for the
// problem it causes.
class BrokenCopyTest : public RoomCrossCheckTest, public testing::WithParamInterface<BrokenCopyCase> {};

TEST_P(BrokenCopyTest, GivesItsProblemNamingTheEntity) {
    Json yard = Yard();
    // The pointer replaces one value in place. Keys such as "targets[1]" contain brackets as plain
    // characters, and "/ground/cells/0/typus" reaches the far cell at 45, 45.
    yard[Json::json_pointer(GetParam().field)] = Json::parse(GetParam().value);
    const std::vector<std::string> problems = Problems(yard);
    const bool found = std::any_of(problems.begin(), problems.end(), [](const std::string& problem) {
        return problem.find(GetParam().problem) != std::string::npos;
    });
    EXPECT_TRUE(found) << Joined(problems);
}

// The zone cases use the yard's mapping: column 45 lies at 15.5, outside every camera zone. A
// zoneX1 of -0.6 leaves column 29's centre at -0.5 uncovered. When the camera ignores its zone, a
// row's uncovered cells are reported as one run.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCopyTest,
    testing::Values(
        BrokenCopyCase{"danglingTarget", "/entities/4/targets[1]", R"("siren")",
                       "entity 4 TRIGGER 'alarm': targets[1] 'siren' names no entity of the room"},
        BrokenCopyCase{"danglingWatchName", "/entities/5/watchName", R"("ghost")",
                       "entity 5 TOUCHFIELD 'porch': watchName 'ghost' names no entity of the room"},
        BrokenCopyCase{"missingWaypoint", "/entities/2/nextMarker", R"("MARKER PATH 3")",
                       "entity 2 MARKER 'MARKER PATH 2': nextMarker 'MARKER PATH 3' names no entity of the room"},
        BrokenCopyCase{"missingFirstWaypoint", "/entities/13/firstWaypoint", R"("MARKER PATH 0")",
                       "entity 13 TILEMOVER 'mover': firstWaypoint 'MARKER PATH 0' names no entity"},
        BrokenCopyCase{"missingMovedTile", "/entities/13/tileName", R"("cart")",
                       "entity 13 TILEMOVER 'mover': tileName 'cart' names no entity"},
        BrokenCopyCase{"danglingDoorTarget", "/entities/7/openTarget", R"("bell")",
                       "entity 7 DOOR 'gate': openTarget 'bell' names no entity"},
        BrokenCopyCase{"danglingItemTarget", "/entities/8/doneTarget", R"("bell")",
                       "entity 8 ITEM 'box': doneTarget 'bell' names no entity"},
        BrokenCopyCase{"danglingMessageTarget", "/entities/12/nextTarget", R"("bell")",
                       "entity 12 MESSAGE 'hello': nextTarget 'bell' names no entity"},
        BrokenCopyCase{"danglingControlTarget", "/entities/16/finishTarget", R"("bell")",
                       "entity 16 CONTROL 'intro': finishTarget 'bell' names no entity"},
        BrokenCopyCase{"danglingAnimationTarget", "/entities/17/targets[3]", R"("shutter")",
                       "entity 17 ANIMATION 'open': targets[3] 'shutter' names no entity"},
        BrokenCopyCase{"danglingUnitTrigger", "/entities/15/deathTrigger", R"("bell")",
                       "entity 15 MUTANT 'mutant': deathTrigger 'bell' names no entity"},
        BrokenCopyCase{"missingSoundSource", "/entities/11/sourceName", R"("bell")",
                       "entity 11 SOUND 'rain sound': sourceName 'bell' names no entity"},
        BrokenCopyCase{"unsetSoundSource", "/entities/11/sourceName", R"("")",
                       "entity 11 SOUND 'rain sound': sourceName is not set"},
        BrokenCopyCase{"doorToMissingRoom", "/entities/7/targetRoom", R"("cellar")",
                       "entity 7 DOOR 'gate': targetRoom 'cellar' has no room file data/world/room/cellar.rer"},
        BrokenCopyCase{"doorToRoomWithoutMarker", "/entities/7/targetMarker", R"("MARKER ROOF")",
                       "entity 7 DOOR 'gate': targetMarker 'MARKER ROOF' names no entity of room 'hall'"},
        BrokenCopyCase{"portalToRoomWithoutMarker", "/entities/14/targetMarker", R"("MARKER ROOF")",
                       "entity 14 PORTAL 'exit': targetMarker 'MARKER ROOF' names no entity of room 'hall'"},
        BrokenCopyCase{"missingModel", "/entities/6/modelName", R"("world/cart")",
                       "entity 6 TILE 'crate': modelName 'world/cart' names no model"},
        BrokenCopyCase{"modelByItsFileName", "/entities/8/modelName", R"("item/box/box")",
                       "entity 8 ITEM 'box': modelName 'item/box/box' names no model"},
        BrokenCopyCase{"missingInventoryModel", "/entities/8/inventoryModel", R"("ITEM_CASE")",
                       "entity 8 ITEM 'box': inventoryModel 'ITEM_CASE' names no model"},
        BrokenCopyCase{"grassWithTheEditorLabel", "/entities/9/modelName", R"("EDITOR_PARTICLE")",
                       "entity 9 GRASS 'lawn': modelName 'EDITOR_PARTICLE' names no model"},
        BrokenCopyCase{"tileModelLeftOut", "/tileModels/0", R"("")",
                       "entity 6 TILE 'crate': modelName 'world/crate' names no model"},
        BrokenCopyCase{"missingTileModel", "/tileModels/0", R"("cart")",
                       "tileModels 0 'cart': no model file data/model/world/cart.ms3d"},
        BrokenCopyCase{"missingTexture", "/quads/0/texture", R"("surface/marble")",
                       "quad 0 'floor': texture 'surface/marble' has no image data/model/world/surface/marble"},
        BrokenCopyCase{"unlistedSky", "/header/skyTexture", R"("sky/dawn")",
                       "header: skyTexture 'sky/dawn' is not in the texture list"},
        BrokenCopyCase{"skyWithoutItsFaces", "/header/skyTexture", R"("sky/left")",
                       "header: skyTexture 'sky/left' needs its five other faces"},
        BrokenCopyCase{"missingSound", "/entities/11/soundName", R"("thunder")",
                       "entity 11 SOUND 'rain sound': soundName 'thunder' has no sample sound/thunder.wav"},
        BrokenCopyCase{"missingMessage", "/entities/12/messageFile", R"("bye")",
                       "entity 12 MESSAGE 'hello': messageFile 'bye' has no message file data/world/messages/bye.txt"},
        BrokenCopyCase{"walkableCellOutsideZones", "/ground/cells/0/typus", "1",
                       "ground row 45, column 45 (x 15.5, z 15.5): a walkable cell in no CAMERA zone"},
        BrokenCopyCase{"slopeOutsideZones", "/ground/cells/0/typus", "4", "ground row 45, column 45 (x 15.5, z 15.5)"},
        BrokenCopyCase{"rampOutsideZones", "/ground/cells/0/typus", "7", "ground row 45, column 45 (x 15.5, z 15.5)"},
        BrokenCopyCase{"zoneShortOfCellCentres", "/entities/3/zoneX1", "-0.6",
                       "ground row 20, column 29 (x -0.5, z -9.5): a walkable cell in no CAMERA zone"},
        BrokenCopyCase{"cameraIgnoringItsZone", "/entities/3/cameraMode", "2",
                       "ground row 20, columns 20 to 29 (x -9.5 to -0.5, z -9.5): walkable cells in no CAMERA zone"}),
    [](const testing::TestParamInfo<BrokenCopyCase>& info) { return info.param.name; });

// Every glyph 10 font pixels wide: 8 units at the box's scale, 70 to a line.
TEST_F(RoomCrossCheckTest, MessageLinesWiderThanTheBoxAreNamedWhereTheFolderHasAFont) {
    Put("data/world/messages/hello.txt",
        "[MESSAGE_TYPUS]\nTIMED\n[MESSAGE_TEXT]\n" + std::string(70, 'x') + "\nHello\n" + std::string(71, 'y') +
            "\n\n[MESSAGE_DISPLAYDURATION]\n3\n");
    // Without the font width file, line widths are not measured and the long line passes.
    EXPECT_TRUE(Problems(Yard()).empty()) << "no font width file: no measure";

    std::string widths;
    // A width file of 16 rows of 16 entries, all equal, so every glyph has the same width.
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) widths += "09 ";
        widths += "\n";
    }
    Put("art/font/font.ini", widths);
    const std::vector<std::string> problems = Problems(Yard());
    // Only the long third line is reported; the 70-glyph line exactly fills the box.
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_EQ(problems[0], "entity 12 MESSAGE 'hello': messageFile 'hello' text line 3 of "
                           "data/world/messages/hello.txt '" + std::string(71, 'y') +
                               "' is 568 units wide; the message box holds 560");
}

// The game reads the TGA before the BMP and shows a run-length-coded one
// blank; so does a bitmap it cannot decode.
TEST_F(RoomCrossCheckTest, TexturesTheGameCannotReadAreNamed) {
    // An 18-byte TGA header: byte 2 is the image type, bytes 12 and 14 the low bytes of width and
    // height, and byte 16 the bits per pixel.
    std::string header(18, '\0');
    header[2] = 10;  // run-length coded true colour
    header[12] = 1, header[14] = 1, header[16] = 24;
    Put("data/model/world/surface/stone.tga", header + std::string(4, '\0'));
    // The valid stone.bmp is still there, yet the TGA is read first, so it alone gives the
    // problem.
    std::vector<std::string> problems = Problems(Yard());
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_EQ(problems[0], "quad 0 'floor': texture 'surface/stone': data/model/world/surface/stone.tga is a TGA the "
                           "game cannot read (not an uncompressed true-colour TGA; it reads uncompressed 24- and "
                           "32-bit true colour)");

    std::filesystem::remove(folder.path / "data/model/world/surface/stone.tga");
    // With the TGA gone, the BMP is read, and a file that starts like a bitmap but cannot be
    // decoded is reported.
    Put("data/model/world/surface/stone.bmp", "BM broken");
    problems = Problems(Yard());
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_NE(problems[0].find("stone.bmp is a bitmap the game cannot read"), std::string::npos) << problems[0];
}

TEST_F(RoomCrossCheckTest, CheckAllListsEveryRoomBelowTheRoomFolder) {
    // A room in a subfolder below the room folder, which the check must find as well.
    WriteYard("outdoor/yard", Yard());
    Json broken = Yard();
    broken["entities"][4]["targets[1]"] = "siren";
    WriteYard("broken", broken);
    GameData data(folder.path);
    std::ostringstream out;
    // Any room with a problem makes the result false. Each file gets its problems or "no
    // problems", in path order, with the hall written by the fixture between the two.
    EXPECT_FALSE(CheckAllRooms(data, out));
    const std::string room = (folder.path / "data/world/room/").string();
    EXPECT_EQ(out.str(), room + "broken.rer: entity 4 TRIGGER 'alarm': targets[1] 'siren' names no entity of the room\n" +
                             room + "hall.rer: no problems\n" + room + "outdoor/yard.rer: no problems\n");

    std::filesystem::remove(folder.path / "data/world/room/broken.rer");
    std::ostringstream clean;
    // Once the broken room is removed, every room passes and the result is true.
    EXPECT_TRUE(CheckAllRooms(data, clean)) << clean.str();
}

// A folder without rooms gives false and says so, rather than passing with nothing checked.
TEST_F(RoomCrossCheckTest, CheckAllFailsOnAFolderWithoutRooms) {
    std::filesystem::remove_all(folder.path / "data/world/room");
    GameData data(folder.path);
    std::ostringstream out;
    EXPECT_FALSE(CheckAllRooms(data, out));
    EXPECT_NE(out.str().find("no room files"), std::string::npos);
}

TEST_F(RoomCrossCheckTest, RoomFileFindsTheGameFolderItLiesIn) {
    // The game folder is the one above data/world/room, however deep the room file lies below it.
    EXPECT_EQ(GameFolderOf(folder.path / "data/world/room/outdoor/yard.rer"), folder.path);
    // A relative path is taken from the current folder, and the ".." inside it still leads back
    // into data/world/room.
    EXPECT_EQ(GameFolderOf("data/world/room/../room/hall.rer"), std::filesystem::current_path());
    // A file outside data/world/room has no game folder.
    EXPECT_EQ(GameFolderOf(folder.path / "data/world/yard.rer"), std::nullopt);
}

}  // namespace
}  // namespace pelra::roomtool
