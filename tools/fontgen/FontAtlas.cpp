/*
 * Renders Latin-1 glyphs from a FreeType face into a 16 by 16 atlas of 32-pixel cells and derives
 * the glyph width file. FontFace owns the FreeType library and face, and Open must succeed before
 * Advance or Render. RenderCode sets a transform on the face for each glyph, and Advance clears it
 * again. MeasureWidths reads unstretched advances from one face, Render with those widths
 * stretches a second face's glyphs towards them, and ToTga and WidthFile turn the atlas and the
 * widths into output files.
 */
#include "FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pelra::fontgen {

namespace {

constexpr int widthNumberLimit = 99;  // two digits
// Cells keep this many pixels clear at their edges, so filtering never
// brings a neighbour's ink into a glyph.
constexpr int cellMargin = 1;
// A digital glyph is fitted to the shared width, but never narrowed or
// widened beyond these shares of its own width, so it stays legible.
constexpr double narrowestShare = 0.55;
constexpr double widestShare = 1.2;

int Pixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

}  // namespace

struct FontFace::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// Codes 32 to 255, less 127 to 159.
bool Printing(int code) { return code >= firstPrinting && code < codeCount && (code < 127 || code > lastControl); }

FontFace::FontFace() : handles(std::make_unique<Handles>()) {}

// Each handle is released only if Open got far enough to create it.
FontFace::~FontFace() {
    if (handles->face != nullptr) FT_Done_Face(handles->face);
    if (handles->library != nullptr) FT_Done_FreeType(handles->library);
}

bool FontFace::Open(const std::string& path, std::string& error) {
    if (FT_Init_FreeType(&handles->library) != 0) {
        error = "FreeType could not be started";
        return false;
    }
    if (FT_New_Face(handles->library, path.c_str(), 0, &handles->face) != 0) {
        error = "cannot open the font '" + path + "'";
        return false;
    }
    if (FT_Set_Pixel_Sizes(handles->face, 0, glyphPixels) != 0) {
        error = "the font '" + path + "' has no size of " + std::to_string(glyphPixels) + " pixels";
        return false;
    }
    return true;
}

int FontFace::Advance(int code) {
    FT_Face face = handles->face;
    // Clears any stretch left on the face by RenderCode, so the result is the glyph's own width.
    FT_Set_Transform(face, nullptr, nullptr);
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) return 0;
    return Pixels(face->glyph->advance.x);
}

void FontFace::Render(Atlas& atlas, const Widths* fitTo) {
    for (int code = 0; code < codeCount; ++code) {
        if (!Printing(code)) continue;
        double stretch = 1.0;
        const int own = Advance(code);
        if (fitTo != nullptr && own > 0) {
            // The stretch is the target width over the glyph's own width, then clamped: a target
            // of 12 with an own advance of 20 gives 0.6, and with 30 gives 0.4, which is raised to
            // 0.55.
            const double wanted = static_cast<double>((*fitTo)[static_cast<std::size_t>(code)]) / own;
            stretch = std::clamp(wanted, narrowestShare, widestShare);
        }
        RenderCode(atlas, code, stretch);
    }
}

void FontFace::RenderCode(Atlas& atlas, int code, double stretch) {
    FT_Face face = handles->face;
    // The matrix is 16.16 fixed point; only the horizontal scale changes, and the vertical scale
    // stays at 1.
    FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(stretch * 0x10000)), 0, 0, 0x10000};
    FT_Set_Transform(face, &matrix, nullptr);
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) return;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;

    // The line box (ascender to descender) centred in the cell's height, the
    // advance box centred in its width.
    const int ascender = Pixels(face->size->metrics.ascender);
    const int descender = -Pixels(face->size->metrics.descender);
    // The descender is made positive, so with ascender 20 and descender 5 the baseline is row 23
    // and the line box runs from row 3 to row 28.
    const int baseline = (cellSize + ascender - descender) / 2;
    const int advance = Pixels(slot->advance.x);
    // This advance comes from the stretched glyph, so a fitted glyph is centred on its fitted
    // width.
    const int pen = (cellSize - advance) / 2;
    const int cellLeft = (code % cellsPerSide) * cellSize;
    const int cellTop = (code / cellsPerSide) * cellSize;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = baseline - slot->bitmap_top + static_cast<int>(row);
        // Pixels outside the margin are dropped, not moved, so an oversized glyph is clipped at
        // the cell edge.
        if (y < cellMargin || y >= cellSize - cellMargin) continue;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = pen + slot->bitmap_left + static_cast<int>(column);
            if (x < cellMargin || x >= cellSize - cellMargin) continue;
            const std::uint8_t value = bitmap.buffer[static_cast<std::ptrdiff_t>(row) * bitmap.pitch + column];
            std::uint8_t& pixel = atlas.At(cellLeft + x, cellTop + y);
            // Taking the larger value keeps any ink already in the pixel.
            pixel = std::max(pixel, value);
        }
    }
}

Widths MeasureWidths(FontFace& face) {
    Widths widths{};
    const int space = face.Advance(' ');
    for (int code = 0; code < codeCount; ++code) {
        const int advance = Printing(code) ? face.Advance(code) : 0;
        // Codes with no advance take the space's width, and every width is held to 1 to 32 so it
        // fits a cell and the width file.
        widths[static_cast<std::size_t>(code)] = std::clamp(advance > 0 ? advance : space, 1, cellSize);
    }
    return widths;
}

std::string WidthFile(const Widths& widths) {
    std::string text;
    for (int row = 0; row < cellsPerSide; ++row) {
        for (int column = 0; column < cellsPerSide; ++column) {
            const int width = widths[static_cast<std::size_t>(row * cellsPerSide + column)];
            char field[8];
            // Writes the width less one, held to 0 to 99, so a width of 10 becomes "09 "; three
            // characters and the terminator fit the eight-byte field.
            std::snprintf(field, sizeof field, "%02d ", std::clamp(width - 1, 0, widthNumberLimit));
            text += field;
        }
        text += '\n';
    }
    return text;
}

TgaImage ToTga(const Atlas& atlas) {
    TgaImage image;
    image.width = atlasSide;
    image.height = atlasSide;
    image.bitsPerPixel = 32;
    image.pixels.resize(image.ByteCount());
    // The file's first row is the bottom of the picture.
    for (int y = 0; y < atlasSide; ++y) {
        for (int x = 0; x < atlasSide; ++x) {
            const std::uint8_t value = atlas.coverage[static_cast<std::size_t>(y) * atlasSide + x];
            // Atlas row y goes to file row atlasSide-1-y, and all four bytes get the coverage, so
            // colour and alpha match.
            const std::size_t at = (static_cast<std::size_t>(atlasSide - 1 - y) * atlasSide + x) * 4;
            std::fill_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(at), 4, value);
        }
    }
    return image;
}

}  // namespace pelra::fontgen
