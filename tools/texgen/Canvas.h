#pragma once

#include <cstdint>
#include <vector>

namespace pelra::texgen {

// Straight (not premultiplied) colour, each channel 0 to 1.
struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

Rgba Mix(const Rgba& from, const Rgba& to, float t);

enum class BlendKind { Over, Add, Replace };

// Pixel rectangle, x0 and y0 inclusive, x1 and y1 exclusive.
struct Area {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// A picture being painted, addressed as an image editor shows it: origin at
// the top-left corner, y growing downwards.
class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }
    Area Whole() const { return {0, 0, width, height}; }
    const Rgba& At(int x, int y) const { return pixels[Index(x, y)]; }

    // Lays colour over the pixel; coverage (0 to 1) scales its alpha.
    void Put(int x, int y, const Rgba& colour, float coverage, BlendKind blend);

    // Bytes for a TGA or BMP: rows bottom-up (the picture's bottom row first,
    // which OpenGL takes as t = 0), red, green, blue and, with alpha, alpha.
    std::vector<std::uint8_t> BottomUpBytes(bool alpha) const;

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }

    int width;
    int height;
    std::vector<Rgba> pixels;
};

// Deterministic hash noise, the same on every machine and compiler.
float Hash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed);

// Smooth value noise in 0..1 that tiles with the given period in cells.
float TiledNoise(float x, float y, int periodX, int periodY, std::uint32_t seed);

}  // namespace pelra::texgen
