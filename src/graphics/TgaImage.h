#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pelra {

// An uncompressed true-colour image as OpenGL takes it: red, green, blue
// (and alpha for 32 bits) per pixel, rows in file order, so the first row is
// texture row t = 0 (the bottom of a usual TGA).
struct TgaImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 24;  // 24 or 32
    std::vector<std::uint8_t> pixels;

    std::int32_t Channels() const { return bitsPerPixel / 8; }
    std::size_t ByteCount() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(Channels());
    }
};

enum class TgaStatus {
    Ok,
    NoFile,      // cannot be opened
    BadHeader,   // not an uncompressed true-colour TGA, or the header is cut short
    BadSize,     // width or height is zero
    BadDepth,    // neither 24 nor 32 bits per pixel
    ShortData,   // fewer pixel bytes than the size asks for
    TooLarge,    // more pixels than the reader was allowed
};

// Reads the only kind the game accepts: image type 2 without image ID or
// colour map, 24 or 32 bits. The origin bits of the descriptor are ignored.
// An image of more than maxPixels is refused before its pixels are read.
// On any failure the image is left empty.
TgaStatus ReadTga(const std::string& path, TgaImage& image,
                  std::int64_t maxPixels = std::numeric_limits<std::int64_t>::max());

// Writes an image in the same kind, bottom-left origin, alpha bits noted for
// 32 bits. False when the image is inconsistent or the file cannot be written.
bool WriteTga(const std::string& path, const TgaImage& image);

const char* TgaStatusText(TgaStatus status);

}  // namespace pelra
