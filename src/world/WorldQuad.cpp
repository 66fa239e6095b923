#include "world/WorldQuad.h"

#include <GL/gl.h>

#include "engine/DataFiles.h"
#include "engine/Engine.h"
#include "engine/Record.h"
#include "engine/platform/Window.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"

namespace pelra {

WorldQuad::~WorldQuad() { DeleteTextures(); }

void WorldQuad::DescribeHead(RecordVisitor& record) {
    record.ShortText("name", name);
    record.Int16("quadTypus", quadTypus);
    record.LongText("texture", textureName);
    record.Float("kept1", kept1[0]);
    record.Float("kept2", kept1[1]);
    record.Float("kept3", kept1[2]);
    record.Int16("lightmapWidth", lightmapWidth);
    record.Int16("lightmapHeight", lightmapHeight);
}

void WorldQuad::DescribeBody(RecordVisitor& record) {
    record.Vector("normal", normal);
    record.Vector("kept4", kept2);
    record.Float("kept5", kept3[0]);
    record.Float("kept6", kept3[1]);
    static constexpr const char* cornerNames[4][3] = {
        {"corner1", "u1", "v1"}, {"corner2", "u2", "v2"}, {"corner3", "u3", "v3"}, {"corner4", "u4", "v4"}};
    for (std::size_t k = 0; k < corners.size(); ++k) {
        record.Vector(cornerNames[k][0], corners[k].position);
        record.Float(cornerNames[k][1], corners[k].u);
        record.Float(cornerNames[k][2], corners[k].v);
    }
    const std::size_t pixels = LightmapSizeValid() ? static_cast<std::size_t>(lightmapWidth) * lightmapHeight : 0;
    record.Bytes("lightmap", lightmap, pixels * 3);
}

bool WorldQuad::LightmapSizeValid() const {
    return lightmapWidth >= 0 && lightmapHeight >= 0 && lightmapWidth <= maxLightmapSide &&
           lightmapHeight <= maxLightmapSide;
}

bool WorldQuad::HasLightmap() const {
    return lightmapWidth > 0 && lightmapHeight > 0 && LightmapSizeValid() &&
           lightmap.size() == static_cast<std::size_t>(lightmapWidth) * lightmapHeight * 3;
}

void WorldQuad::BuildTextures(const WorldQuad* sameTexture) {
    DeleteTextures();
    if (!platform::GlContextCurrent()) return;
    ownsBaseTexture = sameTexture == nullptr;
    if (ownsBaseTexture) {
        engine->renderer->textures->LoadTexture(engine->folders.model + worldModelFolder, textureName, baseTexture);
    } else {
        baseTexture = sameTexture->baseTexture;
    }
    if (!HasLightmap()) return;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, lightmapWidth, lightmapHeight, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 lightmap.data());
    lightmapTexture = id;
}

void WorldQuad::DeleteTextures() {
    // At engine end the context is already gone and the driver frees them.
    if (platform::GlContextCurrent()) {
        if (baseTexture != noGlName && ownsBaseTexture) glDeleteTextures(1, &baseTexture);
        if (lightmapTexture != noGlName) glDeleteTextures(1, &lightmapTexture);
    }
    baseTexture = noGlName;
    lightmapTexture = noGlName;
}

}  // namespace pelra
