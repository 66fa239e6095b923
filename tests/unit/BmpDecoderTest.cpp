/*
 * Checks that DecodeBmp turns each supported BMP layout into plain RGB rows ordered bottom-up,
 * refuses damaged or oversized files with a reason, and still accepts files that leave out only
 * trailing bytes no pixel needs. Every test writes a file built by BmpBuilder into its own
 * TempFolder, then reads it back by the same relative name. The damaged and mended files are cut
 * or patched from a few good files built once at start-up, so the byte offsets and lengths used
 * below depend on those builds. The size cap passed in is the same 4096 × 4096 pixels a texture
 * may have, except where a test narrows it.
 */
#include "engine/platform/BmpDecoder.h"

#include <gtest/gtest.h>

#include <string>

#include "BitmapFiles.h"
#include "TestSupport.h"

namespace pelra {
namespace {

using test::BmpBuilder;
using test::BmpLayout;
using test::Picture;
using test::Rgb;
using test::TempFolder;

// Sixteen million pixels, as many as a texture may have.
constexpr std::int64_t maxPixels = std::int64_t{4096} * 4096;

constexpr Rgb redPixel{255, 0, 0}, greenPixel{0, 255, 0}, bluePixel{0, 0, 255};
constexpr Rgb whitePixel{255, 255, 255}, blackPixel{0, 0, 0}, yellowPixel{255, 255, 0};

// Three wide, so every row needs padding; colours a 5-bit channel keeps.
const Picture sixColours{3, 2, {redPixel, greenPixel, bluePixel, whitePixel, blackPixel, yellowPixel}};
// Only black and white, because the one-bit palette layout below has room for two colours.
const Picture twoColours{3, 2, {whitePixel, blackPixel, whitePixel, blackPixel, blackPixel, whitePixel}};

// One decode case: name becomes the test name, layout picks the encoding, and picture points at
// one of the file-scope pictures above, which outlive every test.
struct DepthCase {
    const char* name;
    BmpLayout layout;
    const Picture* picture;
};

// Each test gets a fresh TempFolder, so files written by one case are not seen by another.
class BmpDepthTest : public testing::TestWithParam<DepthCase> {
protected:
    TempFolder folder;
};

// The same expected RGB is used for the top-down layout too, so the decoder must put rows
// bottom-up whatever order the file stores them in.
TEST_P(BmpDepthTest, DecodesToRgbRowsBottomUp) {
    const DepthCase& c = GetParam();
    folder.Write("picture.bmp", BmpBuilder::Build(*c.picture, c.layout));
    platform::DecodedBitmap bitmap;
    std::string why;
    // ASSERT stops the test on refusal, so the size and pixel checks never run on an unfilled
    // bitmap; the streamed reason shows why it was refused.
    ASSERT_TRUE(platform::DecodeBmp("picture.bmp", maxPixels, bitmap, why)) << why;
    EXPECT_EQ(bitmap.width, c.picture->width);
    EXPECT_EQ(bitmap.height, c.picture->height);
    EXPECT_EQ(bitmap.rgb, test::BottomUpRgb(*c.picture));
}

// The name lambda turns each case's name into its test name, which is why every name is a plain
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BmpDepthTest,
    testing::Values(DepthCase{"info24", BmpLayout::Info24, &sixColours},
                    DepthCase{"info24TopDown", BmpLayout::Info24TopDown, &sixColours},
                    DepthCase{"info32", BmpLayout::Info32, &sixColours},
                    DepthCase{"info16", BmpLayout::Info16, &sixColours},
                    DepthCase{"bitFields565", BmpLayout::BitFields565, &sixColours},
                    DepthCase{"palette8", BmpLayout::Info8, &sixColours},
                    DepthCase{"palette4", BmpLayout::Info4, &sixColours},
                    DepthCase{"palette1", BmpLayout::Info1, &twoColours},
                    DepthCase{"core24", BmpLayout::Core24, &sixColours},
                    DepthCase{"core8", BmpLayout::Core8, &sixColours},
                    DepthCase{"rle8", BmpLayout::Rle8, &sixColours}),
    [](const testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

// Little-endian 32-bit value written over the bytes at offset.
std::string Patched(std::string bytes, std::size_t offset, std::uint32_t value) {
    // Writes the lowest byte first: value 0x01020304 at offset 18 puts 04, 03, 02, 01 into bytes
    // 18 to 21. The string is taken by value, so the caller's copy stays intact; offset + 3 must
    // lie inside it.
    for (int i = 0; i < 4; ++i) bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A file that must be refused; why, when not empty, is the exact reason expected.
struct DamagedCase {
    const char* name;
    std::string bytes;
    std::string why = "";  // empty: any reason
};

// Lets gtest print only the case name in failure messages, rather than the whole byte string.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

class BmpDamagedTest : public testing::TestWithParam<DamagedCase> {
protected:
    TempFolder folder;
};

// Besides the refusal and a non-empty reason, a refused file must leave the bitmap with no pixels
// and zero width, so nothing half-decoded reaches the caller.
TEST_P(BmpDamagedTest, IsRefusedWithAReason) {
    folder.Write("damaged.bmp", GetParam().bytes);
    platform::DecodedBitmap bitmap;
    std::string why;
    EXPECT_FALSE(platform::DecodeBmp("damaged.bmp", maxPixels, bitmap, why));
    EXPECT_FALSE(why.empty());
    if (!GetParam().why.empty()) {
        EXPECT_EQ(why, GetParam().why);
    }
    EXPECT_TRUE(bitmap.rgb.empty());
    EXPECT_EQ(bitmap.width, 0);
}

// Built once from sixColours, which is defined earlier in this file and so is ready first. Offset
// 18 of this file is the info header's width, 22 its height, 14 the header size and 30 the
// compression field, as the standard BMP layout places them.
const std::string goodInfo24 = BmpBuilder::Build(sixColours, BmpLayout::Info24);
const std::string goodRle8 = BmpBuilder::Build(sixColours, BmpLayout::Rle8);
// Each of its two rows is three runs of one pixel and an end of line, then
// comes the end-of-bitmap code.
constexpr std::size_t rle8RowBytes = 3 * 2 + 2;

// Traces of the cuts: a 24-bit row of three pixels is 9 bytes padded to 12, so size − 3 − 4 drops
// the last padding and 4 bytes of pixels. For run-length data, size − 2 − 8 − 4 drops the
// end-of-bitmap code, the whole last row stored and the end-of-line code and last run of the first
// row, leaving two of its three pixels. size − 2 − 4 does the same to the last row only. 100000 ×
// 100000 and 60000 × 60000 both exceed the 16777216-pixel cap.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpDamagedTest,
    testing::Values(DamagedCase{"empty", ""},
                    DamagedCase{"notABitmap", "GIF89a" + std::string(60, '\0')},
                    DamagedCase{"headerCutShort", goodInfo24.substr(0, 20)},
                    DamagedCase{"pixelsCutShort", goodInfo24.substr(0, goodInfo24.size() - 5)},
                    DamagedCase{"zeroWidth", Patched(goodInfo24, 18, 0)},
                    DamagedCase{"zeroHeight", Patched(goodInfo24, 22, 0)},
                    // 100000 x 100000 pixels would need 30 GB; the file holds a few bytes.
                    DamagedCase{"absurdSize", Patched(Patched(goodInfo24, 18, 100000), 22, 100000)},
                    DamagedCase{"absurdCompressedSize",
                                Patched(Patched(BmpBuilder::Build(sixColours, BmpLayout::Rle8), 18, 60000), 22, 60000)},
                    DamagedCase{"rle8CutInTheFirstRow", goodRle8.substr(0, goodRle8.size() - 2 - rle8RowBytes - 4),
                                "run-length data cut short"},
                    DamagedCase{"rle8CutInTheLastRow", goodRle8.substr(0, goodRle8.size() - 2 - 4),
                                "run-length data cut short"},
                    DamagedCase{"rle8CutInARun", goodRle8.substr(0, goodRle8.size() - 2 - rle8RowBytes - 1),
                                "run-length data cut short"},
                    DamagedCase{"info24WithoutHalfItsLastRow", goodInfo24.substr(0, goodInfo24.size() - 3 - 4),
                                "pixel data cut short"},
                    DamagedCase{"unknownHeaderSize", Patched(goodInfo24, 14, 7)},
                    DamagedCase{"unknownCompression", Patched(goodInfo24, 30, 9)}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

// A file short of trailing bytes that must still decode to the full sixColours picture.
struct MendedCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const MendedCase& c, std::ostream* out) { *out << c.name; }

// Same per-test folder arrangement as the other parameterised suites.
class BmpMendedTest : public testing::TestWithParam<MendedCase> {
protected:
    TempFolder folder;
};

// Writers that leave out what no pixel needs: the padding after the last
// row, or the end-of-bitmap code after complete rows. SDL refused both with
// "Error reading from datastream".
TEST_P(BmpMendedTest, DecodesEveryPixel) {
    // Every case must give the same picture as the complete file, so a missing tail may only ever
    // be padding or end codes.
    folder.Write("short.bmp", GetParam().bytes);
    platform::DecodedBitmap bitmap;
    std::string why;
    ASSERT_TRUE(platform::DecodeBmp("short.bmp", maxPixels, bitmap, why)) << why;
    EXPECT_EQ(bitmap.width, sixColours.width);
    EXPECT_EQ(bitmap.height, sixColours.height);
    EXPECT_EQ(bitmap.rgb, test::BottomUpRgb(sixColours));
}

// Traces: size − 3 drops only the last row's 3 bytes of padding; the top-down case takes its cut
// length from goodInfo24, which relies on both layouts being the same length. size − 2 drops the
// end-of-bitmap code, size − 4 also the last end-of-line code, and the last case replaces
// end-of-bitmap with a single stray byte after the final complete row.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpMendedTest,
    testing::Values(MendedCase{"info24WithoutLastPadding", goodInfo24.substr(0, goodInfo24.size() - 3)},
                    MendedCase{"info24TopDownWithoutLastPadding",
                               BmpBuilder::Build(sixColours, BmpLayout::Info24TopDown).substr(0, goodInfo24.size() - 3)},
                    MendedCase{"rle8WithoutEndOfBitmap", goodRle8.substr(0, goodRle8.size() - 2)},
                    MendedCase{"rle8WithoutLastEndOfLine", goodRle8.substr(0, goodRle8.size() - 4)},
                    MendedCase{"rle8WithTrailingHalfCode", goodRle8.substr(0, goodRle8.size() - 2) + std::string(1, '\3')}),
    [](const testing::TestParamInfo<MendedCase>& info) { return info.param.name; });

// A few hundred bytes of run-length codes can claim a picture of gigabytes;
// the size is judged before anything is decoded.
TEST(BmpDecoderTest, PictureOfMorePixelsThanAllowedIsRefusedByItsHeader) {
    // 8000 × 8000 is 64000000 pixels, past the 16777216 cap, and the message reports both figures.
    TempFolder folder;
    folder.Write("huge.bmp", Patched(Patched(goodRle8, 18, 8000), 22, 8000));
    folder.Write("fits.bmp", goodRle8);
    platform::DecodedBitmap bitmap;
    std::string why;
    // A second call below reuses bitmap and why, so decoding must work into a bitmap left by a
    // refusal.
    EXPECT_FALSE(platform::DecodeBmp("huge.bmp", maxPixels, bitmap, why));
    EXPECT_EQ(why, "too large (8000 x 8000 pixels, at most 16777216)");
    // fits.bmp is 3 × 2 = 6 pixels: a cap of 5 refuses it and a cap of 6 accepts it, so a picture
    // exactly at the cap passes.
    EXPECT_FALSE(platform::DecodeBmp("fits.bmp", 5, bitmap, why));
    EXPECT_TRUE(platform::DecodeBmp("fits.bmp", 6, bitmap, why)) << why;
}

TEST(BmpDecoderTest, MissingFileIsRefused) {
    // The folder is empty, so nothing.bmp does not exist.
    TempFolder folder;
    platform::DecodedBitmap bitmap;
    std::string why;
    EXPECT_FALSE(platform::DecodeBmp("nothing.bmp", maxPixels, bitmap, why));
    EXPECT_EQ(why, "cannot be opened");
}

// 37 pixels of 3 bytes make 111 bytes, padded to 112, so every row ends with one padding byte, and
// five rows show whether that byte is skipped each time.
TEST(BmpDecoderTest, WideOddPictureKeepsEveryPixelInPlace) {
    TempFolder folder;
    Picture picture{37, 5, {}};
    // The green channel is 255 − i, which differs for each i up to 184, so every pixel is distinct
    // and any misplaced pixel fails the comparison; red wraps modulo 256 through the uint8_t
    // conversion.
    for (int i = 0; i < picture.width * picture.height; ++i) {
        picture.pixels.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 3)});
    }
    folder.Write("wide.bmp", BmpBuilder::Build(picture, BmpLayout::Info24));
    platform::DecodedBitmap bitmap;
    std::string why;
    ASSERT_TRUE(platform::DecodeBmp("wide.bmp", maxPixels, bitmap, why)) << why;
    EXPECT_EQ(bitmap.rgb, test::BottomUpRgb(picture));
}

}  // namespace
}  // namespace pelra
