/*
 * Paints tileable grey pictures procedurally. Each named painter maps texture coordinates u and v,
 * from 0 to 1, to a brightness. Painters combine a hash-based value noise over an integer lattice,
 * octave sums of that noise and sine waves. Because the lattice periods and wave counts are whole
 * numbers over the picture, the left and right edges match, and so do the top and bottom.
 * PaintPattern samples each pixel centre and clamps the result. Pattern then offers lookup, mean
 * and RGB bytes.
 */
#include "Patterns.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace pelra::modelgen {

namespace {

double Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Only the low 24 bits are kept, scaled to a value from 0 to 1.
    return static_cast<double>(h & 0xFFFFFFu) / static_cast<double>(0xFFFFFF);
}

// Smoothstep: 0 maps to 0, 0.5 to 0.5 and 1 to 1, with zero slope at both ends, so cell edges show
// no crease.
double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }

// Value noise over a lattice of periodX by periodY cells, tiling across the
// picture.
double Noise2(double u, double v, int periodX, int periodY, std::uint32_t seed) {
    const double x = u * periodX, y = v * periodY;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = Smooth(x - x0), fy = Smooth(y - y0);
    auto at = [&](int i, int j) {
        // Lattice indices wrap modulo the period. The double modulo handles negatives: i = -1 with
        // period 4 gives 3. The cell reached at u = 1 is therefore cell 0, matching u = 0.
        return Hash(static_cast<std::uint32_t>(((i % periodX) + periodX) % periodX),
                    static_cast<std::uint32_t>(((j % periodY) + periodY) % periodY), seed);
    };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

double Noise(double u, double v, int period, std::uint32_t seed) { return Noise2(u, v, period, period, seed); }

double Fractal(double u, double v, int period, int octaves, std::uint32_t seed) {
    double sum = 0.0, weight = 1.0, total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave doubles the period, which stays a whole number so the sum still tiles, and
        // halves the weight. With three octaves the weights 1, 0.5 and 0.25 total 1.75, and
        // dividing by that keeps the result between 0 and 1.
        sum += Noise(u, v, period << i, seed + static_cast<std::uint32_t>(i)) * weight;
        total += weight;
        weight *= 0.5;
    }
    return sum / total;
}

// One full sine cycle per unit of t, shifted into the range 0 to 1.
double Wave(double t) { return 0.5 + 0.5 * std::sin(2.0 * 3.14159265358979 * t); }

using Painter = std::function<double(double u, double v, int size)>;

