#include "graphics/TextureManager.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "engine/platform/Window.h"

namespace pelra {

void TextureManager::Init() {}

void TextureManager::LoadExtensions() {
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    maxTextureUnits = units;
    glMultiTexCoord2fARB = reinterpret_cast<MultiTexCoord2f>(platform::GlProcAddress("glMultiTexCoord2fARB"));
    glActiveTextureARB = reinterpret_cast<ActiveTexture>(platform::GlProcAddress("glActiveTextureARB"));
    glClientActiveTextureARB = reinterpret_cast<ActiveTexture>(platform::GlProcAddress("glClientActiveTextureARB"));
}

std::uint32_t TextureManager::GlName(std::int16_t index) const {
    if (index < 0 || index > lastIndex || entries[index].width <= 0) return noGlName;
    return entries[index].glName;
}

void TextureManager::Shutdown() {}

}  // namespace pelra
