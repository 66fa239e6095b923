#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Vec3.h"
#include "graphics/GlName.h"
#include "world/RoomFile.h"
#include "graphics/TextureManager.h"

namespace pelra {

class Engine;
class Room;
class RecordVisitor;

struct QuadCorner {
    Vec3 position;
    float u = 0.0f;
    float v = 0.0f;
};

// A textured, lightmapped wall or floor quad of the room geometry.
class WorldQuad {
public:
    // Largest lightmap the loader accepts, in pixels a side.
    static constexpr int maxLightmapSide = roomLightmapSideLimit;

    WorldQuad() = default;
    ~WorldQuad();
    WorldQuad(const WorldQuad&) = delete;
    WorldQuad& operator=(const WorldQuad&) = delete;

    Engine* engine = nullptr;
    Room* room = nullptr;

    bool IsUsed() const { return quadTypus == 0; }
    void MarkFree() { quadTypus = -1; }
    // The fixed part of the record, up to the lightmap size.
    void DescribeHead(RecordVisitor& record);
    // The rest: normal, corners and the lightmap pixels.
    void DescribeBody(RecordVisitor& record);
    bool LightmapSizeValid() const;
    // A lightmap of at least one pixel whose pixels were all read.
    bool HasLightmap() const;
    // Makes the base texture and the lightmap texture through the texture
    // device, when it can make textures. The base texture is that of
    // sameTexture when given, and stays its.
    void BuildTextures(const WorldQuad* sameTexture = nullptr);
    void DeleteTextures();

    std::string name;
    std::int16_t quadTypus = -1;
    std::string textureName;
    std::array<float, 3> kept1{};
    std::int16_t lightmapWidth = 0;
    std::int16_t lightmapHeight = 0;
    Vec3 normal;
    Vec3 kept2;
    std::array<float, 2> kept3{};
    std::array<QuadCorner, 4> corners{};
    std::vector<std::uint8_t> lightmap;
    GlTexture baseTexture;  // without a freer while it shows another quad's
    GlTexture lightmapTexture;
};

}  // namespace pelra
