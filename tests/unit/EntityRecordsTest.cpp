#include "world/EntityFactory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "actors/Enemies.h"
#include "actors/Hero.h"
#include "engine/Record.h"
#include "world/Entity.h"
#include "world/Tiles.h"

namespace pelra {
namespace {

// Field kinds as letters, so a record's layout reads as one short string:
// b Byte, f Flag, i Int16, F Float, v Vector, s ShortText, l LongText, r Bytes.
long KindBytes(char kind) {
    switch (kind) {
        case 'b':
        case 'f': return 1;
        case 'i': return 2;
        case 'F': return 4;
        case 'v': return 12;
        case 's': return 33;
        case 'l': return 256;
        default: return -1000;
    }
}

long LayoutBytes(const std::string& layout) {
    long bytes = 0;
    for (char kind : layout) bytes += KindBytes(kind);
    return bytes;
}

// Lists the fields a record walk visits, with their values.
class FieldLister : public RecordVisitor {
public:
    void Byte(const char* name, std::uint8_t& value) override { Add('b', name, std::to_string(value)); }
    void Flag(const char* name, bool& value) override { Add('f', name, value ? "true" : "false"); }
    void Int16(const char* name, std::int16_t& value) override { Add('i', name, std::to_string(value)); }
    void Float(const char* name, float& value) override { Add('F', name, std::to_string(value)); }
    void Vector(const char* name, Vec3& value) override {
        Add('v', name, std::to_string(value.x) + "," + std::to_string(value.y) + "," + std::to_string(value.z));
    }
    void ShortText(const char* name, std::string& value) override { Add('s', name, value); }
    void LongText(const char* name, std::string& value) override { Add('l', name, value); }
    void Bytes(const char* name, std::vector<std::uint8_t>& value, std::size_t) override {
        Add('r', name, std::string(value.begin(), value.end()));
    }

    std::string layout;
    std::vector<std::string> names;
    std::vector<std::string> values;

private:
    void Add(char kind, const char* name, const std::string& value) {
        layout += kind;
        names.emplace_back(name);
        values.push_back(std::string(name) + "=" + value);
    }
};

// Sets every field to a value of its own that no constructor uses, and texts
// to the full width of their field, so a field described with the wrong text
// width cannot be written.
class FieldFiller : public RecordVisitor {
public:
    void Byte(const char*, std::uint8_t& value) override { value = static_cast<std::uint8_t>(200 + Next()); }
    void Flag(const char*, bool& value) override { value = Next() % 2 == 0; }
    void Int16(const char*, std::int16_t& value) override { value = static_cast<std::int16_t>(-1000 - Next()); }
    void Float(const char*, float& value) override { value = 1000.25f + static_cast<float>(Next()); }
    void Vector(const char*, Vec3& value) override {
        const auto n = static_cast<float>(Next());
        value = {n + 0.5f, -n - 0.25f, 2.0f * n + 0.125f};
    }
    void ShortText(const char*, std::string& value) override { value = Text(32); }
    void LongText(const char*, std::string& value) override { value = Text(255); }
    void Bytes(const char*, std::vector<std::uint8_t>& value, std::size_t count) override {
        value.assign(count, static_cast<std::uint8_t>(Next()));
    }

private:
    int Next() { return ++counter; }
    std::string Text(std::size_t width) {
        std::string text = "field" + std::to_string(Next());
        text.resize(width, static_cast<char>('a' + counter % 26));
        return text;
    }
    int counter = 0;
};

std::string StreamBytes(std::FILE* stream) {
    const long size = std::ftell(stream);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::rewind(stream);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), stream), bytes.size());
    return bytes;
}

// Writes the record into a fresh temporary stream, left positioned at its end.
std::FILE* WriteRecord(Entity& entity) {
    std::FILE* stream = std::tmpfile();
    RecordWriter writer(stream);
    entity.DescribeRecord(writer);
    EXPECT_TRUE(writer.tooLong.empty()) << "first refused field: " << writer.tooLong.front();
    return stream;
}

