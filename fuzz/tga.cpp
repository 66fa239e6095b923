// TGA images: the reader, and writing an image read: it must read back the
// same. The texture manager's loading of a .tga is the texture target's.

#include "FuzzSupport.h"
#include "graphics/TgaImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelra;
    const std::filesystem::path& folder = fuzz::WorkFolder();
    const std::string path = (folder / "art/fuzz.tga").string();
    fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    TgaImage image;
    const TgaStatus status = ReadTga(path, image);
    // A read marked Ok must be 24 or 32 bits deep with positive sides and ByteCount pixel bytes.
    // It is then written to copy.tga and read again, and the copy must match in width, height,
    // depth and every pixel byte.
    if (status == TgaStatus::Ok) {
        fuzz::Check(image.width > 0 && image.height > 0 && (image.bitsPerPixel == 24 || image.bitsPerPixel == 32),
                    "an image read has a bad size or depth");
        fuzz::Check(image.pixels.size() == image.ByteCount(), "an image read holds the wrong number of bytes");
        const std::string copy = (folder / "art/copy.tga").string();
        fuzz::Check(WriteTga(copy, image), "an image read cannot be written");
        TgaImage again;
        fuzz::Check(ReadTga(copy, again) == TgaStatus::Ok, "a written image does not read back");
        fuzz::Check(again.width == image.width && again.height == image.height &&
                        again.bitsPerPixel == image.bitsPerPixel && again.pixels == image.pixels,
                    "a written image reads back different");
    } else {
        // A refused read must leave the image with no pixels and zero width and height, the same
        // as a fresh TgaImage.
        fuzz::Check(image.pixels.empty() && image.width == 0 && image.height == 0, "a refused image is not left empty");
    }
    return 0;
}
