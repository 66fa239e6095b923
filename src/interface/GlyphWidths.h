#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace pelra {

// How far each character of the game's fonts moves the pen, in font pixels,
// from the width file both font atlases share: what the 2D layer lays text
// out with and what the room tool measures message lines with.
struct GlyphWidths {
    static constexpr int rows = 16;
    static constexpr int columns = 16;

    // Reads the whole width file from an open stream: one line a row.
    void Read(std::FILE* file);
    // Fills the widths of row row (0 to 15) from one line of the file.
    void ParseLine(int row, const std::string& line);
    // The width of a line drawn at the scale, in virtual screen units.
    float TextWidth(float scale, const std::string& text) const;

    std::array<std::int32_t, rows * columns> widths{};
};

}  // namespace pelra