struct RecordCase {
    std::int16_t typus;
    const char* keyword;
    std::int16_t category;
    long bytes;  // the class's own record, without the 163-byte header
    const char* layout;
};

// Sizes summed by hand from the record tables; layouts in file order.
const RecordCase recordCases[] = {
    {1000, "TILE", CATEGORY_ORDINARY, 29, "vivib"},
    {1001, "DOOR", CATEGORY_ORDINARY, 548, "vivib" "lsvsFsFFssissiii"},
    {2001, "CAMERA", CATEGORY_ORDINARY, 75, "iFFFFFsFFFFF"},
    {2002, "TRIGGER", CATEGORY_ORDINARY, 281, "ibFiiiii" "ssssssss"},
    {2003, "TOUCHFIELD", CATEGORY_ORDINARY, 115, "vssiffs"},
    {2004, "SOUND", CATEGORY_ORDINARY, 306, "liFbisiiF"},
    {2005, "MESSAGE", CATEGORY_ORDINARY, 293, "lsF"},
    {2006, "CONTROL", CATEGORY_ORDINARY, 45, "iiFFs"},
    {2007, "MARKER", CATEGORY_ORDINARY, 70, "sFs"},
    {2009, "VARIABLE", CATEGORY_ORDINARY, 6, "iii"},
    {2012, "ANIMATION", CATEGORY_ORDINARY, 172, "siFb" "ssss"},
    {2013, "ITEM", CATEGORY_ORDINARY, 113, "iissFiiis"},
    {2014, "SAVEPOINT", CATEGORY_ORDINARY, 6, "iii"},
    {2015, "TILEMOVER", CATEGORY_ORDINARY, 78, "sFsFF"},
    {2101, "PORTAL", CATEGORY_ORDINARY, 408, "lsvFssFs"},
    {3000, "UNIT", CATEGORY_UNIT, 0, ""},
    {3001, "HERO", CATEGORY_UNIT, 0, ""},
    {3100, "ENEMY", CATEGORY_UNIT, 0, ""},
    {3101, "MUTANT", CATEGORY_UNIT, 179, "iiiiiffffsssss"},
    {3102, "CLAWSHRIMP", CATEGORY_UNIT, 179, "iiiiiffffsssss"},
    {4000, "PARTICLE", CATEGORY_PARTICLES, 0, ""},
    {4001, "GRASS", CATEGORY_PARTICLES, 69, "sFFiFFFiv"},
    {4002, "FIRE", CATEGORY_PARTICLES, 8, "FF"},
    {4003, "FOUNTAIN", CATEGORY_PARTICLES, 34, "FFFFFFFFi"},
    {4004, "RAIN", CATEGORY_PARTICLES, 38, "FFFFFFFFFi"},
    {4005, "EXPLOSION", CATEGORY_PARTICLES, 4, "F"},
    {4101, "BLOOD", CATEGORY_PARTICLES, 0, ""},
    {4102, "2DSPRITE", CATEGORY_PARTICLES, 0, ""},
    {5001, "MELEEATTACK", CATEGORY_ORDINARY, 0, ""},
    {5002, "RANGEATTACK", CATEGORY_ORDINARY, 0, ""},
};

class EntityRecordTest : public testing::TestWithParam<RecordCase> {
protected:
    std::unique_ptr<Entity> Create() const {
        std::unique_ptr<Entity> entity = CreateEntity(GetParam().typus);
        EXPECT_NE(entity, nullptr);
        return entity;
    }
};

TEST_P(EntityRecordTest, CreatesItsClass) {
    const RecordCase& c = GetParam();
    const std::unique_ptr<Entity> entity = Create();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->typus, c.typus);
    EXPECT_EQ(entity->name, c.keyword);
    EXPECT_EQ(entity->category, c.category);
    EXPECT_TRUE(entity->IsAlive());
}

