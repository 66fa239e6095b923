// Windows bitmaps: the format library's reading of a bitmap's headers and
// the mending of its pixel data. The SDL-based decoding and the texture
// manager's loading are the texture target's.

#include "FuzzSupport.h"
#include "graphics/BmpFile.h"
#include "graphics/TextureManager.h"  // the pixel limit only

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelra;
    const std::string path = (fuzz::WorkFolder() / "fuzz.bmp").string();
    fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    std::vector<std::uint8_t> bytes;
    std::string why;
    // Mended bytes need not be a bitmap any more (a damaged pixel offset can
    // cut the headers off); the decoder refuses those.
    if (!ReadMendedBmp(path, maxPicturePixels, bytes, why)) {
        fuzz::Check(!why.empty(), "a refused bitmap without a reason");
    }
    return 0;
}
