/*
 * Checks FileIO's text line reader, the keyword value parsers, section dispatch and list reading,
 * and the little-endian binary record reads and writes, all against in-memory or temporary
 * streams. Line and value cases are table-driven. A helper drains a stream with ReadLine so that
 * each case lists every line the reader yields. The binary tests write a sequence of records,
 * check the byte count and a few raw bytes, then rewind and read the records back in the same
 * order. Reads past the end are expected to give zero, empty or false rather than fail.
 */
#include "engine/FileIO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace pelra {
namespace {

using test::MemoryStream;

// Loops on the stream's end-of-file flag, which only turns true once a read has hit the end. A
// file ending in a line break therefore yields a final empty line ("one\ntwo\n" gives "one",
// "two", ""), and an empty file still yields one empty line.
std::vector<std::string> ReadAllLines(const std::string& bytes) {
    MemoryStream stream(bytes);
    FileIO io;
    std::vector<std::string> lines;
    while (!std::feof(stream.get())) lines.push_back(io.ReadLine(stream.get()));
    return lines;
}

// The name becomes the gtest case name, so it must be a valid identifier. bytes is the raw file
// content and lines is the full list that ReadAllLines must return.
struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

class ReadLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ReadLineTest, SplitsAsTheGameReadsIt) { EXPECT_EQ(ReadAllLines(GetParam().bytes), GetParam().lines); }

