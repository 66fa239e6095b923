/*
 * Checks the ms3d encoder, decoder, file writer, stream reader and reference checker against each
 * other and against damaged input. Files are built from the shared helpers (square, arm and the
 * RichFile below), encoded or written, then decoded or read back and compared field by field and
 * byte by byte. Damage tests cut the bytes short, overwrite count fields at offsets the Layout
 * struct derives from the record sizes, or scramble bytes at random. DecodeExactly puts the input
 * in a heap block of exactly its size, so a sanitizer sees any read past the data.
 */
#include "graphics/Ms3dFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "TestSupport.h"

namespace pelra {
namespace {

using test::ArmFile;
using test::MakeJoint;
using test::MakeMaterial;
using test::MakeTriangle;
using test::MakeVertex;
using test::MemoryStream;
using test::SquareFile;
using test::TempFolder;

// Prints both vectors on failure, so the differing component shows in the test output.
void ExpectSameVec(Vec3 a, Vec3 b) { EXPECT_TRUE(Equal(a, b)) << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z; }

void ExpectSameKeys(const std::vector<ms3d::Keyframe>& a, const std::vector<ms3d::Keyframe>& b) {
    // Stops this helper before the loop when the key counts differ, so the loop never indexes past
    // the shorter list.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].time, b[k].time);
        ExpectSameVec(a[k].value, b[k].value);
    }
}

// Every field of two files.
void ExpectSameFile(const ms3d::File& a, const ms3d::File& b) {
    // Compares every stored field, including flags, reference counts and animation values that the
    // helper files leave at their defaults, so a field lost on the way through the format shows
    // here.
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.version, b.version);
    // Each ASSERT on a count returns from this helper before its loop, so indices stay valid in
    // both files.
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        EXPECT_EQ(a.vertices[i].flags, b.vertices[i].flags);
        ExpectSameVec(a.vertices[i].position, b.vertices[i].position);
        EXPECT_EQ(a.vertices[i].bone, b.vertices[i].bone);
        EXPECT_EQ(a.vertices[i].referenceCount, b.vertices[i].referenceCount);
    }
    ASSERT_EQ(a.triangles.size(), b.triangles.size());
    for (std::size_t i = 0; i < a.triangles.size(); ++i) {
        const ms3d::Triangle& x = a.triangles[i];
        const ms3d::Triangle& y = b.triangles[i];
        EXPECT_EQ(x.flags, y.flags);
        EXPECT_EQ(x.vertices, y.vertices);
        for (std::size_t c = 0; c < 3; ++c) ExpectSameVec(x.normals[c], y.normals[c]);
        EXPECT_EQ(x.s, y.s);
        EXPECT_EQ(x.t, y.t);
        EXPECT_EQ(x.smoothingGroup, y.smoothingGroup);
        EXPECT_EQ(x.group, y.group);
    }
    ASSERT_EQ(a.groups.size(), b.groups.size());
    for (std::size_t i = 0; i < a.groups.size(); ++i) {
        EXPECT_EQ(a.groups[i].flags, b.groups[i].flags);
        EXPECT_EQ(a.groups[i].name, b.groups[i].name);
        EXPECT_EQ(a.groups[i].triangles, b.groups[i].triangles);
        EXPECT_EQ(a.groups[i].material, b.groups[i].material);
    }
    ASSERT_EQ(a.materials.size(), b.materials.size());
    for (std::size_t i = 0; i < a.materials.size(); ++i) {
        const ms3d::Material& x = a.materials[i];
        const ms3d::Material& y = b.materials[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.ambient, y.ambient);
        EXPECT_EQ(x.diffuse, y.diffuse);
        EXPECT_EQ(x.specular, y.specular);
        EXPECT_EQ(x.emissive, y.emissive);
        EXPECT_EQ(x.shininess, y.shininess);
        EXPECT_EQ(x.transparency, y.transparency);
        EXPECT_EQ(x.mode, y.mode);
        EXPECT_EQ(x.texture, y.texture);
        EXPECT_EQ(x.alphaMap, y.alphaMap);
    }
    // The animation header values come before the joints in the comparison; totalFrames and
    // currentTime are set only by RichFile.
    EXPECT_EQ(a.fps, b.fps);
    EXPECT_EQ(a.currentTime, b.currentTime);
    EXPECT_EQ(a.totalFrames, b.totalFrames);
    ASSERT_EQ(a.joints.size(), b.joints.size());
    for (std::size_t i = 0; i < a.joints.size(); ++i) {
        const ms3d::Joint& x = a.joints[i];
        const ms3d::Joint& y = b.joints[i];
        EXPECT_EQ(x.flags, y.flags);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.parent, y.parent);
        ExpectSameVec(x.rotation, y.rotation);
        ExpectSameVec(x.position, y.position);
        ExpectSameKeys(x.rotationKeys, y.rotationKeys);
        ExpectSameKeys(x.positionKeys, y.positionKeys);
    }
}

