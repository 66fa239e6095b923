/*
 * Reads and writes uncompressed 24- or 32-bit true-colour TGA files, turning the file's
 * blue-green-red byte order into red-green-blue and back. ReadTga empties the image, opens the
 * file and hands the stream to ReadOpened. ReadOpened checks the fixed 12-byte header, reads the
 * size and depth, and refuses oversized or truncated pictures before it allocates anything.
 * WriteTga checks that the image is consistent, builds the same header and writes a swapped copy
 * of the pixels. TgaStatusText turns each status into report text.
 */
#include "graphics/TgaImage.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "engine/ByteStream.h"
#include "engine/FileIO.h"

namespace pelra {

namespace {

// No image ID, no colour map, type 2 (uncompressed true colour), colour-map
// fields and origin all zero.
constexpr std::array<std::uint8_t, 12> trueColourHeader = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Written into the descriptor byte of 32-bit images as their count of alpha bits; 24-bit images
// get 0 there.
constexpr std::uint8_t alphaBits = 8;

// Swaps bytes 0 and 2 of every whole pixel and leaves alpha in place; the loop bound skips any
// trailing partial pixel.
void SwapRedAndBlue(std::vector<std::uint8_t>& pixels, std::size_t channels) {
    for (std::size_t at = 0; at + channels <= pixels.size(); at += channels) std::swap(pixels[at], pixels[at + 2]);
}

// Bytes left in the stream from its current position, without reading them.
std::uint64_t BytesLeft(std::FILE* stream) {
    // Any tell or seek failure gives 0, which the caller treats as too little data.
    const long here = std::ftell(stream);
    if (here < 0 || std::fseek(stream, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(stream);
    // Restoring the position lets the pixel read that follows start right after the header.
    std::fseek(stream, here, SEEK_SET);
    return end > here ? static_cast<std::uint64_t>(end - here) : 0;
}

TgaStatus ReadOpened(std::FILE* stream, std::int64_t maxPixels, TgaImage& image) {
    std::array<std::uint8_t, 12> header{};
    if (std::fread(header.data(), 1, header.size(), stream) != header.size() || header != trueColourHeader) {
        return TgaStatus::BadHeader;
    }
    std::array<std::uint8_t, 6> info{};
    if (std::fread(info.data(), 1, info.size(), stream) != info.size()) return TgaStatus::BadHeader;
    // Only five of the six bytes are read: the descriptor byte is never looked at, so the origin
    // bits do not flip the rows.
    ByteReader in(info.data(), info.size());
    const std::int32_t width = in.U16();
    const std::int32_t height = in.U16();
    const std::int32_t bits = in.U8();
    if (width == 0 || height == 0) return TgaStatus::BadSize;
    if (bits != 24 && bits != 32) return TgaStatus::BadDepth;
    // The product is taken in 64 bits because 65535 × 65535 would overflow 32 bits.
    if (static_cast<std::int64_t>(width) * height > maxPixels) return TgaStatus::TooLarge;
    // For example, 512 × 256 at 32 bits needs 524288 bytes.
    const std::uint64_t needed = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
                                 static_cast<std::uint64_t>(bits / 8);
    // A damaged size must not make us allocate what the file cannot hold.
    if (BytesLeft(stream) < needed) return TgaStatus::ShortData;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(needed));
    if (std::fread(pixels.data(), 1, pixels.size(), stream) != pixels.size()) return TgaStatus::ShortData;
    SwapRedAndBlue(pixels, static_cast<std::size_t>(bits / 8));
    // The image is filled only on success, so every early return leaves the empty image that
    // ReadTga set.
    image.width = width;
    image.height = height;
    image.bitsPerPixel = bits;
    image.pixels = std::move(pixels);
    return TgaStatus::Ok;
}

}  // namespace

TgaStatus ReadTga(const std::string& path, TgaImage& image, std::int64_t maxPixels) {
    // The reset makes a failure that happens before ReadOpened, such as a missing file, also leave
    // an empty image.
    image = TgaImage{};
    FileHandle file(path, "rb");
    if (!file) return TgaStatus::NoFile;
    return ReadOpened(file.get(), maxPixels, image);
}

bool WriteTga(const std::string& path, const TgaImage& image) {
    // Width and height are stored in 16-bit fields, so larger sides cannot be written.
    constexpr std::int32_t largest = std::numeric_limits<std::uint16_t>::max();
    if (image.width < 1 || image.width > largest || image.height < 1 || image.height > largest) return false;
    if (image.bitsPerPixel != 24 && image.bitsPerPixel != 32) return false;
    // The pixel count must match exactly; a 2 × 2 image at 24 bits must hold 12 bytes.
    if (image.pixels.size() != image.ByteCount()) return false;
    FileHandle file(path, "wb");
    if (!file) return false;
    ByteWriter header;
    for (std::uint8_t byte : trueColourHeader) header.U8(byte);
    header.U16(static_cast<std::uint16_t>(image.width));
    header.U16(static_cast<std::uint16_t>(image.height));
    header.U8(static_cast<std::uint8_t>(image.bitsPerPixel));
    header.U8(image.bitsPerPixel == 32 ? alphaBits : 0);
    // The swap works on a copy, so the caller's image stays in red-green-blue order.
    std::vector<std::uint8_t> stored = image.pixels;
    SwapRedAndBlue(stored, static_cast<std::size_t>(image.Channels()));
    // The flush makes buffered write errors show up in the result instead of being lost when the
    // file closes.
    return std::fwrite(header.bytes.data(), 1, header.bytes.size(), file.get()) == header.bytes.size() &&
           std::fwrite(stored.data(), 1, stored.size(), file.get()) == stored.size() &&
           std::fflush(file.get()) == 0;
}

const char* TgaStatusText(TgaStatus status) {
    switch (status) {
        case TgaStatus::Ok: return "ok";
        case TgaStatus::NoFile: return "cannot be opened";
        case TgaStatus::BadHeader: return "not an uncompressed true-colour TGA";
        case TgaStatus::BadSize: return "zero width or height";
        case TgaStatus::BadDepth: return "neither 24 nor 32 bits per pixel";
        case TgaStatus::ShortData: return "pixel data cut short";
        case TgaStatus::TooLarge: return "more pixels than allowed";
    }
    // Reached only for a value outside the listed enumerators.
    return "unknown";
}

}  // namespace pelra
