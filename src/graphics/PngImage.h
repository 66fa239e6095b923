#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelra {

// 8-bit RGB pixels, rows top to bottom.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    const std::uint8_t* Pixel(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// Larger pictures are refused before any pixel memory is taken, so a damaged
// header cannot ask for gigabytes.
inline constexpr std::int64_t maxPngPixels = 8192 * 8192;

bool WritePng(const std::string& path, const RgbImage& image);
// Nothing when the file is no PNG, is damaged or holds more than maxPngPixels.
std::optional<RgbImage> ReadPng(const std::string& path);

}  // namespace pelra
