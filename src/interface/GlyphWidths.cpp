#include "interface/GlyphWidths.h"

#include <string_view>

#include "engine/FileIO.h"

namespace pelra {

namespace {

// Characters of a width-file field: two digits and a separator.
constexpr std::size_t widthFieldChars = 3;
constexpr std::size_t widthDigits = 2;

}  // namespace

void GlyphWidths::Read(std::FILE* file) {
    const FileIO io;
    for (int row = 0; row < rows; ++row) ParseLine(row, io.ReadLine(file));
}

void GlyphWidths::ParseLine(int row, const std::string& line) {
    if (row < 0 || row >= rows) return;
    for (int column = 0; column < columns; ++column) {
        const std::size_t at = static_cast<std::size_t>(column) * widthFieldChars;
        // A field cut off by a short line reads as 0.
        const std::string_view digits =
            at < line.size() ? std::string_view(line).substr(at, widthDigits) : std::string_view();
        widths[static_cast<std::size_t>(row * columns + column)] = keyword::ParseInt(digits) + 1;
    }
}

float GlyphWidths::TextWidth(float scale, const std::string& text) const {
    float width = 0.0f;
    for (const char c : text) width += static_cast<float>(widths[static_cast<unsigned char>(c)]) * scale;
    return width;
}

}  // namespace pelra
