/*
 * Writes and reads 8-bit RGB PNG files through libpng's simplified png_image interface. Each
 * png_image is zeroed and given PNG_IMAGE_VERSION before use, as that interface requires.
 */
#include "graphics/PngImage.h"

#include <png.h>

#include <cstring>

namespace pelra {

bool WritePng(const std::string& path, const RgbImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // A row stride of 0 means tightly packed rows of width times 3 bytes.
    return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
}

std::optional<RgbImage> ReadPng(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return std::nullopt;
    // The product is taken in 64 bits, so a 70000 by 70000 header gives 4.9e9 and is refused
    // rather than overflowing.
    if (static_cast<std::int64_t>(png.width) * png.height > maxPngPixels) {
        // This releases the reader state opened by the begin call.
        png_image_free(&png);
        return std::nullopt;
    }
    // Asking for RGB makes libpng convert grey, palette or alpha images to 3 bytes a pixel.
    png.format = PNG_FORMAT_RGB;
    RgbImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // The size is taken after the format is set, so it is width times height times 3.
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

}  // namespace pelra
