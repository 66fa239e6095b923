/*
 * Deletes one display list name, and only while a GL context is current.
 */
#include "graphics/GlHandle.h"

#include <GL/gl.h>

#include "engine/platform/Window.h"

namespace pelra {

void DisplayListFreer::operator()(std::uint32_t list) const {
    if (platform::GlContextCurrent()) glDeleteLists(list, 1);
}

}  // namespace pelra
