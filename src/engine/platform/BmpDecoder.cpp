/*
 * Decodes a bitmap file into a DecodedBitmap in four steps. The file is read into memory by
 * ReadMendedBmp, which is given maxPixels. SDL decodes those bytes and converts them to 24-bit
 * RGB. The rows are then copied upside down into the output, and each failure returns false with a
 * reason in why.
 */
#include "engine/platform/BmpDecoder.h"

#include <SDL.h>

#include <cstring>

#include "graphics/BmpFile.h"

namespace pelra::platform {

bool DecodeBmp(const std::string& path, std::int64_t maxPixels, DecodedBitmap& bitmap, std::string& why) {
    // The bitmap is reset first, so a failed decode leaves it empty rather than holding the
    // caller's old picture.
    bitmap = DecodedBitmap{};
    std::vector<std::uint8_t> bytes;
    if (!ReadMendedBmp(path, maxPixels, bytes, why)) return false;
    // The final 1 makes SDL close the memory stream itself, so it is never closed here.
    SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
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
    // The surface is locked only when SDL says its pixels need it, and unlocked under the same
    // test.
    if (SDL_MUSTLOCK(converted) && SDL_LockSurface(converted) != 0) {
        why = SDL_GetError();
        SDL_FreeSurface(converted);
        return false;
    }
    // The row size leaves out pitch padding. For example, width 5 gives 15 bytes while pitch may
    // be 16, so the output stays tightly packed.
    const std::size_t rowBytes = static_cast<std::size_t>(converted->w) * 3;
    bitmap.width = converted->w;
    bitmap.height = converted->h;
    bitmap.rgb.resize(rowBytes * static_cast<std::size_t>(converted->h));
    // SDL keeps rows top-down; OpenGL gets them bottom-up.
    const auto* source = static_cast<const std::uint8_t*>(converted->pixels);
    for (int row = 0; row < converted->h; ++row) {
        // Output row 0 takes source row h-1, the picture's bottom row.
        const std::uint8_t* from = source + static_cast<std::size_t>(converted->h - 1 - row) * converted->pitch;
        std::memcpy(bitmap.rgb.data() + static_cast<std::size_t>(row) * rowBytes, from, rowBytes);
    }
    if (SDL_MUSTLOCK(converted)) SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

}  // namespace pelra::platform
