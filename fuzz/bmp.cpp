// Windows bitmaps: the SDL-based decoder and the texture manager's loading
// of a .bmp into a (mip-mapped) texture.

#include "WindowlessEngine.h"
#include "engine/platform/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelra;
    const std::filesystem::path& folder = fuzz::WorkFolder();
    static fuzz::WindowlessEngine windowless;
    const std::string path = (folder / "art/fuzz.bmp").string();
    fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    platform::DecodedBitmap bitmap;
    std::string why;
    if (platform::DecodeBmp(path, maxPicturePixels, bitmap, why)) {
        fuzz::Check(bitmap.width > 0 && bitmap.height > 0, "a decoded bitmap has no pixels");
        fuzz::Check(static_cast<std::int64_t>(bitmap.width) * bitmap.height <= maxPicturePixels,
                    "a decoded bitmap is larger than allowed");
        fuzz::Check(bitmap.rgb.size() == static_cast<std::size_t>(bitmap.width) * bitmap.height * 3,
                    "a decoded bitmap holds the wrong number of bytes");
    } else {
        fuzz::Check(!why.empty() && bitmap.rgb.empty(), "a refused bitmap without a reason or left filled");
    }

    std::uint32_t glName = noGlName;
    windowless.engine.renderer->textures->LoadTexture(folder.string() + "/art/", "fuzz", glName);
    return 0;
}