// The arm with keys on two joints, a second group without material and
// every odd field set.
ms3d::File RichFile() {
    // Starts from the arm and sets fields to non-default values, so a field that is dropped,
    // swapped or stored at the wrong width fails the comparison.
    ms3d::File file = ArmFile();
    file.version = 3;
    file.vertices[0].flags = 2;
    file.vertices[1].referenceCount = 9;
    file.triangles[1].flags = 0x1234;
    file.triangles[1].smoothingGroup = 7;
    ms3d::Group second;
    second.flags = 1;
    second.name = "second";
    second.triangles = {1};
    // A material index of -1 gives a group with no material; FindBadReference accepts it (see
    // FindsNoBadReferenceInSoundFiles).
    second.material = -1;
    file.groups.push_back(second);
    // Triangle 1 now names the new group at index 1, which exists, so the file still has no bad
    // reference.
    file.triangles[1].group = 1;
    file.materials.push_back(MakeMaterial("3metal", "textures\\metal.bmp"));
    file.materials[1].shininess = 12.5f;
    file.materials[1].transparency = 0.25f;
    file.materials[1].mode = 3;
    file.materials[1].alphaMap = "alpha.bmp";
    file.materials[1].emissive = {0.1f, 0.2f, 0.3f, 0.4f};
    file.currentTime = 3.5f;
    file.totalFrames = 30;
    file.joints[0].flags = 8;
    file.joints[0].rotation = {0.1f, -0.2f, 0.3f};
    // Root gets two rotation keys and no position keys, which is why the damaged-count messages
    // below read "65535 + 0" and "2 + 65535" for joint 0.
    file.joints[0].rotationKeys = {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 1.5f}}};
    file.joints[1].positionKeys = {{0.5f, {1, 2, 3}}};
    return file;
}

// Records a test failure if encoding fails but still returns an empty vector, so the caller can go
// on comparing sizes or bytes.
std::vector<std::uint8_t> Encoded(const ms3d::File& file) {
    std::string problem;
    const auto bytes = ms3d::Encode(file, problem);
    EXPECT_TRUE(bytes.has_value()) << problem;
    return bytes.value_or(std::vector<std::uint8_t>{});
}

// Decodes exactly size bytes from a block of their own, so that any read
// past them is a heap overflow the sanitizer sees.
std::optional<ms3d::File> DecodeExactly(const std::vector<std::uint8_t>& bytes, std::size_t size, std::string& problem) {
    // Allocates at least one byte, so an empty input still passes a pointer into a live block; the
    // copy is skipped for zero.
    auto block = std::make_unique<std::uint8_t[]>(size == 0 ? 1 : size);
    if (size > 0) std::memcpy(block.get(), bytes.data(), size);
    return ms3d::Decode(block.get(), size, problem);
}

// The name becomes the test suffix in the suite name; make builds a fresh file for each run.
struct RoundTripCase {
    const char* name;
    ms3d::File (*make)();
};

class Ms3dRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// Goes through the disk and a FILE* rather than memory, then re-encodes both files, which catches
// any stored byte that ExpectSameFile does not look at.
TEST_P(Ms3dRoundTripTest, WriteThenReadGivesTheSameFile) {
    TempFolder folder;
    const ms3d::File original = GetParam().make();
    std::string problem;
    ASSERT_TRUE(ms3d::Write("model.ms3d", original, problem)) << problem;
    std::FILE* stream = std::fopen("model.ms3d", "rb");
    ASSERT_NE(stream, nullptr);
    const std::optional<ms3d::File> read = ms3d::Read(stream, problem);
    std::fclose(stream);
    ASSERT_TRUE(read.has_value()) << problem;
    ExpectSameFile(*read, original);
    // And written again, byte for byte the same file.
    EXPECT_EQ(Encoded(*read), Encoded(original));
}

