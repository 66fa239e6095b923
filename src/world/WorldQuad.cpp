/*
 * Reads and writes a room quad's record in two parts: the head holds the lightmap size that the
 * body then needs. The quad's texture and lightmap are turned into device textures. The lightmap
 * is three bytes a pixel, and both textures are released on rebuild and on destruction.
 */
#include "world/WorldQuad.h"

#include "engine/DataFiles.h"
#include "engine/Engine.h"
#include "engine/Record.h"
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
    // An out-of-range size describes no pixels; 64 by 32 describes 6144 bytes. The side limit
    // bounds how much is read.
    const std::size_t pixels = LightmapSizeValid() ? static_cast<std::size_t>(lightmapWidth) * lightmapHeight : 0;
    record.Bytes("lightmap", lightmap, pixels * 3);
}

bool WorldQuad::LightmapSizeValid() const {
    return lightmapWidth >= 0 && lightmapHeight >= 0 && lightmapWidth <= maxLightmapSide &&
           lightmapHeight <= maxLightmapSide;
}

bool WorldQuad::HasLightmap() const {
    // Needs the whole pixel count, so a short lightmap gets no texture.
    return lightmapWidth > 0 && lightmapHeight > 0 && LightmapSizeValid() &&
           lightmap.size() == static_cast<std::size_t>(lightmapWidth) * lightmapHeight * 3;
}

void WorldQuad::BuildTextures(const WorldQuad* sameTexture) {
    DeleteTextures();
    TextureManager& textures = *engine->renderer->textures;
    TextureDevice* device = textures.device.get();
    // Without a device that can make textures, the quad stays without them.
    if (!device->Available()) return;
    if (sameTexture == nullptr) {
        textures.LoadTexture(engine->folders.model + worldModelFolder, textureName, baseTexture);
    } else {
        // This quad's handle frees nothing, so the other quad must keep its texture while this one
        // draws with it.
        baseTexture = GlTexture(sameTexture->baseTexture, {});
    }
    if (!HasLightmap()) return;
    lightmapTexture = GlTexture(device->CreateLightmap(lightmapWidth, lightmapHeight, lightmap.data()), {device});
}

void WorldQuad::DeleteTextures() {
    baseTexture.Reset();
    lightmapTexture.Reset();
}

}  // namespace pelra
