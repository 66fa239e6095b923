/*
 * Reads the back buffer's RGB pixels and reverses the row order, so the image's first row is the
 * top of the frame.
 */
#include "graphics/FrameCapture.h"

#include <GL/gl.h>

#include <cstring>

namespace pelra {

RgbImage CaptureFrame(int width, int height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    // Alignment 1 keeps rows packed at width * 3 bytes, matching rowBytes; with the default of 4,
    // a width of 5 would pad each row to 16 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    image.pixels.resize(bottomUp.size());
    // glReadPixels returns the bottom row first, so output row y copies source row height - 1 - y.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&image.pixels[static_cast<std::size_t>(y) * rowBytes],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * rowBytes], rowBytes);
    }
    return image;
}

}  // namespace pelra
