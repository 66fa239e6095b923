#pragma once

#include <cstdint>
#include <span>

#include "engine/Vec3.h"
#include "graphics/TextureManager.h"

namespace pelra {

class Engine;
class Renderer;

// One sprite of a flare design: a cell of a flare texture placed on the axis
// from the screen centre to the source.
struct FlareElement {
    WellKnownTexture texture;
    float cellWidth;  // texture pixels
    float cellHeight;
    std::int16_t column;
    std::int16_t row;
    float position;  // 1 on the source, 0 the screen centre, negative beyond it
    float alpha;
    float size;
};

// Where a flare source lies relative to the screen centre and how strongly
// its flare shines there.
struct FlareAxis {
    float distance = 0.0f;
    float strength = 0.0f;
    float angle = 0.0f;  // degrees, from the centre toward the source
    bool shines = false;
};

// Texture coordinates of an element's cell; v0 belongs to the quad's lower
// edge, v1 to its upper one.
struct FlareCell {
    float u0 = 0.0f;
    float u1 = 0.0f;
    float v0 = 0.0f;
    float v1 = 0.0f;
};

// Chains of additive sprites drawn over the finished scene at bright points.
class LensFlares {
public:
    static constexpr const char* module = "QB_LENSFLARE";
    static constexpr float centreX = 320.0f;
    static constexpr float centreY = 240.0f;
    // From this screen distance on a flare has faded out.
    static constexpr float reach = 320.0f;
    // The sun stands this far from the eye, inside the far plane.
    static constexpr float sunDistance = 99.0f;

    Engine* engine = nullptr;
    Renderer* renderer = nullptr;
    float distance = 0.0f;
    float strength = 0.0f;
    float scale = 0.0f;
    Vec3 color{1.0f, 1.0f, 1.0f};

    // The axis of a flare whose source is at (x, y) on the virtual screen.
    static FlareAxis Axis(float x, float y, float value1);
    // The elements of design type in drawing order; empty for an undefined one.
    static std::span<const FlareElement> Design(std::int16_t type);
    static FlareCell CellOf(const FlareElement& element, float textureWidth, float textureHeight);

    void DrawFlareAt(Vec3 position, std::int16_t type, float value1, float value2, float r, float g, float b);
    void Draw(float x, float y, std::int16_t type, float value1, float value2, float r, float g, float b);
    void DrawRoomFlares();

private:
    void DrawElement(const FlareElement& element);
};

}  // namespace pelra
