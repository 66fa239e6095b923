/*
 * BmpBuilder::Build turns a Picture into the bytes of a bitmap file in one layout, and BottomUpRgb
 * gives the RGB that a decoder should return for the same picture, so a test can compare the two.
 * The builder gathers the picture's distinct colours into a palette in the order they first
 * appear. It then writes a 12-byte core or 40-byte info header, then the palette, then the rows
 * made by Pixels, and puts in front the 14-byte file header whose offset points past the header
 * and palette.
 */
#pragma once

// Windows bitmap files built byte by byte for the decoder tests, in the
// layouts that image programs write: core and info headers, 1 to 32 bits,
// palettes, bit fields, RLE, bottom-up and top-down rows.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace pelra::test {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    // The defaulted comparison is what lets std::find look up colours in the palette.
    bool operator==(const Rgb&) const = default;
};

// Pixels as the picture is seen: rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    // Row-major with y counted from the top; there is no bounds check.
    const Rgb& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Every layout but Info24TopDown stores its rows bottom-up.
enum class BmpLayout { Info24, Info24TopDown, Info32, Info16, BitFields565, Info8, Info4, Info1, Core24, Core8, Rle8 };

// What the decoder must return: RGB triples, the picture's bottom row first.
inline std::vector<std::uint8_t> BottomUpRgb(const Picture& picture) {
    std::vector<std::uint8_t> rgb;
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb& p = picture.At(x, y);
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        }
    }
    return rgb;
}

class BmpBuilder {
public:
    static std::string Build(const Picture& picture, BmpLayout layout) {
        BmpBuilder b(picture, layout);
        return b.bytes;
    }

private:
    BmpBuilder(const Picture& picture, BmpLayout layout) : picture(picture), layout(layout) {
        for (const Rgb& p : picture.pixels) {
            if (std::find(palette.begin(), palette.end(), p) == palette.end()) palette.push_back(p);
        }
        const bool core = layout == BmpLayout::Core24 || layout == BmpLayout::Core8;
        const int bits = Bits();
        std::string header;
        if (core) {
            // A core header holds 16-bit width and height, so it cannot carry the negative height
            // used for top-down rows.
            Put32(header, 12);
            Put16(header, static_cast<std::uint32_t>(picture.width));
            Put16(header, static_cast<std::uint32_t>(picture.height));
            Put16(header, 1);
            Put16(header, static_cast<std::uint32_t>(bits));
        } else {
            const std::string pixels = Pixels();
            Put32(header, 40);
            Put32(header, static_cast<std::uint32_t>(picture.width));
            // A negative height marks the rows as stored top-down.
            const int height = layout == BmpLayout::Info24TopDown ? -picture.height : picture.height;
            Put32(header, static_cast<std::uint32_t>(height));
            Put16(header, 1);
            Put16(header, static_cast<std::uint32_t>(bits));
            // The compression field: 1 for RLE8, 3 for bit fields, 0 for plain rows.
            Put32(header, layout == BmpLayout::Rle8 ? 1u : layout == BmpLayout::BitFields565 ? 3u : 0u);
            Put32(header, static_cast<std::uint32_t>(pixels.size()));
            Put32(header, 2835);
            Put32(header, 2835);
            // The count of colours used; only palette layouts list one.
            Put32(header, bits <= 8 ? static_cast<std::uint32_t>(palette.size()) : 0u);
            Put32(header, 0);
            if (layout == BmpLayout::BitFields565) {
                // The red, green and blue masks of 5-6-5 pixels, which follow the info header.
                Put32(header, 0xF800);
                Put32(header, 0x07E0);
                Put32(header, 0x001F);
            }
        }
        std::string colours;
        if (bits <= 8) {
            // A core header's palette always has 2^bits entries of three bytes.
            const std::size_t entries = core ? (std::size_t{1} << bits) : palette.size();
            for (std::size_t i = 0; i < entries; ++i) {
                const Rgb p = i < palette.size() ? palette[i] : Rgb{};
                colours.push_back(static_cast<char>(p.b));
                colours.push_back(static_cast<char>(p.g));
                colours.push_back(static_cast<char>(p.r));
                // Info palette entries take four bytes with a zero fourth; core entries take
                // three.
                if (!core) colours.push_back(0);
            }
        }
        const std::string pixels = Pixels();
        // For Info24 this is 14 + 40 + 0 = 54, the place where the pixels start.
        const std::uint32_t offset = static_cast<std::uint32_t>(14 + header.size() + colours.size());
        bytes = "BM";
        // The file size, which is that offset plus the pixel bytes.
        Put32(bytes, offset + static_cast<std::uint32_t>(pixels.size()));
        Put32(bytes, 0);
        Put32(bytes, offset);
        bytes += header + colours + pixels;
    }

    int Bits() const {
        switch (layout) {
            case BmpLayout::Info32: return 32;
            case BmpLayout::Info16:
            case BmpLayout::BitFields565: return 16;
            case BmpLayout::Info8:
            case BmpLayout::Core8:
            case BmpLayout::Rle8: return 8;
            case BmpLayout::Info4: return 4;
            case BmpLayout::Info1: return 1;
            default: return 24;
        }
    }

    std::uint8_t Index(const Rgb& p) const {
        // Every pixel's colour was put in the palette by the constructor, so the lookup always
        // finds it.
        return static_cast<std::uint8_t>(std::find(palette.begin(), palette.end(), p) - palette.begin());
    }

    // Stored rows: bottom-up unless the layout is top-down.
    std::string Pixels() const {
        std::string out;
        const int bits = Bits();
        for (int stored = 0; stored < picture.height; ++stored) {
            const int y = layout == BmpLayout::Info24TopDown ? stored : picture.height - 1 - stored;
            std::string row;
            if (layout == BmpLayout::Rle8) {
                for (int x = 0; x < picture.width; ++x) {
                    // Each pixel is an encoded run of count 1 and its index. The row ends with 0 0
                    // and the bitmap with 0 1, and RLE rows get no padding.
                    row.push_back(1);
                    row.push_back(static_cast<char>(Index(picture.At(x, y))));
                }
                row.append({0, 0});  // end of line
                out += row;
                continue;
            }
            std::uint32_t accumulator = 0;
            int filled = 0;
            for (int x = 0; x < picture.width; ++x) {
                const Rgb& p = picture.At(x, y);
                switch (bits) {
                    case 32: row.append({static_cast<char>(p.b), static_cast<char>(p.g), static_cast<char>(p.r), 0}); break;
                    case 24: row.append({static_cast<char>(p.b), static_cast<char>(p.g), static_cast<char>(p.r)}); break;
                    case 16: {
                        // With 5-6-5 the green keeps six bits, so white gives 0xFFFF; the 5-5-5
                        // form keeps five of each and leaves the top bit clear, giving 0x7FFF.
                        const std::uint32_t v = layout == BmpLayout::BitFields565
                                                    ? ((p.r >> 3u) << 11u) | ((p.g >> 2u) << 5u) | (p.b >> 3u)
                                                    : ((p.r >> 3u) << 10u) | ((p.g >> 3u) << 5u) | (p.b >> 3u);
                        Put16(row, v);
                        break;
                    }
                    case 8: row.push_back(static_cast<char>(Index(p))); break;
                    default:
                        // Sub-byte pixels fill each byte from the top bit down, so at 4 bits the
                        // first pixel takes the high nibble.
                        accumulator = (accumulator << bits) | Index(p);
                        filled += bits;
                        if (filled == 8) {
                            row.push_back(static_cast<char>(accumulator));
                            accumulator = 0;
                            filled = 0;
                        }
                }
            }
            // A last byte that is only partly filled is shifted up: at 1 bit, indices 1, 0, 1 give
            // 0b101, which becomes 0b10100000.
            if (filled > 0) row.push_back(static_cast<char>(accumulator << (8 - filled)));
            while (row.size() % 4 != 0) row.push_back(0);
            out += row;
        }
        if (layout == BmpLayout::Rle8) out.append({0, 1});  // end of bitmap
        return out;
    }

    // Writes little-endian, as bitmap files store their numbers.
    static void Put16(std::string& out, std::uint32_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    static void Put32(std::string& out, std::uint32_t v) {
        Put16(out, v & 0xFFFF);
        Put16(out, v >> 16);
    }

    // Refers to the caller's picture, which outlives the builder because the builder exists only
    // inside Build.
    const Picture& picture;
    BmpLayout layout;
    std::vector<Rgb> palette;
    std::string bytes;
};

}  // namespace pelra::test
