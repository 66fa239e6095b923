/*
 * Writes an RGB picture to disk as an uncompressed bottom-up bitmap. It checks the buffer size and
 * depth, builds a colour palette when 8 bits are asked for, then puts the 14-byte file header, the
 * 40-byte info header, the palette and the padded rows into one buffer, which goes to the file in
 * a single write. When a check fails, the file is never opened.
 */
#include "graphics/BmpWriter.h"

#include <map>

#include "engine/ByteStream.h"
#include "engine/FileIO.h"

namespace pelra {

bool WriteBmp(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb, int bits,
              std::string& why) {
    // The buffer must hold exactly three bytes per pixel; a 2 by 3 picture needs 18 bytes.
    if (width < 1 || height < 1 || rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        why = "inconsistent picture";
        return false;
    }
    if (bits != 8 && bits != 24) {
        why = "only 8 and 24 bits are written";
        return false;
    }
    // Each key packs a colour with red in the high byte. Indexes follow first appearance, so the
    // first pixel's colour gets index 0.
    std::map<std::uint32_t, std::uint8_t> palette;
    if (bits == 8) {
        for (std::size_t at = 0; at < rgb.size(); at += 3) {
            const std::uint32_t key = (rgb[at] << 16) | (rgb[at + 1] << 8) | rgb[at + 2];
            if (palette.count(key) != 0) continue;
            if (palette.size() == 256) {
                why = "more than 256 colours for an 8-bit bitmap";
                return false;
            }
            // The size is read before the insert, so indexes run from 0 to 255.
            palette.emplace(key, static_cast<std::uint8_t>(palette.size()));
        }
    }
    // Rows are padded to a multiple of four bytes. At width 5 this gives (120 + 31) / 32 * 4 = 16
    // bytes at 24 bits, and (40 + 31) / 32 * 4 = 8 bytes at 8 bits.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bits) + 31) / 32 * 4;
    const std::uint32_t paletteBytes = bits == 8 ? 256 * 4 : 0;
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);

    ByteWriter header;
    header.U8('B');
    header.U8('M');
    header.U32(offset + imageBytes);
    header.U32(0);
    header.U32(offset);
    header.U32(40);
    header.I32(width);
    header.I32(height);  // positive: rows bottom-up
    header.U16(1);
    header.U16(static_cast<std::uint16_t>(bits));
    header.U32(0);  // uncompressed
    header.U32(imageBytes);
    header.U32(2835);  // 72 dots per inch
    header.U32(2835);
    header.U32(bits == 8 ? 256 : 0);
    header.U32(0);
    std::vector<std::uint8_t>& out = header.bytes;
    out.reserve(offset + imageBytes);
    if (bits == 8) {
        std::vector<std::uint8_t> entries(256 * 4, 0);
        // Slots with no colour stay zero, yet the header still counts all 256 entries.
        for (const auto& [key, index] : palette) {
            entries[index * 4u + 0] = static_cast<std::uint8_t>(key & 0xFF);  // blue, green, red, unused
            entries[index * 4u + 1] = static_cast<std::uint8_t>((key >> 8) & 0xFF);
            entries[index * 4u + 2] = static_cast<std::uint8_t>(key >> 16);
        }
        out.insert(out.end(), entries.begin(), entries.end());
    }
    // Input row 0 is written first; with a positive height that is the bottom row of the image.
    for (int y = 0; y < height; ++y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
            if (bits == 8) {
                out.push_back(palette.at((rgb[at] << 16) | (rgb[at + 1] << 8) | rgb[at + 2]));
            } else {
                // Bitmap pixels store blue first, so the RGB order is reversed.
                out.push_back(rgb[at + 2]);
                out.push_back(rgb[at + 1]);
                out.push_back(rgb[at]);
            }
        }
        while (out.size() - rowStart < rowBytes) out.push_back(0);
    }
    FileHandle file(path, "wb");
    // False when the file did not open, the write came up short or the flush failed.
    const bool written = file && std::fwrite(out.data(), 1, out.size(), file.get()) == out.size() &&
                         std::fflush(file.get()) == 0;
    if (!written) {
        why = "cannot write the file";
        return false;
    }
    return true;
}

}  // namespace pelra
