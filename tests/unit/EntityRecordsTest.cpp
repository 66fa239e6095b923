/*
 * Tests the entity class table and each class's record description through RecordVisitor walks.
 * The visitors here list a record's fields (FieldLister), fill each field with a distinct value
 * (FieldFiller), or list the fields that are not zero (NonZeroFields). The tests compare those
 * listings, and the bytes a RecordWriter puts in a temporary file, against recordCases, which
 * gives keyword, category, size and field layout per typus. Further tests cover Load reading
 * exactly one record, byte-for-byte round trips, start values, unique key names, lookup by keyword
 * and typus, and unit defaults.
 */
#include "world/EntityFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "actors/Unit.h"
#include "engine/Record.h"
#include "world/Entity.h"
#include "world/Tiles.h"

namespace pelra {
namespace {

// A record's fields as one line "name:kind name:kind ...", kinds as letters:
// b Byte, f Flag, i Int16, F Float, v Vector, s ShortText, l LongText, r Bytes.
long KindBytes(char kind) {
    // Byte and Flag take one byte, Int16 two, Float four, Vector three floats, and short and long
    // texts 33 and 256. Any other letter, r among them, gives -1000, which throws a layout sum far
    // from any real size.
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
    // Every colon is followed by a kind letter, so the size is the sum over the letters after the
    // colons. For TILE, spin:v shape:i shapeSize:v tileValue:i tileFlag:b gives 12 + 2 + 12 + 2 +
    // 1 = 29. An empty layout sums to 0.
    for (std::size_t colon = layout.find(':'); colon != std::string::npos; colon = layout.find(':', colon + 1)) {
        bytes += KindBytes(layout[colon + 1]);
    }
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
    // The count is ignored, and the bytes are listed as characters.
    void Bytes(const char* name, std::vector<std::uint8_t>& value, std::size_t) override {
        Add('r', name, std::string(value.begin(), value.end()));
    }

    std::string layout;
    std::vector<std::string> names;
    std::vector<std::string> values;

private:
    // Keeps three parallel listings: the layout line with fields separated by single spaces, the
    // bare names for the key check, and name=value pairs for comparing walks.
    void Add(char kind, const char* name, const std::string& value) {
        if (!layout.empty()) layout += ' ';
        layout += std::string(name) + ':' + kind;
        names.emplace_back(name);
        values.push_back(std::string(name) + "=" + value);
    }
};

// Sets every field to a value of its own that no constructor uses, and texts
// to the full width of their field, so a field described with the wrong text
// width cannot be written. Lists what it set.
class FieldFiller : public FieldLister {
public:
    void Byte(const char* name, std::uint8_t& value) override {
        // Counter values start at 1 and rise with every field, so fields of one kind differ; the
        // cast takes 200 + n modulo 256.
        value = static_cast<std::uint8_t>(200 + Next());
        FieldLister::Byte(name, value);
    }
    void Flag(const char* name, bool& value) override {
        // Flags alternate with the counter's parity.
        value = Next() % 2 == 0;
        FieldLister::Flag(name, value);
    }
    void Int16(const char* name, std::int16_t& value) override {
        value = static_cast<std::int16_t>(-1000 - Next());
        FieldLister::Int16(name, value);
    }
    void Float(const char* name, float& value) override {
        // 1000.25 plus a small whole number is exactly representable in a float.
        value = 1000.25f + static_cast<float>(Next());
        FieldLister::Float(name, value);
    }
    void Vector(const char* name, Vec3& value) override {
        const auto n = static_cast<float>(Next());
        value = {n + 0.5f, -n - 0.25f, 2.0f * n + 0.125f};
        FieldLister::Vector(name, value);
    }
    void ShortText(const char* name, std::string& value) override {
        // Short texts get 32 characters and long ones 255, one less than the 33 and 256 bytes that
        // KindBytes gives them.
        value = Text(32);
        FieldLister::ShortText(name, value);
    }
    void LongText(const char* name, std::string& value) override {
        value = Text(255);
        FieldLister::LongText(name, value);
    }
    void Bytes(const char* name, std::vector<std::uint8_t>& value, std::size_t count) override {
        // All count bytes get the same counter value.
        value.assign(count, static_cast<std::uint8_t>(Next()));
        FieldLister::Bytes(name, value, count);
    }

private:
    int Next() { return ++counter; }
    std::string Text(std::size_t width) {
        // Next runs before the padding letter is chosen, so the letter follows the counter just
        // taken. For example, field5 is padded with 'a' + 5 % 26, which is 'f'.
        std::string text = "field" + std::to_string(Next());
        text.resize(width, static_cast<char>('a' + counter % 26));
        return text;
    }
    int counter = 0;
};

// Lists the fields that are not zero or empty, as "name=value ...".
class NonZeroFields : public RecordVisitor {
public:
    void Byte(const char* name, std::uint8_t& value) override {
        if (value != 0) Add(name, std::to_string(value));
    }
    void Flag(const char* name, bool& value) override {
        if (value) Add(name, "1");
    }
    void Int16(const char* name, std::int16_t& value) override {
        if (value != 0) Add(name, std::to_string(value));
    }
    void Float(const char* name, float& value) override {
        // Floats print with %g, so 4.0 lists as 4 and 1.0 as 1, matching the default strings.
        if (value != 0.0f) Add(name, Number(value));
    }
    void Vector(const char* name, Vec3& value) override {
        if (!Equal(value, Vec3{})) Add(name, Number(value.x) + "," + Number(value.y) + "," + Number(value.z));
    }
    void ShortText(const char* name, std::string& value) override {
        if (!value.empty()) Add(name, "'" + value + "'");
    }
    // Long texts list the same way as short ones, in quotes.
    void LongText(const char* name, std::string& value) override { ShortText(name, value); }
    void Bytes(const char* name, std::vector<std::uint8_t>& value, std::size_t) override {
        // Lists the field once, as "bytes", if any one of its bytes is not zero.
        for (std::uint8_t byte : value) {
            if (byte != 0) {
                Add(name, "bytes");
                return;
            }
        }
    }