const std::map<std::string, Painter>& Painters() {
    static const std::map<std::string, Painter> painters = {
        {"plain", [](double u, double v, int) { return 0.93 + 0.07 * Fractal(u, v, 4, 3, 1); }},
        {"cloth",
         [](double u, double v, int size) {
             // With size 64 there are 16 thread cycles across the picture, one every four pixels.
             const double threads = size / 4.0;
             const double warp = Wave(u * threads), weft = Wave(v * threads);
             return 0.80 + 0.10 * std::max(warp, weft) + 0.10 * Fractal(u, v, 8, 2, 2);
         }},
        {"denim",
         [](double u, double v, int size) {
             const double twill = Wave((u + v) * size / 4.0);
             return 0.78 + 0.12 * twill + 0.10 * Fractal(u, v, 4, 3, 3);
         }},
        {"leather",
         [](double u, double v, int) {
             const double cells = Fractal(u, v, 16, 2, 4);
             return 0.78 + 0.22 * Fractal(u, v, 4, 3, 5) * (0.7 + 0.3 * cells);
         }},
        {"skin", [](double u, double v, int) { return 0.94 + 0.06 * Fractal(u, v, 8, 2, 6); }},
        {"hair",
         [](double u, double v, int) {
             const double strands = Noise2(u, v, 32, 4, 7);
             return 0.72 + 0.28 * strands;
         }},
        {"wood",
         [](double u, double v, int) {
             const double bend = 0.6 * Fractal(u, v, 2, 2, 8);
             return 0.72 + 0.18 * Wave(u * 6.0 + bend) + 0.10 * Noise(u, v, 32, 9);
         }},
        {"planks",
         [](double u, double v, int size) {
             // The picture holds four boards side by side, and board is the position across the
             // current one.
             const double board = std::fmod(u * 4.0, 1.0);
             // The seam covers the first 1.5 pixels of each board. At size 64 a board is 16
             // pixels, so the threshold is 1.5 / 16.
             const double seam = (board < 1.5 / (size / 4.0)) ? 0.55 : 1.0;
             const double grain = 0.75 + 0.15 * Wave(u * 24.0 + 0.8 * Fractal(u, v, 2, 2, 10)) +
                                  0.10 * Hash(static_cast<std::uint32_t>(u * 4.0), 0, 11);
             return grain * seam;
         }},
        {"metal",
         [](double u, double v, int) {
             const double streaks = Noise2(u, v, 2, 64, 12);
             return 0.80 + 0.12 * streaks + 0.08 * Fractal(u, v, 4, 2, 13);
         }},
        {"rust",
         [](double u, double v, int) {
             const double blotch = Fractal(u, v, 4, 4, 14);
             // Where the blotch noise passes 0.55 the darker rust band is used. Elsewhere a
             // lighter, finer noise is used.
             return blotch > 0.55 ? 0.62 + 0.2 * Noise(u, v, 32, 15) : 0.82 + 0.12 * Noise(u, v, 64, 16);
         }},
        {"concrete",
         [](double u, double v, int) {
             const double speck = Hash(static_cast<std::uint32_t>(u * 64), static_cast<std::uint32_t>(v * 64), 17);
             return 0.74 + 0.16 * Fractal(u, v, 4, 4, 18) + 0.10 * speck;
         }},
        {"rubber", [](double u, double v, int) { return 0.86 + 0.08 * Wave(v * 16.0) + 0.06 * Noise(u, v, 16, 19); }},
        {"chitin",
         [](double u, double v, int) {
             const double plates = Wave(v * 4.0);
             return 0.80 + 0.12 * plates * plates + 0.08 * Fractal(u, v, 8, 2, 20);
         }},
        {"grid",
         [](double u, double v, int size) {
             const double line = 1.0 / (size / 8.0);
             // line * 4 equals 32 / size of a cell, and a cell is size / 4 pixels, so each line is
             // 8 pixels wide. At size 64 that is half of each 16-pixel cell.
             const bool onLine = std::fmod(u * 4.0, 1.0) < line * 4.0 || std::fmod(v * 4.0, 1.0) < line * 4.0;
             return (onLine ? 0.68 : 0.92) + 0.06 * Noise(u, v, 16, 21);
         }},
    };
    return painters;
}

}  // namespace

// Rows are stored one after another, so pixel (x, y) sits at y * size + x.
double Pattern::At(int x, int y) const { return values[static_cast<std::size_t>(y) * size + x]; }

double Pattern::Mean() const {
    double sum = 0.0;
    for (double v : values) sum += v;
    // An empty pattern has a mean of 0 rather than dividing by zero.
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

std::vector<std::uint8_t> Pattern::RgbBytes() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(values.size() * 3);
    for (double v : values) {
        // Values are clamped and rounded to 0 to 255, and the same byte is written for red, green
        // and blue.
        const auto byte = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
        bytes.insert(bytes.end(), {byte, byte, byte});
    }
    return bytes;
}

const std::vector<std::string>& PatternNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        // Names come from the map, so they are sorted alphabetically.
        for (const auto& [name, painter] : Painters()) list.push_back(name);
        return list;
    }();
    return names;
}

bool IsPattern(const std::string& name) { return Painters().count(name) != 0; }

Pattern PaintPattern(const std::string& name, int size) {
    const auto found = Painters().find(name);
    if (found == Painters().end()) throw std::runtime_error("unknown pattern '" + name + "'");
    // A power of two has a single set bit, so size & (size - 1) is zero only for those. For 48,
    // binary 110000 & 101111 = 100000, so 48 is rejected.
    if (size < 8 || size > 256 || (size & (size - 1)) != 0) {
        throw std::runtime_error("a pattern's size must be a power of two from 8 to 256");
    }
    Pattern pattern;
    pattern.size = size;
    pattern.values.reserve(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampling pixel centres keeps u and v strictly inside 0 to 1 and makes the sample
            // grid symmetric.
            const double u = (x + 0.5) / size, v = (y + 0.5) / size;
            pattern.values.push_back(std::clamp(found->second(u, v, size), 0.0, 1.0));
        }
    }
    return pattern;
}

}  // namespace pelra::modelgen
