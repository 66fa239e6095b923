#pragma once

#include "graphics/PngImage.h"

namespace pelra {

// The frame drawn so far in the back buffer, as an image of the given size.
RgbImage CaptureFrame(int width, int height);

}  // namespace pelra