    std::string listed;

private:
    static std::string Number(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    void Add(const char* name, const std::string& value) {
        if (!listed.empty()) listed += ' ';
        listed += std::string(name) + "=" + value;
    }
};

std::string StreamBytes(std::FILE* stream) {
    // Reads from the start up to the current position, so the stream must stand at the end of the
    // written data; the read leaves it at that end again.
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
    // gtest evaluates the streamed message only when the check fails, so front() is read only from
    // a non-empty list.
    EXPECT_TRUE(writer.tooLong.empty()) << "first refused field: " << writer.tooLong.front();
    // The caller closes the stream.
    return stream;
}

struct RecordCase {
    std::int16_t typus;
    const char* keyword;
    std::int16_t category;
    long bytes;  // the class's own record, without the 163-byte header
    const char* layout;  // "name:kind" per field
};

// Sizes summed by hand from the record tables; fields in file order.
const char unitRecord[] =
    "memorySlot:i conditionVariable:i conditionType:i conditionValue:i unitValue:i "
    "usesSight:f usesNearSense:f mayMove:f mayAttack:f "
    "unitText:s targetName:s sightTrigger:s hitTrigger:s deathTrigger:s";

// Listed in increasing typus, the order the class table test compares against. DOOR's record opens
// with the five TILE fields. The four unit kinds share unitRecord: 5 * 2 + 4 * 1 + 5 * 33 = 179
// bytes. A size of 0 with an empty layout means the class describes no record fields.
const RecordCase recordCases[] = {
    {1000, "TILE", CATEGORY_ORDINARY, 29, "spin:v shape:i shapeSize:v tileValue:i tileFlag:b"},
    {1001, "DOOR", CATEGORY_ORDINARY, 548,
     "spin:v shape:i shapeSize:v tileValue:i tileFlag:b targetRoom:l targetMarker:s "
     "useSize:v heroAnimation:s enterDelay:F doorAnimation:s doorAnimationSpeed:F "
     "doorAnimationDelay:F doorText:s openTarget:s keyItem:i lockedTarget:s "
     "unlockTarget:s lockVariable:i lockOp:i lockValue:i"},
    {2001, "CAMERA", CATEGORY_ORDINARY, 75,
     "cameraMode:i cameraValue1:F cameraValue2:F turnFactor:F followFactor:F zoom:F "
     "cameraText:s cameraValue3:F zoneX0:F zoneZ0:F zoneX1:F zoneZ1:F"},
    {2002, "TRIGGER", CATEGORY_ORDINARY, 281,
     "reserved1:i reserved2:b delay:F count:i conditionVariable:i conditionOp:i "
     "conditionValue:i action:i targets[0]:s targets[1]:s targets[2]:s targets[3]:s "
     "targets[4]:s targets[5]:s targets[6]:s targets[7]:s"},
    {2003, "TOUCHFIELD", CATEGORY_ORDINARY, 115,
     "size:v enterTarget:s leaveTarget:s count:i watchHero:f watchUnits:f watchName:s"},
    {2004, "SOUND", CATEGORY_ORDINARY, 306,
     "soundName:l volume:i soundFactor:F soundFlag:b source:i sourceName:s "
     "repeatMode:i chance:i interval:F"},
    {2005, "MESSAGE", CATEGORY_ORDINARY, 293, "messageFile:l nextTarget:s delay:F"},
    {2006, "CONTROL", CATEGORY_ORDINARY, 45, "stateMode:i controlMode:i delay:F duration:F finishTarget:s"},
    {2007, "MARKER", CATEGORY_ORDINARY, 70, "nextMarker:s markerValue:F markerText2:s"},
    {2009, "VARIABLE", CATEGORY_ORDINARY, 6, "variable:i op:i value:i"},
    {2012, "ANIMATION", CATEGORY_ORDINARY, 172,
     "animationToPlay:s playMode:i playSpeed:F playLoop:b targets[0]:s targets[1]:s "
     "targets[2]:s targets[3]:s"},
    {2013, "ITEM", CATEGORY_ORDINARY, 113,
     "itemType:i amount:i doneTarget:s startTarget:s delay:F variable:i op:i value:i "
     "inventoryModel:s"},
    {2014, "SAVEPOINT", CATEGORY_ORDINARY, 6, "variable:i op:i value:i"},
    {2015, "TILEMOVER", CATEGORY_ORDINARY, 78, "tileName:s delay:F firstWaypoint:s speed:F turnSpeed:F"},
    {2101, "PORTAL", CATEGORY_ORDINARY, 408,
     "targetRoom:l targetMarker:s size:v portalValue1:F portalText1:s portalText2:s "
     "portalValue2:F portalText3:s"},
    {3000, "UNIT", CATEGORY_UNIT, 179, unitRecord},
    {3001, "HERO", CATEGORY_UNIT, 0, ""},
    {3100, "ENEMY", CATEGORY_UNIT, 179, unitRecord},
    {3101, "MUTANT", CATEGORY_UNIT, 179, unitRecord},
    {3102, "CLAWSHRIMP", CATEGORY_UNIT, 179, unitRecord},
    {4000, "PARTICLE", CATEGORY_PARTICLES, 0, ""},
    {4001, "GRASS", CATEGORY_PARTICLES, 69,
     "plantModel:s minSize:F maxSize:F count:i spreadX:F spreadZ:F sink:F form:i "
     "rotationJitter:v"},
    {4002, "FIRE", CATEGORY_PARTICLES, 8, "sizeFactor:F spread:F"},
    {4003, "FOUNTAIN", CATEGORY_PARTICLES, 34,
     "sizeFactor:F spread:F pitchJitter:F headingJitter:F gravity:F pitch:F floor:F "
     "speed:F rate:i"},
    {4004, "RAIN", CATEGORY_PARTICLES, 38,
     "sizeFactor:F minX:F minZ:F maxX:F maxZ:F fallPitch:F fallHeading:F startHeight:F "
     "floor:F rate:i"},
    {4005, "EXPLOSION", CATEGORY_PARTICLES, 4, "sizeFactor:F"},
    {4101, "BLOOD", CATEGORY_PARTICLES, 0, ""},
    {4102, "2DSPRITE", CATEGORY_PARTICLES, 0, ""},
    {5001, "MELEEATTACK", CATEGORY_ORDINARY, 0, ""},
    {5002, "RANGEATTACK", CATEGORY_ORDINARY, 0, ""},
};

// Record fields that start other than zero or empty; every other field of
// every class starts at zero or empty.
struct RecordDefaults {
    std::int16_t typus;
    const char* nonZero;
};

const char unitDefaults[] = "usesSight=1 usesNearSense=1 mayMove=1 mayAttack=1";

// Entries are in the NonZeroFields format and in field order; a typus absent here has no field
// that starts non-zero.
const RecordDefaults recordDefaults[] = {
    {2001, "cameraValue1=4 cameraValue2=4 turnFactor=1 zoom=1 cameraValue3=1"},
    {2002, "count=-1"},
    {2003, "count=-1 watchHero=1"},
    {2004, "volume=100 soundFactor=1 chance=100"},
    {2012, "playMode=1 playSpeed=1"},
    {2101, "portalValue1=1 portalValue2=1"},
    {3000, unitDefaults},
    {3100, unitDefaults},
    {3101, unitDefaults},
    {3102, unitDefaults},
    {4002, "sizeFactor=1"},
    {4003, "sizeFactor=1"},
    {4004, "sizeFactor=1"},
    {4005, "sizeFactor=1"},
};

std::string NonZeroDefaults(std::int16_t typus) {
    for (const RecordDefaults& d : recordDefaults) {
        // The first entry with the typus wins; if there is none, the result is the empty listing
        // of an all-zero record.
        if (d.typus == typus) return d.nonZero;
    }
    return "";
}

// gtest finds this PrintTo by argument-dependent lookup and prints a case as its keyword in
// failure messages.
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.keyword; }

class EntityRecordTest : public testing::TestWithParam<RecordCase> {
protected:
    std::unique_ptr<Entity> Create() const {
        std::unique_ptr<Entity> entity = CreateEntity(GetParam().typus);
        // EXPECT only records the failure and returns, so callers ASSERT again before using the
        // pointer.
        EXPECT_NE(entity, nullptr);
        return entity;
    }
};

TEST_P(EntityRecordTest, CreatesItsClass) {
    const RecordCase& c = GetParam();
    const std::unique_ptr<Entity> entity = Create();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->typus, c.typus);
    // A new entity's name is its class keyword.
    EXPECT_EQ(entity->name, c.keyword);
    EXPECT_EQ(entity->category, c.category);
    // Every class in the table creates a living entity, unlike TYPUS_FREE below.
    EXPECT_TRUE(entity->IsAlive());
}

TEST_P(EntityRecordTest, RecordHasTheDescribedFieldsAndSize) {
    const RecordCase& c = GetParam();
    // Checks the table row against itself first, so a slip in the hand-summed size is reported
    // apart from a record mismatch.
    ASSERT_EQ(LayoutBytes(c.layout), c.bytes) << "the expected layout and size disagree";
    const std::unique_ptr<Entity> entity = Create();
    ASSERT_NE(entity, nullptr);

    FieldLister lister;
    entity->DescribeRecord(lister);
    // Compares names, kinds and their order in one string.
    EXPECT_EQ(lister.layout, c.layout);

    std::FILE* stream = WriteRecord(*entity);
    // The writer leaves the stream at the record's end, so its position is the byte count.
    EXPECT_EQ(std::ftell(stream), c.bytes);
    std::fclose(stream);
}

TEST_P(EntityRecordTest, LoadReadsExactlyTheRecord) {
    const RecordCase& c = GetParam();
    const std::unique_ptr<Entity> written = Create();
    ASSERT_NE(written, nullptr);
    const std::unique_ptr<Entity> loaded = Create();
    ASSERT_NE(loaded, nullptr);
    FieldFiller filler;
    // Filling gives every field a distinctive, full-width value before it is written.
    written->DescribeRecord(filler);

    std::FILE* stream = WriteRecord(*written);
    // Bytes after the record let a Load that reads too far run past c.bytes instead of stopping at
    // the end of the file.
    std::fputs("next record", stream);
    std::rewind(stream);
    loaded->Load(stream);
    // Load must stop exactly at the record's end, where a following record would start.
    EXPECT_EQ(std::ftell(stream), c.bytes);
    std::fclose(stream);
}

TEST_P(EntityRecordTest, RecordRoundTripsByteForByte) {
    const std::unique_ptr<Entity> original = Create();
    const std::unique_ptr<Entity> copy = Create();
    ASSERT_NE(original, nullptr);
    ASSERT_NE(copy, nullptr);
    FieldFiller filler;
    original->DescribeRecord(filler);
    FieldLister filled;
    original->DescribeRecord(filled);
    // The second walk must list what the filler set, so every field the walk writes is stored in
    // the entity.
    EXPECT_EQ(filled.values, filler.values) << "a field is not kept in the object";

    std::FILE* first = WriteRecord(*original);
    const std::string firstBytes = StreamBytes(first);
    // StreamBytes left the stream at its end, so it is rewound before loading.
    std::rewind(first);
    copy->Load(first);
    std::fclose(first);

    FieldLister loaded;
    copy->DescribeRecord(loaded);
    EXPECT_EQ(loaded.values, filled.values);

    std::FILE* second = WriteRecord(*copy);
    // Writing the loaded copy must reproduce the first record exactly.
    EXPECT_EQ(StreamBytes(second), firstBytes);
    std::fclose(second);
}

// A room tool that leaves out a field gets this start value.
TEST_P(EntityRecordTest, RecordStartsWithTheDescribedDefaults) {
    const std::unique_ptr<Entity> entity = Create();
    ASSERT_NE(entity, nullptr);
    NonZeroFields fields;
    entity->DescribeRecord(fields);
    // Compared as one string, so the non-zero fields, their values and their order must all match
    // the table.
    EXPECT_EQ(fields.listed, NonZeroDefaults(GetParam().typus));
}

// Field names become JSON keys beside the header's and beside "type", which
// holds the class keyword, so they must be unique.
TEST_P(EntityRecordTest, FieldNamesAreDistinctKeys) {
    const std::unique_ptr<Entity> entity = Create();
    ASSERT_NE(entity, nullptr);
    FieldLister lister;
    // Header and record go into one lister, so a name repeated across the two is caught as well.
    entity->DescribeHeader(lister);
    entity->DescribeRecord(lister);
    // Seeded with "type" so that no field may use that key.
    std::set<std::string> seen{"type"};
    for (const std::string& name : lister.names) {
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(seen.insert(name).second) << "repeated key " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(EntityClasses, EntityRecordTest, testing::ValuesIn(recordCases),
                         [](const testing::TestParamInfo<RecordCase>& info) {
                             // Cases are named by typus, such as Typus1000.
                             return "Typus" + std::to_string(info.param.typus);
                         });

TEST(EntityClassTableTest, ListsEveryClassOnceInTypusOrder) {
    std::vector<std::int16_t> listed;
    for (const EntityClass& entityClass : EntityClasses()) listed.push_back(entityClass.typus);
    std::vector<std::int16_t> expected;
    for (const RecordCase& c : recordCases) expected.push_back(c.typus);
    // The table lists exactly the classes of recordCases, each once and in that order.
    EXPECT_EQ(listed, expected);
}

TEST(EntityClassTableTest, KeywordAndTypusFindTheSameEntry) {
    for (const EntityClass& entityClass : EntityClasses()) {
        // Both lookups must return the very same table entry, compared by address.
        EXPECT_EQ(FindEntityClass(entityClass.keyword), &entityClass) << entityClass.keyword;
        EXPECT_EQ(FindEntityClass(entityClass.typus), &entityClass) << entityClass.typus;
    }
}

TEST(EntityClassTableTest, KeywordsMatchExactly) {
    // Lowercase, a trailing space, the empty string and near names all miss, because matching is
    // exact.
    for (const char* keyword : {"ENTITY", "tile", "TILE ", "", "2DSPRITES", "SPRITE"}) {
        EXPECT_EQ(FindEntityClass(std::string_view(keyword)), nullptr) << '"' << keyword << '"';
    }
}

class EntityUnknownTypusTest : public testing::TestWithParam<std::int16_t> {};

TEST_P(EntityUnknownTypusTest, CreatesNothing) {
    EXPECT_EQ(CreateEntity(GetParam()), nullptr);
    EXPECT_EQ(FindEntityClass(GetParam()), nullptr);
}

TEST(EntityFreeTypusTest, CreatesAPlainEntityThatIsNotAlive) {
    // The factory accepts TYPUS_FREE although the table has no entry for it, and the entity it
    // makes is not alive.
    const std::unique_ptr<Entity> entity = CreateEntity(TYPUS_FREE);
    ASSERT_NE(entity, nullptr);
    EXPECT_FALSE(entity->IsAlive());
    EXPECT_EQ(FindEntityClass(TYPUS_FREE), nullptr);
}

// The unassigned gaps, the neighbours of every block and the ends of the
// range.
const std::int16_t unknownCodes[] = {2008, 2010, 2011, -1,   1,    999,  1002,  2000,  2016,  2100,  2102,
                                     2999, 3002, 3099, 3103, 3999, 4006, 4100, 4103, 5000, 5003, 32767, -32768};

// There is no name generator, so these cases are named by index.
INSTANTIATE_TEST_SUITE_P(EntityCodes, EntityUnknownTypusTest, testing::ValuesIn(unknownCodes));

struct UnitDefaultsCase {
    std::int16_t typus;
    std::int16_t team;
    std::int16_t hitPoints;
    const char* modelName;
    std::int16_t collisionShape;
    Vec3 collisionSize;  // radius, height, depth
    float sightHalfAngle;
};

class EntityUnitDefaultsTest : public testing::TestWithParam<UnitDefaultsCase> {};

// Units are configured through three constructors in a row; a later one must
// not undo what an earlier one set, and the shared ones must hold for all.
TEST_P(EntityUnitDefaultsTest, StartsAsDescribed) {
    const UnitDefaultsCase& c = GetParam();
    const std::unique_ptr<Entity> entity = CreateEntity(c.typus);
    ASSERT_NE(entity, nullptr);
    const auto* unit = dynamic_cast<const Unit*>(entity.get());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->team, c.team);
    EXPECT_EQ(unit->hitPoints, c.hitPoints);
    EXPECT_EQ(unit->modelName, c.modelName);
    EXPECT_EQ(unit->collisionShape, c.collisionShape);
    // The three collision sizes are compared as one vector.
    EXPECT_TRUE(Equal({unit->collisionRadius, unit->collisionHeight, unit->collisionDepth}, c.collisionSize));
    // Sight range, near range, visibility, condition and shadow values are the same for every unit
    // kind.
    EXPECT_EQ(unit->sightRange, 99.0f);
    EXPECT_EQ(unit->sightHalfAngle, c.sightHalfAngle);
    EXPECT_EQ(unit->nearRange, 2.0f);
    EXPECT_TRUE(unit->visible);
    EXPECT_TRUE(unit->conditionMet);
    EXPECT_EQ(unit->shadowType, 1);
    EXPECT_EQ(unit->shadowSize, 0.5f);
}

// The base UNIT and ENEMY classes keep hit points of -1, no model and a zero collision size; only
// the hero has a sight half angle of 180.
INSTANTIATE_TEST_SUITE_P(
    EntityUnits, EntityUnitDefaultsTest,
    testing::Values(UnitDefaultsCase{TYPUS_UNIT, TEAM_NEUTRAL, -1, "", 0, {0.0f, 0.0f, 0.0f}, 45.0f},
                    UnitDefaultsCase{TYPUS_HERO, TEAM_HERO, 100, "UNIT_HERO", 1, {0.5f, 2.0f, 0.5f}, 180.0f},
                    UnitDefaultsCase{TYPUS_ENEMY, TEAM_ENEMIES, -1, "", 0, {0.0f, 0.0f, 0.0f}, 45.0f},
                    UnitDefaultsCase{TYPUS_MUTANT, TEAM_ENEMIES, 10, "UNIT_ENEMY_MUTANT", 1, {0.4f, 2.0f, 0.4f}, 45.0f},
                    UnitDefaultsCase{TYPUS_CLAWSHRIMP, TEAM_ENEMIES, 10, "UNIT_ENEMY_CLAWSHRIMP", 1, {0.7f, 1.2f, 0.7f},
                                     45.0f}),
    [](const testing::TestParamInfo<UnitDefaultsCase>& info) { return "Typus" + std::to_string(info.param.typus); });

TEST(EntityTileDefaultsTest, DoorIsVisibleLikeEveryTile) {
    EXPECT_TRUE(Tile().visible);
    // Door gets the visibility set for tiles, along with its own typus.
    EXPECT_TRUE(Door().visible);
    EXPECT_EQ(Door().typus, TYPUS_DOOR);
}

}  // namespace
}  // namespace pelra
