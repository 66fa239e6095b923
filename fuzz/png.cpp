// PNG images, which the room tool reads as lightmaps.

#include "FuzzSupport.h"
#include "graphics/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelra;
    const std::filesystem::path path = fuzz::WorkFolder() / "lightmap.png";
    fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    // ReadPng reports failure by an empty optional, which is simply accepted.
    const std::optional<RgbImage> image = ReadPng(path.string());
    if (image) {
        fuzz::Check(image->width > 0 && image->height > 0, "an image read has no pixels");
        // Casting the width to size_t first makes the whole product size_t, so the size of a large
        // image does not overflow int.
        fuzz::Check(image->pixels.size() == static_cast<std::size_t>(image->width) * image->height * 3,
                    "an image read holds the wrong number of bytes");
    }
    return 0;
}