TEST_P(EntityRecordTest, RecordHasTheDescribedLayoutAndSize) {
    const RecordCase& c = GetParam();
    ASSERT_EQ(LayoutBytes(c.layout), c.bytes) << "the expected layout and size disagree";
    const std::unique_ptr<Entity> entity = Create();
    ASSERT_NE(entity, nullptr);

    FieldLister lister;
    entity->DescribeRecord(lister);
    EXPECT_EQ(lister.layout, c.layout);

    std::FILE* stream = WriteRecord(*entity);
    EXPECT_EQ(std::ftell(stream), c.bytes);
    std::fclose(stream);
}

TEST_P(EntityRecordTest, LoadReadsExactlyTheRecord) {
    const RecordCase& c = GetParam();
    const std::unique_ptr<Entity> written = Create();
    ASSERT_NE(written, nullptr);
    FieldFiller filler;
    written->DescribeRecord(filler);

    std::FILE* stream = WriteRecord(*written);
    std::fputs("next record", stream);
    std::rewind(stream);
    const std::unique_ptr<Entity> loaded = Create();
    ASSERT_NE(loaded, nullptr);
    loaded->Load(stream);
    EXPECT_EQ(std::ftell(stream), c.bytes);
    std::fclose(stream);
}

TEST_P(EntityRecordTest, RecordRoundTripsByteForByte) {
    const std::unique_ptr<Entity> original = Create();
    ASSERT_NE(original, nullptr);
    FieldFiller filler;
    original->DescribeRecord(filler);
    FieldLister filled;
    original->DescribeRecord(filled);

    std::FILE* first = WriteRecord(*original);
    const std::string firstBytes = StreamBytes(first);
    std::rewind(first);
    const std::unique_ptr<Entity> copy = Create();
    ASSERT_NE(copy, nullptr);
    copy->Load(first);
    std::fclose(first);

    FieldLister loaded;
    copy->DescribeRecord(loaded);
    EXPECT_EQ(loaded.values, filled.values);

    std::FILE* second = WriteRecord(*copy);
    EXPECT_EQ(StreamBytes(second), firstBytes);
    std::fclose(second);
}

