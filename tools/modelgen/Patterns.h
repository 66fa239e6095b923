#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelra::modelgen {

// A tileable grey picture that a material's colour tints: size x size
// brightness values (0..1), row 0 first (texture row t = 0).
struct Pattern {
    int size = 0;
    std::vector<double> values;

    double At(int x, int y) const;
    double Mean() const;
    // Red, green, blue bytes per pixel, rows as stored (row 0 first).
    std::vector<std::uint8_t> RgbBytes() const;
};

// The known pattern names: plain, cloth, denim, leather, skin, hair, wood,
// planks, metal, rust, concrete, rubber, chitin, grid.
const std::vector<std::string>& PatternNames();
bool IsPattern(const std::string& name);

// Paints a named pattern; throws for an unknown name or a size that is not
// a power of two from 8 to 256.
Pattern PaintPattern(const std::string& name, int size);

}  // namespace pelra::modelgen
