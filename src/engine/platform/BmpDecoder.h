#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelra::platform {

// A Windows bitmap converted to 24-bit colour: width x height tightly packed
// red, green, blue triples, rows bottom-up (the bottom row of the picture
// first, as a bottom-up bitmap stores them).
struct DecodedBitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgb;
};

// Decodes a bitmap of any depth and compression the platform's decoder
// accepts (core or info header, 1 to 32 bits, palettes, bit fields, RLE).
// A bitmap of more than maxPixels is refused before any pixel memory is
// taken, so a damaged or careless header cannot ask for gigabytes. False
// with a short reason in why when the file cannot be decoded.
bool DecodeBmp(const std::string& path, std::int64_t maxPixels, DecodedBitmap& bitmap, std::string& why);

}  // namespace pelra::platform
