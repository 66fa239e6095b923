#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/TgaImage.h"

namespace pelra::fontgen {

// The layout the game's 2D layer reads: 16 x 16 cells of 32 pixels,
// character code c in row c / 16 and column c % 16, row 0 at the top.
constexpr int cellSize = 32;
constexpr int cellsPerSide = 16;
constexpr int atlasSide = cellSize * cellsPerSide;
constexpr int codeCount = cellsPerSide * cellsPerSide;
constexpr int firstPrinting = 32;
constexpr int lastControl = 159;  // 127 to 159 are controls in Latin-1
constexpr int glyphPixels = 21;   // pixel size: fits the line box in a cell and, condensed, the menus' labels in their panels

// Advance widths in font units (pixels of a cell), indexed by code.
using Widths = std::array<int, codeCount>;

// Ink coverage, one byte a pixel, rows from the top.
struct Atlas {
    std::vector<std::uint8_t> coverage = std::vector<std::uint8_t>(atlasSide * atlasSide, 0);
    std::uint8_t& At(int x, int y) { return coverage[static_cast<std::size_t>(y) * atlasSide + x]; }
};

// True for the Latin-1 codes that have a glyph to draw.
bool Printing(int code);

class FontFace {
public:
    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Opens a TrueType file at glyphPixels; false with a reason otherwise.
    bool Open(const std::string& path, std::string& error);
    // The hinted advance of a code in pixels, 0 when the font lacks it.
    int Advance(int code);
    // Draws every printing code into its cell, its advance box centred on
    // the cell, as the game centres each cell on a glyph's advance. With
    // fitTo, glyphs are stretched horizontally towards those widths.
    void Render(Atlas& atlas, const Widths* fitTo);

private:
    void RenderCode(Atlas& atlas, int code, double stretch);

    struct Handles;
    std::unique_ptr<Handles> handles;
};

// The widths of the proportional font; codes without a glyph advance like a
// space.
Widths MeasureWidths(FontFace& face);
// The width file: 16 lines of 16 fields, each a two-digit number one less
// than the width and a separator.
std::string WidthFile(const Widths& widths);
// White glyphs whose colour and alpha are both the coverage, so that text
// adds its colour and its shadow darkens only in the glyph shapes.
TgaImage ToTga(const Atlas& atlas);

}  // namespace pelra::fontgen