// These cases fix the reader's quirks. A CR right before LF is dropped, but a lone CR is kept.
// Backslashes turn into slashes. A last line without a break loses its last character. A long line
// comes back in pieces of at most 254 characters, so 254 x plus 46 y gives "xxx…" (254) and then
// "yyy…" (46).
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadLineTest,
    testing::Values(LineCase{"lf", "one\ntwo\n", {"one", "two", ""}},
                    LineCase{"crlf", "one\r\ntwo\r\n", {"one", "two", ""}},
                    LineCase{"lastLineWithoutBreakLosesItsLastCharacter", "one\ntwo", {"one", "tw"}},
                    LineCase{"backslashesBecomeSlashes", "model\\hero\\idle\n", {"model/hero/idle", ""}},
                    LineCase{"loneCarriageReturnIsKept", "a\rb\n", {"a\rb", ""}},
                    LineCase{"emptyFile", "", {""}},
                    // Chunks of 254 characters; none of them is lost.
                    LineCase{"longLineIsReadInWholeChunks", std::string(254, 'x') + std::string(46, 'y') + "\n",
                             {std::string(254, 'x'), std::string(46, 'y'), ""}},
                    LineCase{"breakRightAfterAFullChunkEndsIt", std::string(254, 'x') + "\r\nnext\n",
                             {std::string(254, 'x'), "next", ""}},
                    LineCase{"fullChunkAtTheEndOfTheFile", std::string(254, 'x'), {std::string(254, 'x')}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// One input line and the expected result of each of the four keyword parsers on it.
struct ValueCase {
    const char* name;
    const char* line;
    std::int16_t asShort;
    std::int32_t asInt;
    float asFloat;
    bool asBool;
};

class ValueKindTest : public testing::TestWithParam<ValueCase> {};

// Integer parsing stops at the first character that is not part of a number, so "800x600" gives
// 800 and "1.5" gives 1. ParseShort wraps to 16 bits (70000 − 65536 = 4464), and ParseInt wraps
// 4294967297 to 1. ParseFloat also takes a fraction or an exponent ("3e2" is 300). ParseBool is
// true only for exactly "TRUE".
TEST_P(ValueKindTest, ParsesEachKind) {
    const ValueCase& c = GetParam();
    EXPECT_EQ(keyword::ParseShort(c.line), c.asShort);
    EXPECT_EQ(keyword::ParseInt(c.line), c.asInt);
    EXPECT_FLOAT_EQ(keyword::ParseFloat(c.line), c.asFloat);
    EXPECT_EQ(keyword::ParseBool(c.line), c.asBool);
}

INSTANTIATE_TEST_SUITE_P(Values, ValueKindTest,
                         testing::Values(ValueCase{"digitsThenOtherText", "800x600", 800, 800, 800.0f, false},
                                         ValueCase{"letters", "letters", 0, 0, 0.0f, false},
                                         ValueCase{"wrapsIn16Bits", "70000", 4464, 70000, 70000.0f, false},
                                         ValueCase{"leadingBlanksAndSign", "  -12", -12, -12, -12.0f, false},
                                         ValueCase{"plusSign", "+7", 7, 7, 7.0f, false},
                                         ValueCase{"fraction", "1.5", 1, 1, 1.5f, false},
                                         ValueCase{"exponent", "3e2", 3, 3, 300.0f, false},
                                         ValueCase{"wrapsIn32Bits", "4294967297", 1, 1, 4294967297.0f, false},
                                         ValueCase{"exactlyTrue", "TRUE", 0, 0, 0.0f, true},
                                         ValueCase{"trueWithTrailingBlank", "TRUE ", 0, 0, 0.0f, false},
                                         ValueCase{"lowerCaseTrue", "true", 0, 0, 0.0f, false},
                                         ValueCase{"empty", "", 0, 0, 0.0f, false}),
                         [](const testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

// Once the single "5" line is consumed, every further reader finds the stream exhausted and must
// return its zero value.
TEST(FileIOTest, ValueReadsPastTheEndGiveZero) {
    MemoryStream stream("5\n");
    FileIO io;
    EXPECT_EQ(io.ReadShort(stream.get()), 5);
    EXPECT_EQ(io.ReadInt(stream.get()), 0);
    EXPECT_EQ(io.ReadFloat(stream.get()), 0.0f);
    EXPECT_FALSE(io.ReadBool(stream.get()));
    EXPECT_EQ(io.ReadLine(stream.get()), "");
}

// ReadList stops at the first line shorter than two characters or at end of file. The blank ending
// line is consumed, as the next ReadLine giving "c.tga" shows. Entries of one character can
// therefore never appear in a list.
TEST(FileIOTest, ListEndsAtShortLineOrEndOfFile) {
    FileIO io;
    MemoryStream endedByBlank("a.tga\nb.tga\n\nc.tga\n");
    EXPECT_EQ(io.ReadList(endedByBlank.get()), (std::vector<std::string>{"a.tga", "b.tga"}));
    EXPECT_EQ(io.ReadLine(endedByBlank.get()), "c.tga");

    MemoryStream endedByFile("a.tga\nb.tga\n");
    EXPECT_EQ(io.ReadList(endedByFile.get()), (std::vector<std::string>{"a.tga", "b.tga"}));

    MemoryStream oneCharacterEnds("a.tga\nx\nb.tga\n");
    EXPECT_EQ(io.ReadList(oneCharacterEnds.get()), (std::vector<std::string>{"a.tga"}));
}

// A handler runs only when a whole line equals its key, so " [A]" (leading blank) and "[a]" (lower
// case) start nothing. Each handler reads its own value line, so that line is never checked as a
// key.
TEST(FileIOTest, SectionsMatchWholeLinesOnlyAndConsumeTheirValues) {
    // The value line "[B]" belongs to section A and must not start section B.
    MemoryStream stream("free text\n [A]\n[a]\n[A]\n[B]\n[B]\n7\n");
    FileIO io;
    std::vector<std::string> seen;
    io.ReadSections(stream.get(), {
        {"[A]", [&](std::FILE* s) { seen.push_back("A:" + io.ReadLine(s)); }},
        {"[B]", [&](std::FILE* s) { seen.push_back("B:" + io.ReadLine(s)); }},
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"A:[B]", "B:7"}));
}

// Expected size: byte 1, int16 2, float 4, Vec3 12, each short string a length byte plus a 32-byte
// field (33, even when empty), and the long string a fixed 256. That gives 1 + 2 + 4 + 12 + 33 +
// 33 + 256 = 341. In the raw bytes, index 0 is 0xAB, indices 1–2 hold −2 as FE FF, and 3–6 hold
// the float with its high byte last. The long string reads back with its backslash turned into a
// slash.
TEST(FileIOTest, BinaryRecordsRoundTripLittleEndian) {
    FileIO io;
    std::FILE* stream = std::tmpfile();
    io.WriteByte(stream, 0xAB);
    io.WriteInt16(stream, -2);
    io.WriteFloat32(stream, 1.5f);
    io.WriteVec3(stream, {1.0f, -2.0f, 3.25f});
    ASSERT_TRUE(io.WriteShortString(stream, std::string(32, 's')));
    ASSERT_TRUE(io.WriteShortString(stream, ""));
    ASSERT_TRUE(io.WriteLongString(stream, "model\\hero"));
    EXPECT_EQ(std::ftell(stream), 1 + 2 + 4 + 12 + 33 + 33 + 256);

    std::rewind(stream);
    unsigned char head[7];
    ASSERT_EQ(std::fread(head, 1, 7, stream), 7u);
    EXPECT_EQ(head[1], 0xFE);  // -2, low byte first
    EXPECT_EQ(head[2], 0xFF);
    EXPECT_EQ(head[6], 0x3F);  // 1.5f is 0x3FC00000

    std::rewind(stream);
    EXPECT_EQ(io.ReadByte(stream), 0xAB);
    EXPECT_EQ(io.ReadInt16(stream), -2);
    EXPECT_EQ(io.ReadFloat32(stream), 1.5f);
    EXPECT_TRUE(Equal(io.ReadVec3(stream), Vec3{1.0f, -2.0f, 3.25f}));
    EXPECT_EQ(io.ReadShortString(stream), std::string(32, 's'));
    EXPECT_EQ(io.ReadShortString(stream), "");
    EXPECT_EQ(io.ReadLongString(stream), "model/hero");
    std::fclose(stream);
}

// A short string over 32 bytes or a long string of 256 bytes or more is refused before anything is
// written, so the position stays at 0.
TEST(FileIOTest, TextLongerThanItsFieldIsRefused) {
    FileIO io;
    std::FILE* stream = std::tmpfile();
    EXPECT_FALSE(io.WriteShortString(stream, std::string(33, 'x')));
    EXPECT_FALSE(io.WriteLongString(stream, std::string(256, 'x')));
    EXPECT_EQ(std::ftell(stream), 0);
    std::fclose(stream);
}

// The stored length byte is 200, which is more than the 32-byte field. The reader cuts it to 32
// and returns the 32 'y' bytes that follow.
TEST(FileIOTest, StoredLengthAboveTheFieldIsCutToTheField) {
    std::string record(33, 'y');
    record[0] = static_cast<char>(200);
    MemoryStream stream(record);
    EXPECT_EQ(FileIO().ReadShortString(stream.get()), std::string(32, 'y'));
}

// Of the three bytes, the int16 takes 01 02 as 0x0201. The float needs four bytes but finds one,
// so it gives 0. Every read after that finds nothing and returns a zero, empty or default value.
TEST(FileIOTest, BinaryReadsPastTheEndGiveZeros) {
    MemoryStream stream(std::string("\x01\x02\x03", 3));
    FileIO io;
    EXPECT_EQ(io.ReadInt16(stream.get()), 0x0201);
    EXPECT_EQ(io.ReadFloat32(stream.get()), 0.0f);  // one byte left: not a float
    EXPECT_EQ(io.ReadByte(stream.get()), 0);
    EXPECT_EQ(io.ReadShortString(stream.get()), "");
    EXPECT_TRUE(Equal(io.ReadVec3(stream.get()), Vec3{}));
}

// The entries in order, and the exact text KeywordListText must produce for them.
struct ListCase {
    const char* name;
    std::vector<std::string> entries;
    std::string text;
};

class KeywordListTest : public testing::TestWithParam<ListCase> {};

// The list written reads back through the reader the game uses.
TEST_P(KeywordListTest, WritesWhatTheListReaderTakes) {
    // The text is the key line, then one line per entry, then a blank line that ends the list, so
    // the empty list is "[LIST]\n\n". Reading it back through ReadSections and ReadList must give
    // the entries unchanged.
    const std::string text = KeywordListText("[LIST]", GetParam().entries);
    EXPECT_EQ(text, GetParam().text);
    MemoryStream stream(text);
    const FileIO io;
    std::vector<std::string> read;
    io.ReadSections(stream.get(), {{"[LIST]", [&](std::FILE* s) { read = io.ReadList(s); }}});
    EXPECT_EQ(read, GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(Lists, KeywordListTest,
                         testing::Values(ListCase{"empty", {}, "[LIST]\n\n"},
                                         ListCase{"one", {"font/font"}, "[LIST]\nfont/font\n\n"},
                                         ListCase{"several", {"a/b", "cd", "ef"}, "[LIST]\na/b\ncd\nef\n\n"}),
                         [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelra
