/*
 * Tests the TGA reader and writer in graphics/TgaImage.h by building files byte by byte in a
 * temporary folder. ReadTga accepts only a plain uncompressed true-colour header, turns the file's
 * blue-green-red order into red-green-blue, and leaves rows in file order. When reading fails, the
 * image comes back with zero width, zero height and no pixels. WriteTga refuses images whose size,
 * depth or pixel count don't fit, and then creates no file. The round-trip cases check both
 * directions together against the raw bytes on disk.
 */
#include "graphics/TgaImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace pelra {
namespace {

using test::TempFolder;

// The explicit length of 12 is needed because the literal holds NUL bytes, and without it the
// string would end at the first one; byte 2 set to 2 is the TGA code for uncompressed true-colour.
const std::string trueColourHeader("\0\0\2\0\0\0\0\0\0\0\0\0", 12);

// A TGA file: 12 header bytes, then width, height, depth, descriptor, pixels.
std::string TgaBytes(std::uint32_t width, std::uint32_t height, std::uint8_t bits, const std::string& pixels,
                     std::uint8_t descriptor = 0, const std::string& header = trueColourHeader) {
    // Width and height are written as 16-bit little-endian values, so 300 (0x012C) becomes 0x2C
    // then 0x01; values above 65535 lose their high bits here.
    std::string bytes = header;
    bytes.push_back(static_cast<char>(width & 0xFF));
    bytes.push_back(static_cast<char>(width >> 8));
    bytes.push_back(static_cast<char>(height & 0xFF));
    bytes.push_back(static_cast<char>(height >> 8));
    bytes.push_back(static_cast<char>(bits));
    bytes.push_back(static_cast<char>(descriptor));
    return bytes + pixels;
}

// Copies the good header and changes one byte, so each damaged case differs from a valid file in
// exactly one field.
std::string Header(std::size_t at, char value) {
    std::string header = trueColourHeader;
    header[at] = value;
    return header;
}

// Two rows of two pixels as the file stores them: blue, green, red.
const std::string stored24("\x01\x02\x03" "\x04\x05\x06" "\x07\x08\x09" "\x0a\x0b\x0c", 12);

// The first stored pixel 01 02 03 is blue, green, red, so it must read back as 3, 2, 1; rows are
// not flipped, so that pixel stays first.
TEST(TgaImageTest, SwapsBlueAndRedAndKeepsRowsInFileOrder) {
    TempFolder folder;
    folder.Write("a.tga", TgaBytes(2, 2, 24, stored24));
    TgaImage image;
    ASSERT_EQ(ReadTga("a.tga", image), TgaStatus::Ok);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.bitsPerPixel, 24);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

// Descriptor 8 gives the alpha bit count for 32-bit pixels; only the first and third bytes of each
// pixel swap, so 10 20 30 40 reads as 30 20 10 40.
TEST(TgaImageTest, ThirtyTwoBitsKeepAlpha) {
    TempFolder folder;
    folder.Write("a.tga", TgaBytes(1, 2, 32, std::string("\x10\x20\x30\x40\x50\x60\x70\x80", 8), 8));
    TgaImage image;
    ASSERT_EQ(ReadTga("a.tga", image), TgaStatus::Ok);
    EXPECT_EQ(image.Channels(), 4);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0x30, 0x20, 0x10, 0x40, 0x70, 0x60, 0x50, 0x80}));
}

// Descriptor 0x20 is the top-left origin flag, and the reader does not act on it, so the order
// stays the same as with descriptor 0.
TEST(TgaImageTest, OriginBitsAreIgnored) {
    TempFolder folder;
    folder.Write("a.tga", TgaBytes(2, 2, 24, stored24, 0x20));  // "top-left origin"
    TgaImage image;
    ASSERT_EQ(ReadTga("a.tga", image), TgaStatus::Ok);
    EXPECT_EQ(image.pixels[0], 3);  // still the first stored pixel first
}

// The pixel byte count comes from the header (2 x 2 x 3 = 12), so the 26 trailing bytes are
// neither read nor an error.
TEST(TgaImageTest, BytesAfterThePixelsAreIgnored) {
    TempFolder folder;
    folder.Write("a.tga", TgaBytes(2, 2, 24, stored24 + std::string(26, 'x')));
    TgaImage image;
    EXPECT_EQ(ReadTga("a.tga", image), TgaStatus::Ok);
    EXPECT_EQ(image.pixels.size(), 12u);
}

struct DamagedCase {
    const char* name;
    std::string bytes;
    TgaStatus status;
};

class TgaDamagedTest : public testing::TestWithParam<DamagedCase> {};

// The image starts with a width and pixels already set, so the test shows that a failed read
// clears them rather than leaving stale data.
TEST_P(TgaDamagedTest, IsRefusedAndLeavesNoImage) {
    TempFolder folder;
    folder.Write("bad.tga", GetParam().bytes);
    TgaImage image;
    image.width = 5;
    image.pixels.assign(7, 1);
    EXPECT_EQ(ReadTga("bad.tga", image), GetParam().status);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_TRUE(image.pixels.empty());
}

// A full header is 18 bytes, so cuts at 0, 7 or 15 bytes give BadHeader; a 2 x 2 image at 24 bits
// needs 12 pixel bytes, so 11 gives ShortData.
INSTANTIATE_TEST_SUITE_P(
    Files, TgaDamagedTest,
    testing::Values(
        DamagedCase{"empty", "", TgaStatus::BadHeader},
        DamagedCase{"headerCutShort", trueColourHeader.substr(0, 7), TgaStatus::BadHeader},
        DamagedCase{"sizeCutShort", TgaBytes(2, 2, 24, "").substr(0, 15), TgaStatus::BadHeader},
        DamagedCase{"runLengthEncoded", TgaBytes(2, 2, 24, stored24, 0, Header(2, 10)), TgaStatus::BadHeader},
        DamagedCase{"colourMapped", TgaBytes(2, 2, 24, stored24, 0, Header(2, 1)), TgaStatus::BadHeader},
        DamagedCase{"withColourMap", TgaBytes(2, 2, 24, stored24, 0, Header(1, 1)), TgaStatus::BadHeader},
        DamagedCase{"withImageId", TgaBytes(2, 2, 24, stored24, 0, Header(0, 4)), TgaStatus::BadHeader},
        DamagedCase{"withOrigin", TgaBytes(2, 2, 24, stored24, 0, Header(8, 1)), TgaStatus::BadHeader},
        DamagedCase{"zeroWidth", TgaBytes(0, 2, 24, stored24), TgaStatus::BadSize},
        DamagedCase{"zeroHeight", TgaBytes(2, 0, 24, stored24), TgaStatus::BadSize},
        DamagedCase{"sixteenBits", TgaBytes(2, 2, 16, stored24), TgaStatus::BadDepth},
        DamagedCase{"eightBits", TgaBytes(2, 2, 8, stored24), TgaStatus::BadDepth},
        DamagedCase{"pixelsOneByteShort", TgaBytes(2, 2, 24, stored24.substr(0, 11)), TgaStatus::ShortData},
        DamagedCase{"noPixels", TgaBytes(2, 2, 32, ""), TgaStatus::ShortData},
        // 65535 x 65535 x 4 bytes is 17 GB; only the file's size is believed.
        DamagedCase{"absurdSize", TgaBytes(65535, 65535, 32, stored24), TgaStatus::ShortData}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

// The third argument limits width times height: 2 x 2 = 4 pixels is refused at 3 and accepted at
// 4, so the limit is inclusive.
TEST(TgaImageTest, MorePixelsThanAllowedAreRefusedFromTheHeader) {
    TempFolder folder;
    folder.Write("four.tga", TgaBytes(2, 2, 24, stored24));
    TgaImage image;
    EXPECT_EQ(ReadTga("four.tga", image, 3), TgaStatus::TooLarge);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(ReadTga("four.tga", image, 4), TgaStatus::Ok);
}

TEST(TgaImageTest, MissingFile) {
    TempFolder folder;
    TgaImage image;
    EXPECT_EQ(ReadTga("nothing.tga", image), TgaStatus::NoFile);
}

struct RoundTripCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::int32_t bits;
};

class TgaRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// Bytes i*37+11 (mod 256) differ from their neighbours, so any channel swap or shift shows up.
// Byte 18 is the first stored pixel byte and must be blue, which is pixels[2].
TEST_P(TgaRoundTripTest, WrittenImageReadsBackTheSame) {
    TempFolder folder;
    const RoundTripCase& c = GetParam();
    TgaImage image;
    image.width = c.width;
    image.height = c.height;
    image.bitsPerPixel = c.bits;
    for (std::size_t i = 0; i < image.ByteCount(); ++i) image.pixels.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    ASSERT_TRUE(WriteTga("round.tga", image));
    TgaImage back;
    ASSERT_EQ(ReadTga("round.tga", back), TgaStatus::Ok);
    EXPECT_EQ(back.width, c.width);
    EXPECT_EQ(back.height, c.height);
    EXPECT_EQ(back.bitsPerPixel, c.bits);
    EXPECT_EQ(back.pixels, image.pixels);
    // The file itself holds blue first, as every TGA reader expects.
    const std::string bytes = folder.Read("round.tga");
    ASSERT_EQ(bytes.size(), 18 + image.ByteCount());
    EXPECT_EQ(bytes.substr(0, 12), trueColourHeader);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[18]), image.pixels[2]);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[20]), image.pixels[0]);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[17]), c.bits == 32 ? 8 : 0);
}

// A width of 300 and a height of 257 both exceed 255, so the high byte of each 16-bit size field
// is exercised.
INSTANTIATE_TEST_SUITE_P(Sizes, TgaRoundTripTest,
                         testing::Values(RoundTripCase{"rgb", 5, 3, 24}, RoundTripCase{"rgba", 4, 4, 32},
                                         RoundTripCase{"wide", 300, 1, 24}, RoundTripCase{"tall", 1, 257, 32}),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

struct BadImageCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::int32_t bits;
    std::size_t bytes;
};

class TgaWriteRefusedTest : public testing::TestWithParam<BadImageCase> {};

// Every case breaks one rule: zero width, width 65536 not fitting 16 bits, depth 16, or a byte
// count that is not width x height x bytes per pixel (12 and 16 expected).
TEST_P(TgaWriteRefusedTest, WritesNothing) {
    TempFolder folder;
    const BadImageCase& c = GetParam();
    TgaImage image;
    image.width = c.width;
    image.height = c.height;
    image.bitsPerPixel = c.bits;
    image.pixels.assign(c.bytes, 0);
    EXPECT_FALSE(WriteTga("bad.tga", image));
    EXPECT_FALSE(std::filesystem::exists(folder.path / "bad.tga"));
}

INSTANTIATE_TEST_SUITE_P(Images, TgaWriteRefusedTest,
                         testing::Values(BadImageCase{"zeroWidth", 0, 2, 24, 0},
                                         BadImageCase{"tooWide", 65536, 1, 24, 65536 * 3},
                                         BadImageCase{"sixteenBits", 2, 2, 16, 8},
                                         BadImageCase{"pixelsMissing", 2, 2, 24, 11},
                                         BadImageCase{"pixelsTooMany", 2, 2, 32, 17}),
                         [](const testing::TestParamInfo<BadImageCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelra
