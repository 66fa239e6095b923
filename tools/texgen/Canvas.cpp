/*
 * Paints into a grid of float RGBA pixels and exports it as bytes. Put blends one colour into one
 * pixel by one of three rules. BottomUpBytes rounds every channel to a byte and emits the rows in
 * reverse order. Hash01 and TiledNoise give repeatable pseudo-random values; TiledNoise wraps its
 * lattice coordinates so the noise repeats exactly every period cells.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace pelra::texgen {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Clamps, then rounds to nearest: 0.5 gives lround(127.5) = 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Smoothstep 3t² - 2t³. It gives 0 at t = 0, 0.5 at t = 0.5 and 1 at t = 1, with zero slope at
// both ends, so interpolated noise shows no creases at cell borders.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// A modulo that never goes negative. C++ % keeps the sign of the dividend, so Wrap(-1, 4) turns -1
// into -1 + 4 = 3.
int Wrap(int value, int period) {
    const int r = value % period;
    return r < 0 ? r + period : r;
}

}  // namespace

Rgba Mix(const Rgba& from, const Rgba& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Canvas::Canvas(int width, int height)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Rgba{0, 0, 0, 0}) {}

void Canvas::Put(int x, int y, const Rgba& colour, float coverage, BlendKind blend) {
    // Coordinates outside the picture are dropped, so painters may pass any pixel of their box.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const float a = Clamp01(colour.a * coverage);
    // Replace still runs at zero alpha, because it can overwrite a pixel with a transparent
    // colour.
    if (a <= 0.0f && blend != BlendKind::Replace) return;
    Rgba& dst = pixels[Index(x, y)];
    switch (blend) {
        // Replace moves toward colour by coverage alone and blends the alpha channel as well;
        // coverage 1 writes colour exactly, whatever its alpha.
        case BlendKind::Replace: dst = Mix(dst, colour, Clamp01(coverage)); break;
        case BlendKind::Add:
            dst.r = Clamp01(dst.r + colour.r * a);
            dst.g = Clamp01(dst.g + colour.g * a);
            dst.b = Clamp01(dst.b + colour.b * a);
            dst.a = Clamp01(dst.a + a);
            break;
        // Straight-alpha source-over. Output alpha is a + dst.a(1 - a); colours are weighted by a
        // and by the destination's surviving share, then divided by outA to stay straight. For
        // example, a = 0.5 over an opaque pixel gives outA = 1 and keep = 0.5, so the result is
        // the plain average.
        case BlendKind::Over: {
            const float outA = a + dst.a * (1.0f - a);
            // When both source and destination are fully transparent, the pixel is left as it is
            // rather than divided by zero.
            if (outA <= 0.0f) break;
            const float keep = dst.a * (1.0f - a);
            dst.r = (colour.r * a + dst.r * keep) / outA;
            dst.g = (colour.g * a + dst.g * keep) / outA;
            dst.b = (colour.b * a + dst.b * keep) / outA;
            dst.a = outA;
            break;
        }
    }
}

std::vector<std::uint8_t> Canvas::BottomUpBytes(bool alpha) const {
    const std::size_t channels = alpha ? 4 : 3;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels.size() * channels);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgba& p = At(x, y);
            bytes.push_back(ToByte(p.r));
            bytes.push_back(ToByte(p.g));
            bytes.push_back(ToByte(p.b));
            if (alpha) bytes.push_back(ToByte(p.a));
        }
    }
    return bytes;
}

float Hash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Keeps the low 24 bits, which fit a float's significand exactly, so the result spans 0 to 1
    // inclusive.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

// Bilinear value noise: the four lattice corners around (x, y) are hashed after wrapping, then
// blended by the eased fractions. With periodX 4 and x = 3.5, corners 3 and 4→0 are blended, so
// the right edge matches the left.
float TiledNoise(float x, float y, int periodX, int periodY, std::uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(ix));
    const float fy = Smooth(y - static_cast<float>(iy));
    auto corner = [&](int cx, int cy) {
        return Hash01(static_cast<std::uint32_t>(Wrap(cx, periodX)), static_cast<std::uint32_t>(Wrap(cy, periodY)), seed);
    };
    const float top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * fx;
    const float bottom = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}

}  // namespace pelra::texgen
