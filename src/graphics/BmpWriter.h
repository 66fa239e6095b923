#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelra {

// Writes a bottom-up Windows bitmap with an info header from RGB rows given
// bottom-up. With bits 24 the colours are stored as they are; with bits 8 a
// palette of the picture's own colours is built, which fails (false, with
// the reason in why) for more than 256 distinct colours.
bool WriteBmp(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb, int bits,
              std::string& why);

}  // namespace pelra
