// The texture manager's loading of a picture into a (mip-mapped) texture:
// the input as a .tga, then as a .bmp through the platform's SDL-based
// bitmap decoder.

#include "WindowlessEngine.h"
#include "engine/platform/BmpDecoder.h"

namespace {

using namespace pelra;

// Decodes the file with the platform's bitmap decoder under the maxPicturePixels cap. An accepted
// bitmap must have positive sides within the cap and exactly three rgb bytes a pixel, so a 4 by 2
// picture holds 24 bytes. A refused one must give a reason and leave rgb empty.
void CheckDecodedBitmap(const std::string& path) {
    platform::DecodedBitmap bitmap;
    std::string why;
    if (platform::DecodeBmp(path, maxPicturePixels, bitmap, why)) {
        fuzz::Check(bitmap.width > 0 && bitmap.height > 0, "a decoded bitmap has no pixels");
        // Widened to 64 bits before multiplying, so the product of two large sides is compared
        // whole.
        fuzz::Check(static_cast<std::int64_t>(bitmap.width) * bitmap.height <= maxPicturePixels,
                    "a decoded bitmap is larger than allowed");
        fuzz::Check(bitmap.rgb.size() == static_cast<std::size_t>(bitmap.width) * bitmap.height * 3,
                    "a decoded bitmap holds the wrong number of bytes");
    } else {
        fuzz::Check(!why.empty() && bitmap.rgb.empty(), "a refused bitmap without a reason or left filled");
    }
}

// Asks the texture manager for the texture "fuzz" in the work folder's art directory. The result
// and the GL name must agree: a success sets a name other than noGlName, and a failure leaves
// noGlName.
void Load(fuzz::WindowlessEngine& windowless, const std::filesystem::path& folder) {
    std::uint32_t glName = noGlName;
    const bool loaded = windowless.engine.renderer->textures->LoadTexture(folder.string() + "/art/", "fuzz", glName);
    fuzz::Check(loaded == (glName != noGlName), "the texture name disagrees with the result");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = fuzz::WorkFolder();
    // Static, so the windowless engine is built once and reused for every input.
    static fuzz::WindowlessEngine windowless;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path tga = folder / "art/fuzz.tga";
    const std::filesystem::path bmp = folder / "art/fuzz.bmp";

    // Clears the previous input's .bmp so that only the .tga lies beside the first load.
    std::filesystem::remove(bmp);
    fuzz::WriteFile(tga, bytes);
    Load(windowless, folder);

    // Without a .tga the manager takes the .bmp.
    std::filesystem::remove(tga);
    fuzz::WriteFile(bmp, bytes);
    CheckDecodedBitmap(bmp.string());
    Load(windowless, folder);
    return 0;
}
