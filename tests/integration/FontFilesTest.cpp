// The generated font atlases and width file, as the 2D layer reads them.
// They live in the generated game folder, which only these tests can see.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/TgaImage.h"
#include "interface/Layer2D.h"

namespace pelra::test {
namespace {

const std::filesystem::path fontFolder = std::filesystem::path(PELRA_GAME_DIR) / "art/font";

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Ink of one cell in picture coordinates (row 0 at the top), from the TGA's
// bottom-up rows; the coverage sits in every channel.
class Cells {
public:
    explicit Cells(const TgaImage& image) : image(image) {}

    int Ink(int code, int x, int y) const {
        const int pictureX = (code % 16) * 32 + x;
        const int pictureY = (code / 16) * 32 + y;
        const std::size_t at =
            (static_cast<std::size_t>(image.height - 1 - pictureY) * static_cast<std::size_t>(image.width) +
             static_cast<std::size_t>(pictureX)) * 4;
        return image.pixels[at + 3];
    }
    int InkTotal(int code) const {
        int total = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) total += Ink(code, x, y);
        }
        return total;
    }
    // Leftmost and rightmost inked columns; -1 for an empty cell.
    std::pair<int, int> InkColumns(int code) const {
        int left = -1, right = -1;
        for (int x = 0; x < 32; ++x) {
            for (int y = 0; y < 32; ++y) {
                if (Ink(code, x, y) > 64) {
                    if (left < 0) left = x;
                    right = x;
                    break;
                }
            }
        }
        return {left, right};
    }

private:
    const TgaImage& image;
};

bool Printing(int code) { return code > 32 && code != 160 && (code < 127 || code > 159); }

class FontFilesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ReadTga((fontFolder / "font.tga").string(), font), TgaStatus::Ok);
        ASSERT_EQ(ReadTga((fontFolder / "digital.tga").string(), digital), TgaStatus::Ok);
        // The layer's own reader, on the generated file.
        const std::string widthFile = ReadText(fontFolder / "font.ini");
        std::size_t start = 0;
        for (int row = 0; row < 16; ++row) {
            const std::size_t end = widthFile.find('\n', start);
            layer.ParseGlyphWidthLine(row, widthFile.substr(start, end - start));
            start = end == std::string::npos ? widthFile.size() : end + 1;
        }
    }

    TgaImage font;
    TgaImage digital;
    Layer2D layer;
};

TEST_F(FontFilesTest, AtlasesAre16By16CellsOf32PixelsWithAlpha) {
    for (const TgaImage* image : {&font, &digital}) {
        EXPECT_EQ(image->width, 512);
        EXPECT_EQ(image->height, 512);
        EXPECT_EQ(image->bitsPerPixel, 32);
    }
}

TEST_F(FontFilesTest, EachCharacterSitsInItsOwnCell) {
    for (const TgaImage* image : {&font, &digital}) {
        const Cells cells(*image);
        for (const char c : std::string("A0gW~@")) EXPECT_GT(cells.InkTotal(c), 2000) << c;
        EXPECT_EQ(cells.InkTotal(' '), 0);
        EXPECT_EQ(cells.InkTotal(0), 0);
        EXPECT_EQ(cells.InkTotal(160), 0);  // no-break space
        for (int code = 127; code <= 159; ++code) EXPECT_EQ(cells.InkTotal(code), 0) << code;
        for (int code = 33; code < 256; ++code) {
            if (Printing(code)) {
                EXPECT_GT(cells.InkTotal(code), 0) << code;
            }
        }
    }
}

TEST_F(FontFilesTest, GlyphsAreUprightWithRowZeroAtTheTop) {
    const Cells cells(font);
    // 'T' has its bar at the top, '_' its line at the bottom.
    auto rowInk = [&](int code, int y) {
        int total = 0;
        for (int x = 0; x < 32; ++x) total += cells.Ink(code, x, y);
        return total;
    };
    int barRow = 0, lineRow = 0;
    for (int y = 0; y < 32; ++y) {
        if (rowInk('T', y) > rowInk('T', barRow)) barRow = y;
        if (rowInk('_', y) > rowInk('_', lineRow)) lineRow = y;
    }
    EXPECT_LT(barRow, 12);
    EXPECT_GT(lineRow, 22);
}

TEST_F(FontFilesTest, GlyphCellsStayClearAtTheirEdges) {
    for (const TgaImage* image : {&font, &digital}) {
        const Cells cells(*image);
        for (int code = 0; code < 256; ++code) {
            for (int k = 0; k < 32; ++k) {
                ASSERT_EQ(cells.Ink(code, k, 0) + cells.Ink(code, k, 31) + cells.Ink(code, 0, k) + cells.Ink(code, 31, k), 0)
                    << code;
            }
        }
    }
}

TEST_F(FontFilesTest, WidthFileHas16LinesOf16ThreeCharacterFields) {
    const std::vector<std::string> lines = [] {
        std::vector<std::string> result;
        std::ifstream in(fontFolder / "font.ini");
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }();
    ASSERT_EQ(lines.size(), 16u);
    for (const std::string& line : lines) {
        ASSERT_EQ(line.size(), 48u) << line;
        for (std::size_t field = 0; field < 16; ++field) {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[3 * field])) &&
                        std::isdigit(static_cast<unsigned char>(line[3 * field + 1])))
                << line;
        }
    }
}

TEST_F(FontFilesTest, WidthsMatchTheInkOfTheCells) {
    const Cells cells(font);
    EXPECT_GT(layer.glyphs.widths['W'], layer.glyphs.widths['i']);
    EXPECT_GT(layer.glyphs.widths[' '], 4);
    for (int code = 32; code < 256; ++code) {
        const int width = layer.glyphs.widths[static_cast<std::size_t>(code)];
        ASSERT_GE(width, 1) << code;
        ASSERT_LE(width, 32) << code;
        if (!Printing(code)) continue;
        // The layer centres each cell on its glyph's advance, so the ink
        // must lie in the advance box around the cell's middle; a pixel or
        // two of overhang is how the typeface is drawn.
        const auto [left, right] = cells.InkColumns(code);
        if (left < 0) continue;
        const double boxLeft = 16.0 - width / 2.0, boxRight = 16.0 + width / 2.0;
        EXPECT_GE(left, boxLeft - 3.0) << code;
        EXPECT_LE(right + 1, boxRight + 3.0) << code;
    }
}

TEST_F(FontFilesTest, DigitalGlyphsFitTheSharedWidths) {
    const Cells cells(digital);
    for (const char c : std::string("il.1,:!MW")) {
        const int width = layer.glyphs.widths[static_cast<unsigned char>(c)];
        const auto [left, right] = cells.InkColumns(static_cast<unsigned char>(c));
        ASSERT_GE(left, 0) << c;
        // Narrowed glyphs may keep up to half again of their width.
        EXPECT_LE(right - left + 1, width * 1.5 + 2) << c;
        EXPECT_NEAR((left + right + 1) / 2.0, 16.0, 3.0) << c;
    }
}

}  // namespace
}  // namespace pelra::test
