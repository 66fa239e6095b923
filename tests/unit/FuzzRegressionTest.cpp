// Inputs the fuzz targets in fuzz/ found faults with, kept small: each case
// failed before its fix. The sanitised test run (scripts/test.sh) runs these
// under AddressSanitizer as well.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "RoomData.h"
#include "RoomJson.h"
#include "TestSupport.h"
#include "graphics/PngImage.h"
#include "world/EntityFactory.h"

namespace pelra {
namespace {

using roomtool::RoomData;
using Json = nlohmann::ordered_json;

std::string RoomBytes(RoomData& room) {
    std::FILE* stream = std::tmpfile();
    EXPECT_TRUE(room.Write(stream).empty());
    std::string bytes(static_cast<std::size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), stream), bytes.size());
    std::fclose(stream);
    return bytes;
}

// What `pelra-room dump` then `pelra-room build` makes of a room file: the
// JSON goes through its text, as between the two commands.
std::string DumpedAndBuilt(const std::string& bytes, std::vector<std::string>& problems) {
    RoomData read;
    test::MemoryStream in(bytes);
    EXPECT_TRUE(read.Read(in.get()).Ok());
    RoomData built;
    RoomFromJson(Json::parse(roomtool::RoomToJson(read).dump(2)), ".", built, problems);
    return RoomBytes(built);
}

// Floats JSON has no number for, and the two zeros, in a ground cell, a
// light and an entity's position.
class FuzzRegressionRoomFloatTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(FuzzRegressionRoomFloatTest, DumpThenBuildKeepsTheBits) {
    const float value = std::bit_cast<float>(GetParam());
    RoomData room;
    room.Cell(3, 4).height = value;
    room.Cell(59, 59).height2 = value;
    room.lights.emplace_back().range = value;
    room.entities.push_back(CreateEntity(TYPUS_MARKER));
    room.entities.back()->position.y = value;
    const std::string bytes = RoomBytes(room);
    std::vector<std::string> problems;
    const std::string rebuilt = DumpedAndBuilt(bytes, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(rebuilt, bytes);
}

INSTANTIATE_TEST_SUITE_P(Bits, FuzzRegressionRoomFloatTest,
                         testing::Values(0x80000000u,   // -0
                                         0x7FC00000u,   // the usual quiet NaN
                                         0xFFFFFFFFu,   // a negative NaN with a payload
                                         0x7F800001u,   // a signalling NaN
                                         0x7F800000u,   // infinity
                                         0xFF800000u,   // minus infinity
                                         0x00000001u),  // the smallest denormal
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "x%08X", info.param);
                             return std::string(name);
                         });

// Texts are Latin-1 bytes; a byte above 127 made the dump throw on its way
// to JSON text.
TEST(FuzzRegressionRoomTextTest, Latin1TextsDumpAndBuildBack) {
    RoomData room;
    room.header.name = "Caf\xE9 \xB5";
    room.header.description = "\x80\xFF";
    room.header.tileModels[0] = "w\xE4nde";
    room.entities.push_back(CreateEntity(TYPUS_MARKER));
    room.entities.back()->name = "\xB5";
    const std::string bytes = RoomBytes(room);
    std::vector<std::string> problems;
    const std::string rebuilt = DumpedAndBuilt(bytes, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(rebuilt, bytes);

    RoomData read;
    test::MemoryStream in(bytes);
    ASSERT_TRUE(read.Read(in.get()).Ok());
    EXPECT_EQ(roomtool::RoomToJson(read)["header"]["name"], "Caf\u00E9 \u00B5");
}

struct JsonTextCase {
    const char* name;
    std::string json;    // the room's name as a JSON text
    std::string stored;  // empty: refused
};

void PrintTo(const JsonTextCase& c, std::ostream* out) { *out << c.name; }

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int k = 0; k < times; ++k) repeated += text;
    return repeated;
}

class FuzzRegressionJsonTextTest : public testing::TestWithParam<JsonTextCase> {};

TEST_P(FuzzRegressionJsonTextTest, IsStoredAsTheGameReadsItOrRefused) {
    RoomData room;
    std::vector<std::string> problems;
    RoomFromJson(Json::parse(R"({"header": {"name": )" + GetParam().json + "}}"), ".", room, problems);
    if (GetParam().stored.empty()) {
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().find("Latin-1 text"), std::string::npos) << problems.front();
        return;
    }
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(room.header.name, GetParam().stored);
    // And the file reads back to the same text.
    RoomData read;
    test::MemoryStream in(RoomBytes(room));
    ASSERT_TRUE(read.Read(in.get()).Ok());
    EXPECT_EQ(read.header.name, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FuzzRegressionJsonTextTest,
    testing::Values(JsonTextCase{"latin1", R"("\u00e9\u00ff")", "\xE9\xFF"},
                    JsonTextCase{"backslash", R"("a\\b")", "a/b"},
                    JsonTextCase{"beyondLatin1", R"("\u0100")", ""},
                    JsonTextCase{"zero", R"("a\u0000b")", ""},
                    // 32 characters of two UTF-8 bytes each still fit a 32-byte field.
                    JsonTextCase{"longInUtf8", "\"" + Repeated("\\u00e9", 32) + "\"", Repeated("\xE9", 32)},
                    JsonTextCase{"tooLong", "\"" + Repeated("\\u00e9", 33) + "\"", ""}),
    [](const testing::TestParamInfo<JsonTextCase>& info) { return info.param.name; });

struct JsonNumberCase {
    const char* name;
    const char* json;
    const char* problem;
};

void PrintTo(const JsonNumberCase& c, std::ostream* out) { *out << c.name; }

// Numbers the builder took as whole ones by converting them: large ones are
// undefined to convert, the others silently became another number.
class FuzzRegressionJsonNumberTest : public testing::TestWithParam<JsonNumberCase> {};

TEST_P(FuzzRegressionJsonNumberTest, IsRefusedWithAReason) {
    RoomData room;
    std::vector<std::string> problems;
    RoomFromJson(Json::parse(GetParam().json), ".", room, problems);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find(GetParam().problem), std::string::npos) << problems.front();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FuzzRegressionJsonNumberTest,
    testing::Values(
        JsonNumberCase{"hugeWidth", R"({"quads": [{"lightmap": {"width": 1e10, "height": 1}}]})", "at most 1024"},
        JsonNumberCase{"fractionalWidth", R"({"quads": [{"lightmap": {"width": 2.5, "height": 1}}]})", "at most 1024"},
        JsonNumberCase{"hugeColour",
                       R"({"quads": [{"lightmap": {"width": 1, "height": 1, "colour": [1e10, 0, 0]}}]})",
                       "lightmap colour"},
        JsonNumberCase{"colourAbove255",
                       R"({"quads": [{"lightmap": {"width": 1, "height": 1, "colour": [0, 300, 0]}}]})",
                       "lightmap colour"},
        JsonNumberCase{"fractionalColour",
                       R"({"quads": [{"lightmap": {"width": 1, "height": 1, "colour": [0, 0, 1.5]}}]})",
                       "lightmap colour"},
        JsonNumberCase{"hugeCell", R"({"ground": {"cells": [{"x": 1e20, "z": 1}]}})", "x and z from 0 to 59"},
        JsonNumberCase{"fractionalCell", R"({"ground": {"cells": [{"x": 1, "z": 1.5}]}})", "x and z from 0 to 59"},
        JsonNumberCase{"beyondLongLong", R"({"header": {"fogMode": 18446744073709551615}})", "must lie in"}),
    [](const testing::TestParamInfo<JsonNumberCase>& info) { return info.param.name; });

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes[at + static_cast<std::size_t>(k)] = static_cast<char>(value >> (24 - 8 * k));
}

// Lets the process take at most extra more bytes of address space than it
// has now, so that a large allocation fails instead of succeeding slowly.
void LimitAddressSpaceGrowth(std::uint64_t extra) {
    std::ifstream status("/proc/self/status");
    std::string word;
    std::uint64_t kilobytes = 0;
    while (status >> word) {
        if (word == "VmSize:") status >> kilobytes;
    }
    const rlimit limit{kilobytes * 1024 + extra, kilobytes * 1024 + extra};
    setrlimit(RLIMIT_AS, &limit);
}

// A PNG whose header claims 30000 x 30000 pixels, in under a hundred bytes:
// the reader allocated 2.7 GB for its pixels before finding the data missing.
TEST(FuzzRegressionPngTest, HugeHeaderIsRefusedBeforeItsPixelsAreAllocated) {
    test::TempFolder folder;
    RgbImage small;
    small.width = 3;
    small.height = 2;
    small.pixels.assign(18, 200);
    const std::string path = (folder.path / "huge.png").string();
    ASSERT_TRUE(WritePng(path, small));
    std::string bytes = folder.Read("huge.png");
    // The signature, then the IHDR chunk: length, type, width, height, ..., CRC.
    ASSERT_EQ(bytes.substr(12, 4), "IHDR");
    PutBigEndian(bytes, 16, 30000);
    PutBigEndian(bytes, 20, 30000);
    PutBigEndian(bytes, 29, Crc32(std::string_view(bytes).substr(12, 17)));
    folder.Write("huge.png", bytes);

    EXPECT_EXIT(
        {
            LimitAddressSpaceGrowth(std::uint64_t{512} << 20);
            std::exit(ReadPng(path).has_value() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pelra
