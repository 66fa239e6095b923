#include "engine/platform/BmpDecoder.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstring>

namespace pelra::platform {

namespace {

constexpr std::size_t fileHeaderBytes = 14;
constexpr std::uint32_t coreHeaderBytes = 12;
constexpr std::uint32_t infoHeaderMinimum = 16;  // the shortest OS/2 2.x header
// Compression codes whose pixel array has a fixed size.
constexpr std::uint32_t uncompressed = 0;
constexpr std::uint32_t runLength8 = 1;
constexpr std::uint32_t runLength4 = 2;
constexpr std::uint32_t bitFields = 3;
constexpr std::uint32_t alphaBitFields = 6;

std::uint32_t U16(const std::uint8_t* at) { return at[0] | (at[1] << 8); }

std::uint32_t U32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// Checks size, compression and, for uncompressed kinds, that the file holds
// all rows, before the decoder allocates anything. Other faults are the
// decoder's.
bool CheckHeader(const std::string& path, std::string& why) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        why = "cannot be opened";
        return false;
    }
    std::array<std::uint8_t, 34> head{};
    const std::size_t got = std::fread(head.data(), 1, head.size(), file);
    std::int64_t fileSize = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) fileSize = std::ftell(file);
    std::fclose(file);

    if (got < fileHeaderBytes + 4 || head[0] != 'B' || head[1] != 'M') {
        why = "not a Windows bitmap";
        return false;
    }
    const std::uint32_t pixelOffset = U32(&head[10]);
    const std::uint32_t headerSize = U32(&head[14]);
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = uncompressed;
    if (headerSize == coreHeaderBytes && got >= 26) {
        width = U16(&head[18]);
        height = U16(&head[20]);
        bits = U16(&head[24]);
    } else if (headerSize >= infoHeaderMinimum && got >= 30) {
        width = static_cast<std::int32_t>(U32(&head[18]));
        height = static_cast<std::int32_t>(U32(&head[22]));
        bits = U16(&head[28]);
        if (headerSize >= 20 && got >= 34) compression = U32(&head[30]);
    } else {
        why = "unknown bitmap header";
        return false;
    }
    const std::int64_t rows = height < 0 ? -height : height;  // negative: stored top-down
    if (width <= 0 || rows == 0) {
        why = "bad size";
        return false;
    }
    if (width * rows > maxBitmapPixels) {
        why = "too large (" + std::to_string(width) + " x " + std::to_string(rows) + ")";
        return false;
    }
    if (compression == runLength8 || compression == runLength4) return true;
    if (compression != uncompressed && compression != bitFields && compression != alphaBitFields) {
        // Embedded JPEG or PNG, CMYK and unknown codes: the decoder would read
        // them as plain pixels.
        why = "unsupported compression (" + std::to_string(compression) + ")";
        return false;
    }
    const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
    const std::int64_t lastRowBytes = (width * bits + 7) / 8;  // some writers drop the last padding
    if (static_cast<std::int64_t>(pixelOffset) + rowBytes * (rows - 1) + lastRowBytes > fileSize) {
        why = "pixel data cut short";
        return false;
    }
    return true;
}

}  // namespace

bool DecodeBmp(const std::string& path, DecodedBitmap& bitmap, std::string& why) {
    bitmap = DecodedBitmap{};
    if (!CheckHeader(path, why)) return false;
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (loaded == nullptr) {
        why = SDL_GetError();
        return false;
    }
    // The conversion copies without blending, so palettes, bit fields and
    // alpha all end as plain colour.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr) {
        why = SDL_GetError();
        return false;
    }
    if (SDL_MUSTLOCK(converted) && SDL_LockSurface(converted) != 0) {
        why = SDL_GetError();
        SDL_FreeSurface(converted);
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(converted->w) * 3;
    bitmap.width = converted->w;
    bitmap.height = converted->h;
    bitmap.rgb.resize(rowBytes * static_cast<std::size_t>(converted->h));
    // SDL keeps rows top-down; OpenGL gets them bottom-up.
    const auto* source = static_cast<const std::uint8_t*>(converted->pixels);
    for (int row = 0; row < converted->h; ++row) {
        const std::uint8_t* from = source + static_cast<std::size_t>(converted->h - 1 - row) * converted->pitch;
        std::memcpy(bitmap.rgb.data() + static_cast<std::size_t>(row) * rowBytes, from, rowBytes);
    }
    if (SDL_MUSTLOCK(converted)) SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

}  // namespace pelra::platform
