/*
 * Checks that ByteWriter lays values down little-endian, that ByteReader reads the same sequence
 * back, and how the reader behaves once a read runs past the end. Each writer case runs one write
 * against a fresh writer and compares its whole byte vector. The short-read cases give a buffer
 * one byte too small for a single read and check that the read yields zero, consumes nothing, and
 * leaves the reader refusing every later read.
 */
#include "engine/ByteStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pelra {
namespace {

// One value written, and the bytes it must give, little-endian.
struct WriteCase {
    // write is applied to an empty writer, so bytes must equal the whole output.
    const char* name;
    std::function<void(ByteWriter&)> write;
    std::vector<std::uint8_t> bytes;
};

class ByteWriterTest : public testing::TestWithParam<WriteCase> {};

TEST_P(ByteWriterTest, WritesLittleEndian) {
    ByteWriter out;
    GetParam().write(out);
    EXPECT_EQ(out.bytes, GetParam().bytes);
}

// IEEE 754 single precision makes 1.0f the word 0x3F800000 and −2.0f 0xC0000000, stored low byte
// first; V3 writes x, y, z as three such floats in order. Text pads with zeros up to the field
// width; a string that fills the field gets no terminating zero.
INSTANTIATE_TEST_SUITE_P(
    Values, ByteWriterTest,
    testing::Values(WriteCase{"u8", [](ByteWriter& out) { out.U8(0xAB); }, {0xAB}},
                    WriteCase{"i8", [](ByteWriter& out) { out.I8(-2); }, {0xFE}},
                    WriteCase{"u16", [](ByteWriter& out) { out.U16(0x1234); }, {0x34, 0x12}},
                    WriteCase{"i16", [](ByteWriter& out) { out.I16(-2); }, {0xFE, 0xFF}},
                    WriteCase{"u32", [](ByteWriter& out) { out.U32(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
                    WriteCase{"i32", [](ByteWriter& out) { out.I32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
                    WriteCase{"f32", [](ByteWriter& out) { out.F32(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
                    WriteCase{"v3", [](ByteWriter& out) { out.V3({1.0f, 0.0f, -2.0f}); },
                              {0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
                    WriteCase{"textZeroFilled", [](ByteWriter& out) { out.Text("ab", 4); }, {'a', 'b', 0, 0}},
                    WriteCase{"textFillingItsField", [](ByteWriter& out) { out.Text("abcd", 4); }, {'a', 'b', 'c', 'd'}},
                    WriteCase{"zeros", [](ByteWriter& out) { out.Zeros(3); }, {0, 0, 0}}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// The reader has no markers, so reads must come in the exact order and widths of the writes.
TEST(ByteReaderTest, ReadsBackWhatWasWritten) {
    ByteWriter out;
    out.U8(7);
    out.I8(-7);
    out.U16(0xBEEF);
    out.I16(-300);
    out.U32(0xDEADBEEF);
    out.I32(-70000);
    out.F32(0.1f);
    out.V3({1.5f, -2.5f, 3.25f});
    out.Text("name", 8);
    ByteReader in(out.bytes.data(), out.bytes.size());
    EXPECT_EQ(in.U8(), 7);
    EXPECT_EQ(in.I8(), -7);
    EXPECT_EQ(in.U16(), 0xBEEF);
    EXPECT_EQ(in.I16(), -300);
    EXPECT_EQ(in.U32(), 0xDEADBEEFu);
    EXPECT_EQ(in.I32(), -70000);
    // Exact equality for 0.1f requires the float's bits to pass through unchanged, not a rounded
    // value.
    EXPECT_EQ(in.F32(), 0.1f);
    const Vec3 v = in.V3();
    EXPECT_TRUE(Equal(v, {1.5f, -2.5f, 3.25f}));
    // Text(8) takes all eight bytes, padding included, which is why nothing is left afterwards.
    EXPECT_EQ(in.Text(8), "name");
    EXPECT_EQ(in.Left(), 0u);
    EXPECT_FALSE(in.CutShort());
}

// Text stops at the first zero but still consumes its full width: "bc" after the zero is dropped
// and Left reaches 0.
TEST(ByteReaderTest, TextEndsAtItsFirstZero) {
    const std::vector<std::uint8_t> bytes{'a', 0, 'b', 'c'};
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_EQ(in.Text(4), "a");
    EXPECT_EQ(in.Left(), 0u);
}

// A read past the end takes nothing and gives zero; the reader stays cut
// short, so no later read can pick up the bytes left over.
struct ShortCase {
    // size is one byte fewer than the read needs: 1 for a 2-byte U16, 3 for a 4-byte U32 or F32, 7
    // for Text(8), 2 for Skip(3), and none for U8.
    const char* name;
    std::size_t size;
    std::function<bool(ByteReader&)> readsZero;
};

class ByteReaderShortTest : public testing::TestWithParam<ShortCase> {};

// The buffer is filled with 0x5A, so a zero result can only come from the short read. Left equal
// to the full size shows nothing was consumed, and the final U8 must still give 0 even where bytes
// remain.
TEST_P(ByteReaderShortTest, GivesZeroAndTakesNothing) {
    const std::vector<std::uint8_t> bytes(GetParam().size, 0x5A);
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_TRUE(GetParam().readsZero(in));
    EXPECT_TRUE(in.CutShort());
    EXPECT_EQ(in.Left(), bytes.size());
    EXPECT_EQ(in.U8(), 0) << "a cut short reader reads nothing more";
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ByteReaderShortTest,
    testing::Values(ShortCase{"u8", 0, [](ByteReader& in) { return in.U8() == 0; }},
                    ShortCase{"u16", 1, [](ByteReader& in) { return in.U16() == 0; }},
                    ShortCase{"u32", 3, [](ByteReader& in) { return in.U32() == 0; }},
                    ShortCase{"f32", 3, [](ByteReader& in) { return in.F32() == 0.0f; }},
                    ShortCase{"text", 7, [](ByteReader& in) { return in.Text(8).empty(); }},
                    ShortCase{"skip", 2, [](ByteReader& in) {
                                  // Skip returns nothing to compare, so this case rests on the
                                  // CutShort and Left checks.
                                  in.Skip(3);
                                  return true;
                              }}),
    [](const testing::TestParamInfo<ShortCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelra
