#include "graphics/BmpWriter.h"

#include <fstream>
#include <map>

namespace pelra::texgen {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

bool WriteBmp(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb, int bits,
              std::string& why) {
    if (width < 1 || height < 1 || rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        why = "inconsistent picture";
        return false;
    }
    if (bits != 8 && bits != 24) {
        why = "only 8 and 24 bits are written";
        return false;
    }
    std::map<std::uint32_t, std::uint8_t> palette;
    if (bits == 8) {
        for (std::size_t at = 0; at < rgb.size(); at += 3) {
            const std::uint32_t key = (rgb[at] << 16) | (rgb[at + 1] << 8) | rgb[at + 2];
            if (palette.count(key) != 0) continue;
            if (palette.size() == 256) {
                why = "more than 256 colours for an 8-bit bitmap";
                return false;
            }
            palette.emplace(key, static_cast<std::uint8_t>(palette.size()));
        }
    }
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bits) + 31) / 32 * 4;
    const std::uint32_t paletteBytes = bits == 8 ? 256 * 4 : 0;
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);

    std::vector<std::uint8_t> out;
    out.reserve(offset + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageBytes);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));  // positive: rows bottom-up
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    Put32(out, 0);  // uncompressed
    Put32(out, imageBytes);
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, bits == 8 ? 256 : 0);
    Put32(out, 0);
    if (bits == 8) {
        std::vector<std::uint8_t> entries(256 * 4, 0);
        for (const auto& [key, index] : palette) {
            entries[index * 4u + 0] = static_cast<std::uint8_t>(key & 0xFF);  // blue, green, red, unused
            entries[index * 4u + 1] = static_cast<std::uint8_t>((key >> 8) & 0xFF);
            entries[index * 4u + 2] = static_cast<std::uint8_t>(key >> 16);
        }
        out.insert(out.end(), entries.begin(), entries.end());
    }
    for (int y = 0; y < height; ++y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
            if (bits == 8) {
                out.push_back(palette.at((rgb[at] << 16) | (rgb[at + 1] << 8) | rgb[at + 2]));
            } else {
                out.push_back(rgb[at + 2]);
                out.push_back(rgb[at + 1]);
                out.push_back(rgb[at]);
            }
        }
        while (out.size() - rowStart < rowBytes) out.push_back(0);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
        why = "cannot write the file";
        return false;
    }
    return true;
}

}  // namespace pelra::texgen