// Field names become JSON keys beside the header's and beside "type", which
// holds the class keyword, so they must be unique.
TEST_P(EntityRecordTest, FieldNamesAreDistinctKeys) {
    const std::unique_ptr<Entity> entity = Create();
    ASSERT_NE(entity, nullptr);
    FieldLister lister;
    entity->DescribeHeader(lister);
    entity->DescribeRecord(lister);
    std::set<std::string> seen{"type"};
    for (const std::string& name : lister.names) {
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(seen.insert(name).second) << "repeated key " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, EntityRecordTest, testing::ValuesIn(recordCases),
                         [](const testing::TestParamInfo<RecordCase>& info) {
                             return "Typus" + std::to_string(info.param.typus);
                         });

TEST(EntityClassTableTest, ListsEveryClassOnceInTypusOrder) {
    std::vector<std::int16_t> listed;
    for (const EntityClass& entityClass : EntityClasses()) listed.push_back(entityClass.typus);
    std::vector<std::int16_t> expected;
    for (const RecordCase& c : recordCases) expected.push_back(c.typus);
    EXPECT_EQ(listed, expected);
}

TEST(EntityClassTableTest, KeywordAndTypusFindTheSameEntry) {
    for (const EntityClass& entityClass : EntityClasses()) {
        EXPECT_EQ(FindEntityClass(entityClass.keyword), &entityClass) << entityClass.keyword;
        EXPECT_EQ(FindEntityClass(entityClass.typus), &entityClass) << entityClass.typus;
    }
}

TEST(EntityClassTableTest, KeywordsMatchExactly) {
    for (const char* keyword : {"ENTITY", "tile", "TILE ", "", "2DSPRITES", "SPRITE"}) {
        EXPECT_EQ(FindEntityClass(std::string_view(keyword)), nullptr) << '"' << keyword << '"';
    }
}

class UnknownTypusTest : public testing::TestWithParam<std::int16_t> {};

TEST_P(UnknownTypusTest, CreatesNothing) {
    EXPECT_EQ(CreateEntity(GetParam()), nullptr);
    EXPECT_EQ(FindEntityClass(GetParam()), nullptr);
}

// The free-slot code, the unassigned gaps, the neighbours of every block and
// the ends of the range.
const std::int16_t unknownCodes[] = {0,    2008, 2010, 2011, -1,   1,    999,  1002,  2000,  2016,  2100,  2102,
                                     2999, 3002, 3099, 3103, 3999, 4006, 4100, 4103, 5000, 5003, 32767, -32768};

INSTANTIATE_TEST_SUITE_P(Codes, UnknownTypusTest, testing::ValuesIn(unknownCodes));

struct UnitDefaultsCase {
    std::int16_t typus;
    std::int16_t team;
    std::int16_t hitPoints;
    const char* modelName;
    std::int16_t collisionShape;
    Vec3 collisionSize;  // radius, height, depth
    float sightHalfAngle;
};

class UnitDefaultsTest : public testing::TestWithParam<UnitDefaultsCase> {};

// Units are configured through three constructors in a row; a later one must
// not undo what an earlier one set, and the shared ones must hold for all.
TEST_P(UnitDefaultsTest, StartsAsDescribed) {
    const UnitDefaultsCase& c = GetParam();
    const std::unique_ptr<Entity> entity = CreateEntity(c.typus);
    ASSERT_NE(entity, nullptr);
    const auto* unit = dynamic_cast<const Unit*>(entity.get());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->team, c.team);
    EXPECT_EQ(unit->hitPoints, c.hitPoints);
    EXPECT_EQ(unit->modelName, c.modelName);
    EXPECT_EQ(unit->collisionShape, c.collisionShape);
    EXPECT_TRUE(Equal({unit->collisionRadius, unit->collisionHeight, unit->collisionDepth}, c.collisionSize));
    EXPECT_EQ(unit->sightRange, 99.0f);
    EXPECT_EQ(unit->sightHalfAngle, c.sightHalfAngle);
    EXPECT_EQ(unit->nearRange, 2.0f);
    EXPECT_TRUE(unit->visible);
    EXPECT_TRUE(unit->conditionMet);
    EXPECT_EQ(unit->shadowType, 1);
    EXPECT_EQ(unit->shadowSize, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Units, UnitDefaultsTest,
    testing::Values(UnitDefaultsCase{3000, 0, -1, "", 0, {0.0f, 0.0f, 0.0f}, 45.0f},
                    UnitDefaultsCase{3001, 1, 100, "UNIT_HERO", 1, {0.5f, 2.0f, 0.5f}, 180.0f},
                    UnitDefaultsCase{3100, 2, -1, "", 0, {0.0f, 0.0f, 0.0f}, 45.0f},
                    UnitDefaultsCase{3101, 2, 10, "UNIT_ENEMY_MUTANT", 1, {0.4f, 2.0f, 0.4f}, 45.0f},
                    UnitDefaultsCase{3102, 2, 10, "UNIT_ENEMY_CLAWSHRIMP", 1, {0.7f, 1.2f, 0.7f}, 45.0f}),
    [](const testing::TestParamInfo<UnitDefaultsCase>& info) { return "Typus" + std::to_string(info.param.typus); });

TEST(TileDefaultsTest, DoorIsVisibleLikeEveryTile) {
    EXPECT_TRUE(Tile().visible);
    EXPECT_TRUE(Door().visible);
    EXPECT_EQ(Door().typus, 1001);
}

}  // namespace
}  // namespace pelra
