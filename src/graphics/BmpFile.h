#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelra {

// The bytes of a Windows bitmap file as far as its pixels can use them,
// mended where some writers leave things out (the padding of the last row,
// the end-of-bitmap code after complete run-length rows), ready for a
// decoder that takes any depth and compression. Kind, size and compression
// are checked from the headers first: a bitmap of more than maxPixels is
// refused before any pixel memory is taken. False with a short reason in
// why when the file cannot be used.
bool ReadMendedBmp(const std::string& path, std::int64_t maxPixels, std::vector<std::uint8_t>& bytes, std::string& why);

}  // namespace pelra