// Cases run from an empty file to one whose names fill their fields.
INSTANTIATE_TEST_SUITE_P(
    Files, Ms3dRoundTripTest,
    testing::Values(RoundTripCase{"Empty", [] { return ms3d::File{}; }}, RoundTripCase{"Square", &SquareFile},
                    RoundTripCase{"Arm", [] { return ArmFile(); }}, RoundTripCase{"Rich", &RichFile},
                    RoundTripCase{"FullLengthNames",
                                  [] {
                                      // 32 characters for names and 128 for file names are the
                                      // longest lengths Write accepts;
                                      // WriteRefusesWhatTheFormatCannotHold shows 33 and 129
                                      // refused.
                                      ms3d::File file = RichFile();
                                      file.groups[0].name = std::string(32, 'g');
                                      file.materials[0].name = std::string(32, 'm');
                                      file.materials[0].texture = std::string(128, 't');
                                      file.materials[0].alphaMap = std::string(128, 'a');
                                      file.joints[0].name = std::string(32, 'j');
                                      file.joints[1].parent = std::string(32, 'j');
                                      return file;
                                  }}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// Sizes add up per record: an empty file is 14 header bytes, five 2-byte counts and 12 bytes of
// animation header, 36 in all; each vertex adds 15, each triangle 70, each material 361, each
// group 36 plus 2 per triangle index, each joint 93 plus 16 per key.
TEST(Ms3dFileTest, RecordsHaveTheirStoredSizes) {
    ms3d::File file;
    const std::size_t empty = Encoded(file).size();
    EXPECT_EQ(empty, 14u + 2 + 2 + 2 + 2 + 12 + 2);
    file.vertices.resize(2);
    EXPECT_EQ(Encoded(file).size(), empty + 2 * 15);
    file.triangles.resize(3);
    EXPECT_EQ(Encoded(file).size(), empty + 2 * 15 + 3 * 70);
    file.materials.resize(1);
    EXPECT_EQ(Encoded(file).size(), empty + 2 * 15 + 3 * 70 + 361);
    ms3d::Group group;
    group.triangles = {0, 1, 2};
    file.groups = {group};
    // One group listing three triangles adds 36 + 3 × 2 = 42 bytes.
    EXPECT_EQ(Encoded(file).size(), empty + 2 * 15 + 3 * 70 + 361 + 36 + 6);
    file.joints = {MakeJoint("a", "", {}, {{0, {}}}, {{0, {}}, {1, {}}})};
    // One rotation key and two position keys: 93 + 3 × 16 = 141 bytes for the joint.
    EXPECT_EQ(Encoded(file).size(), empty + 2 * 15 + 3 * 70 + 361 + 36 + 6 + 93 + 3 * 16);
}

// Layout of the first vertex: id at 0–9, version at 10–13, vertex count at 14–15, then the vertex
// flag byte at 16, x at 17–20, y and z after it, and the bone at 29.
TEST(Ms3dFileTest, StoresLittleEndianFieldsInFileOrder) {
    ms3d::File file;
    file.vertices = {MakeVertex({1.0f, 0, 0}, -1)};
    const std::vector<std::uint8_t> bytes = Encoded(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), "MS3D000000");
    EXPECT_EQ(bytes[10], 4);  // version 4, low byte first
    EXPECT_EQ(bytes[14], 1);  // one vertex
    EXPECT_EQ(bytes[15], 0);
    // 1.0f is 0x3F800000.
    EXPECT_EQ(bytes[17], 0x00);
    // Little-endian 0x3F800000 puts 0x00 at 17 and 18, 0x80 at 19 and 0x3F at 20.
    EXPECT_EQ(bytes[19], 0x80);
    EXPECT_EQ(bytes[20], 0x3F);
    // A bone of -1 is stored as the single byte 0xFF.
    EXPECT_EQ(bytes[29], 0xFF);  // bone -1
}

// The backslashes in the texture path come back unchanged, and text shorter than its field comes
// back without padding.
TEST(Ms3dFileTest, TextEndsAtTheFirstZeroAndIsKeptAsStored) {
    ms3d::File file = SquareFile();
    file.materials[0].texture = "skins\\crate.bmp";
    const std::vector<std::uint8_t> bytes = Encoded(file);
    std::string problem;
    const auto read = ms3d::Decode(bytes.data(), bytes.size(), problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(read->materials[0].texture, "skins\\crate.bmp");
    EXPECT_EQ(read->groups[0].name, "square");
}

// Each case spoils a fresh ArmFile; Write must fail, name the field in its problem text, and leave
// no file on disk. A count of 65536 is one past what a 16-bit count holds, and an embedded zero
// would cut the text short when read.
TEST(Ms3dFileTest, WriteRefusesWhatTheFormatCannotHold) {
    TempFolder folder;
    struct Case {
        const char* what;
        void (*spoil)(ms3d::File&);
    };
    const Case cases[] = {
        {"group name", [](ms3d::File& f) { f.groups[0].name = std::string(33, 'g'); }},
        {"material name", [](ms3d::File& f) { f.materials[0].name = std::string(33, 'm'); }},
        {"texture file name", [](ms3d::File& f) { f.materials[0].texture = std::string(129, 't'); }},
        {"alpha map file name", [](ms3d::File& f) { f.materials[0].alphaMap = std::string(129, 'a'); }},
        {"joint name", [](ms3d::File& f) { f.joints[0].name = std::string(33, 'j'); }},
        {"parent name", [](ms3d::File& f) { f.joints[1].parent = std::string(33, 'p'); }},
        {"zero byte", [](ms3d::File& f) { f.joints[0].name = std::string("ro\0ot", 5); }},
        {"vertices", [](ms3d::File& f) { f.vertices.resize(65536); }},
        {"triangles in group", [](ms3d::File& f) { f.groups[0].triangles.resize(65536); }},
        {"rotation keys", [](ms3d::File& f) { f.joints[0].rotationKeys.resize(65536); }},
    };
    for (const Case& c : cases) {
        ms3d::File file = ArmFile();
        c.spoil(file);
        std::string problem;
        EXPECT_FALSE(ms3d::Write("spoiled.ms3d", file, problem)) << c.what;
        EXPECT_NE(problem.find(c.what), std::string::npos) << problem;
        EXPECT_FALSE(std::filesystem::exists("spoiled.ms3d")) << c.what;
    }
}

// The problem text must carry the path that could not be written.
TEST(Ms3dFileTest, WriteToAFolderThatDoesNotExistFails) {
    TempFolder folder;
    std::string problem;
    EXPECT_FALSE(ms3d::Write("nowhere/model.ms3d", SquareFile(), problem));
    EXPECT_NE(problem.find("nowhere/model.ms3d"), std::string::npos);
}

// Five extra bytes after the last joint are ignored and the decoded file equals RichFile.
TEST(Ms3dFileTest, AnythingAfterTheJointsIsIgnored) {
    std::vector<std::uint8_t> bytes = Encoded(RichFile());
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
    std::string problem;
    const auto read = ms3d::Decode(bytes.data(), bytes.size(), problem);
    ASSERT_TRUE(read) << problem;
    ExpectSameFile(*read, RichFile());
}

TEST(Ms3dFileTest, FindsNoBadReferenceInSoundFiles) {
    EXPECT_EQ(ms3d::FindBadReference(SquareFile()), "");
    EXPECT_EQ(ms3d::FindBadReference(ArmFile()), "");
    EXPECT_EQ(ms3d::FindBadReference(RichFile()), "");
    // An empty file has nothing to reference, so it is reported sound.
    EXPECT_EQ(ms3d::FindBadReference(ms3d::File{}), "");
}

// --- Damaged input -------------------------------------------------------

TEST(DamagedMs3dTest, EveryCutOffFileIsRefused) {
    // Every shorter prefix of a valid file, from zero bytes up to one byte short, must be refused
    // with a message; only the full length decodes.
    const std::vector<std::uint8_t> bytes = Encoded(RichFile());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        std::string problem;
        EXPECT_FALSE(DecodeExactly(bytes, size, problem).has_value()) << "cut at " << size;
        EXPECT_FALSE(problem.empty()) << "cut at " << size;
    }
    std::string problem;
    EXPECT_TRUE(DecodeExactly(bytes, bytes.size(), problem).has_value()) << problem;
}

TEST(DamagedMs3dTest, CutOffStreamsAreRefused) {
    const std::vector<std::uint8_t> bytes = Encoded(RichFile());
    // Cuts at empty, inside the header, inside the vertex count, halfway, and one byte short, this
    // time through a stream.
    for (std::size_t size : {std::size_t{0}, std::size_t{13}, std::size_t{15}, bytes.size() / 2, bytes.size() - 1}) {
        MemoryStream stream(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        std::string problem;
        EXPECT_FALSE(ms3d::Read(stream.get(), problem).has_value()) << size;
        EXPECT_FALSE(problem.empty());
    }
    std::string problem;
    // A null stream is refused with a fixed message.
    EXPECT_FALSE(ms3d::Read(nullptr, problem).has_value());
    EXPECT_EQ(problem, "the file cannot be opened");
}

// Byte offsets of the count fields of a file, from its layout.
struct Layout {
    // For RichFile (4 vertices, 2 triangles, groups of 2 and 1 triangles, 2 materials): triangle
    // count at 14 + 2 + 60 = 76, group count at 218, first group's triangle count at 220 + 33 =
    // 253, material count at 220 + 40 + 38 = 298, joint count at 298 + 2 + 722 + 12 = 1034, first
    // joint's key counts at 1125 and 1127.
    explicit Layout(const ms3d::File& file) {
        vertexCount = 14;
        triangleCount = vertexCount + 2 + 15 * file.vertices.size();
        groupCount = triangleCount + 2 + 70 * file.triangles.size();
        std::size_t at = groupCount + 2;
        // 33 skips the group's flag byte and its 32-byte name.
        firstGroupTriangles = at + 33;
        for (const ms3d::Group& group : file.groups) at += 36 + 2 * group.triangles.size();
        materialCount = at;
        jointCount = materialCount + 2 + 361 * file.materials.size() + 12;
        // 89 bytes of joint data precede the two key counts; together with the counts they make
        // the 93-byte record.
        firstJointRotationKeys = jointCount + 2 + 89;
        firstJointPositionKeys = firstJointRotationKeys + 2;
    }
    std::size_t vertexCount, triangleCount, groupCount, firstGroupTriangles, materialCount, jointCount,
        firstJointRotationKeys, firstJointPositionKeys;
};

struct CountCase {
    const char* name;
    // Pointer to a Layout member, which selects the count field this case overwrites.
    std::size_t Layout::*offset;
    std::uint16_t value;
    const char* problem;
};

class DamagedMs3dCountTest : public testing::TestWithParam<CountCase> {};

// Writes the value as a 16-bit little-endian count at that offset and expects the exact problem
// text.
TEST_P(DamagedMs3dCountTest, CountBeyondTheDataIsRefusedBeforeAllocating) {
    const ms3d::File file = RichFile();
    std::vector<std::uint8_t> bytes = Encoded(file);
    const Layout layout(file);
    const std::size_t at = layout.*GetParam().offset;
    // Both bytes of the count must lie inside the encoded data.
    ASSERT_LT(at + 1, bytes.size());
    bytes[at] = static_cast<std::uint8_t>(GetParam().value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(GetParam().value >> 8);
    std::string problem;
    EXPECT_FALSE(DecodeExactly(bytes, bytes.size(), problem).has_value());
    EXPECT_EQ(problem, GetParam().problem);
}

// OneJointTooMany claims 4 joints where RichFile has 3, so a small overrun is refused, not only a
// huge one.
INSTANTIATE_TEST_SUITE_P(
    DamagedCounts, DamagedMs3dCountTest,
    testing::Values(
        CountCase{"Vertices", &Layout::vertexCount, 0xFFFF, "the vertex count (65535) goes beyond the end of the file"},
        CountCase{"Triangles", &Layout::triangleCount, 0xFFFF,
                  "the triangle count (65535) goes beyond the end of the file"},
        CountCase{"Groups", &Layout::groupCount, 0xFFFF, "the group count (65535) goes beyond the end of the file"},
        CountCase{"GroupTriangles", &Layout::firstGroupTriangles, 0xFFFF,
                  "group (0) lists more triangles (65535) than the file holds"},
        CountCase{"Materials", &Layout::materialCount, 0xFFFF,
                  "the material count (65535) goes beyond the end of the file"},
        CountCase{"Joints", &Layout::jointCount, 0xFFFF, "the joint count (65535) goes beyond the end of the file"},
        CountCase{"RotationKeys", &Layout::firstJointRotationKeys, 0xFFFF,
                  "joint (0) lists more keys (65535 + 0) than the file holds"},
        CountCase{"PositionKeys", &Layout::firstJointPositionKeys, 0xFFFF,
                  "joint (0) lists more keys (2 + 65535) than the file holds"},
        CountCase{"OneJointTooMany", &Layout::jointCount, 4, "the joint count (4) goes beyond the end of the file"}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

struct ReferenceCase {
    const char* name;
    void (*spoil)(ms3d::File&);
    const char* problem;
};

class DamagedMs3dReferenceTest : public testing::TestWithParam<ReferenceCase> {};

// ArmFile has 4 vertices, 2 triangles, 1 group, 1 material and 3 joints, so each spoil below names
// the index one past the end, or a negative bone, and the checker must report it as the first
// problem.
TEST_P(DamagedMs3dReferenceTest, NamesTheFirstMissingElement) {
    ms3d::File file = ArmFile();
    GetParam().spoil(file);
    EXPECT_EQ(ms3d::FindBadReference(file), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    DamagedReferences, DamagedMs3dReferenceTest,
    testing::Values(
        ReferenceCase{"TriangleVertex", [](ms3d::File& f) { f.triangles[1].vertices[2] = 4; },
                      "triangle (1) names vertex (4) which does not exist"},
        ReferenceCase{"TriangleGroup", [](ms3d::File& f) { f.triangles[0].group = 1; },
                      "triangle (0) names group (1) which does not exist"},
        ReferenceCase{"GroupTriangle", [](ms3d::File& f) { f.groups[0].triangles.push_back(2); },
                      "group (0) names triangle (2) which does not exist"},
        ReferenceCase{"GroupMaterial", [](ms3d::File& f) { f.groups[0].material = 1; },
                      "group (0) names material (1) which does not exist"},
        ReferenceCase{"VertexBoneBeyond", [](ms3d::File& f) { f.vertices[2].bone = 3; },
                      "vertex (2) names joint (3) which does not exist"},
        ReferenceCase{"VertexBoneNegative", [](ms3d::File& f) { f.vertices[0].bone = -2; },
                      "vertex (0) names joint (-2) which does not exist"},
        ReferenceCase{"BoneWithoutJoints", [](ms3d::File& f) { f.joints.clear(); },
                      "vertex (0) names joint (0) which does not exist"}),
    [](const testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.name); });

// A fixed seed makes the 500 rounds repeat exactly; each round changes four bytes, and odd rounds
// also cut the data to a random length.
TEST(DamagedMs3dTest, ScrambledBytesNeverReadOutsideTheData) {
    const std::vector<std::uint8_t> clean = Encoded(RichFile());
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low bits of the generator, which cycle with short periods in a power-of-two
        // linear congruential generator.
        return seed >> 8;
    };
    int refused = 0;
    for (int round = 0; round < 500; ++round) {
        std::vector<std::uint8_t> bytes = clean;
        for (int change = 0; change < 4; ++change) bytes[next() % bytes.size()] = static_cast<std::uint8_t>(next());
        const std::size_t size = round % 2 == 0 ? bytes.size() : next() % bytes.size();
        std::string problem;
        const std::optional<ms3d::File> file = DecodeExactly(bytes, size, problem);
        if (!file) {
            EXPECT_FALSE(problem.empty());
            ++refused;
            continue;
        }
        // Whatever was read can be checked for its references.
        ms3d::FindBadReference(*file);
    }
    // At least one round must be refused, so the damage does reach the checks.
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace pelra
