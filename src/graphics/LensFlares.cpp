/*
 * Draws lens flares as chains of additively blended textured quads laid along the line from the
 * virtual screen centre through a bright point. DrawRoomFlares visits each enabled flare light and
 * the sun. DrawFlareAt projects each one to the screen and skips points that are hidden. Draw
 * computes the axis, rotates the 2D frame onto it and stores distance, strength, scale and colour
 * in members. DrawElement reads those members for each element of the design, so it only gives
 * sensible results after Draw has set them for the same flare.
 */
#include "graphics/LensFlares.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "interface/Layer2D.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

namespace {

// Short aliases that keep the design tables below readable.
constexpr WellKnownTexture flare = TEXTURE_FLARE;
constexpr WellKnownTexture center = TEXTURE_FLARE_CENTER;
constexpr WellKnownTexture rings = TEXTURE_FLARE_RINGS;

// A hot core with a soft halo.
constexpr FlareElement design1[] = {
    {flare, 128, 128, 0, 0, 1.0f, 0.4f, 0.6f},
    {flare, 128, 128, 0, 0, 1.0f, 0.8f, 0.3f},
    {center, 128, 128, 0, 0, 1.0f, 0.3f, 0.9f},
};

// The core with a chain of rings through the centre.
constexpr FlareElement design2[] = {
    {flare, 128, 128, 0, 0, 1.0f, 0.3f, 0.6f},   {flare, 128, 128, 0, 0, 1.0f, 0.4f, 0.3f},
    {center, 128, 128, 0, 0, 1.0f, 0.2f, 0.9f},  {rings, 32, 32, 0, 0, 0.7f, 0.1f, 0.6f},
    {rings, 32, 32, 0, 0, 0.5f, 0.1f, 0.5f},     {rings, 128, 128, 1, 1, 0.4f, 0.1f, 0.8f},
    {rings, 32, 32, 0, 0, 0.1f, 0.1f, 0.2f},     {rings, 32, 32, 0, 0, -0.3f, 0.1f, 0.3f},
    {rings, 32, 32, 0, 0, -0.5f, 0.1f, 0.6f},    {rings, 128, 128, 1, 0, -0.9f, 0.1f, 0.4f},
    {rings, 128, 128, 1, 0, -1.0f, 0.1f, 0.9f},
};

// A wide glow with a long chain of small rings, for the sun.
constexpr FlareElement design3[] = {
    {flare, 128, 128, 0, 0, 1.0f, 0.4f, 0.3f},   {center, 128, 128, 0, 0, 1.0f, 0.3f, 1.1f},
    {center, 128, 128, 0, 0, 1.0f, 0.1f, 1.6f},  {rings, 32, 32, 0, 3, 0.65f, 0.1f, 2.0f},
    {rings, 32, 32, 0, 3, 0.6f, 0.2f, 0.9f},     {rings, 32, 32, 0, 3, 0.4f, 0.2f, 0.7f},
    {rings, 32, 32, 0, 3, 0.2f, 0.2f, 0.9f},     {rings, 32, 32, 0, 3, -0.1f, 0.1f, 0.4f},
    {rings, 32, 32, 0, 3, -0.2f, 0.1f, 0.4f},    {rings, 32, 32, 0, 3, -0.45f, 0.2f, 0.5f},
    {rings, 32, 32, 0, 3, -0.65f, 0.1f, 1.6f},   {rings, 32, 32, 0, 3, -0.7f, 0.1f, 2.0f},
    {rings, 64, 64, 0, 2, -1.0f, 0.2f, 2.5f},
};

}  // namespace

// Strength falls with the square root of the reach left: a source 80 units from the centre with
// value1 2 gives 2 * sqrt(1 - 80/320) ≈ 1.73. At 320 or beyond, or with a value1 of 0 or less,
// shines stays false.
FlareAxis LensFlares::Axis(float x, float y, float value1) {
    FlareAxis axis;
    const float dx = x - centreX;
    const float dy = y - centreY;
    axis.distance = std::sqrt(dx * dx + dy * dy);
    if (axis.distance >= reach) return axis;
    axis.strength = value1 * std::sqrt(1.0f - axis.distance / reach);
    axis.shines = axis.strength > 0.0f;
    // At the exact centre the angle stays 0, which also avoids dividing by zero.
    if (axis.distance > 0.0f) {
        // asin only yields -90 to 90 degrees, which serves sources right of the centre directly: a
        // point 100 units straight below the centre gives dy/d = 1, so 90 degrees, while (220,
        // 240) gives 0 and is then turned to 180. The clamp keeps rounding from pushing the ratio
        // past ±1.
        axis.angle = MathService::AsinDeg(std::clamp(dy / axis.distance, -1.0f, 1.0f));
        // Points the axis from the centre to a source on the left.
        if (dx < 0.0f) axis.angle = 180.0f - axis.angle;
    }
    return axis;
}

// The tables have static storage, so the returned span never dangles; any type other than 1, 2 or
// 3 gives an empty span.
std::span<const FlareElement> LensFlares::Design(std::int16_t type) {
    switch (type) {
        case 1: return design1;
        case 2: return design2;
        case 3: return design3;
        default: return {};
    }
}

// Rows are counted downwards in texture pixels while v grows upwards, hence the 1 - flip. A
// 128x128 cell in row 0, column 1 of a 256x256 texture spans u 0.5 to 1 and v 0.5 to 1.
FlareCell LensFlares::CellOf(const FlareElement& element, float textureWidth, float textureHeight) {
    FlareCell cell;
    cell.u0 = element.column * element.cellWidth / textureWidth;
    cell.u1 = (element.column + 1) * element.cellWidth / textureWidth;
    cell.v0 = 1.0f - (element.row + 1) * element.cellHeight / textureHeight;
    cell.v1 = 1.0f - element.row * element.cellHeight / textureHeight;
    return cell;
}

// Nothing is drawn when the point does not project onto the screen or is hidden; otherwise the
// flare is drawn between Begin2D and End2D in virtual screen units.
void LensFlares::DrawFlareAt(Vec3 position, std::int16_t type, float value1, float value2, float r, float g, float b) {
    Layer2D& layer = *renderer->layer2D;
    float x = 0.0f;
    float y = 0.0f;
    if (!layer.ProjectToScreen(position, x, y) || !layer.PointUnoccluded(position)) return;
    layer.Begin2D();
    Draw(x, y, type, value1, value2, r, g, b);
    layer.End2D();
}

void LensFlares::Draw(float x, float y, std::int16_t type, float value1, float value2, float r, float g, float b) {
    const FlareAxis axis = Axis(x, y, value1);
    // The member is written before the early return, so a flare out of reach leaves strength at 0.
    strength = axis.strength;
    if (!axis.shines) return;
    renderer->SetStates(false, true, false, true, false, false, false);
    // Between push and pop, the local x axis points from the screen centre toward the source, so
    // each element only needs an offset along x.
    glPushMatrix();
    glTranslatef(centreX, centreY, 0.0f);
    glRotatef(axis.angle, 0.0f, 0.0f, 1.0f);
    // These members hand the flare's values to DrawElement, which receives only the element.
    distance = axis.distance;
    scale = value2;
    color = {r, g, b};
    const std::span<const FlareElement> elements = Design(type);
    // An undefined type is reported, the loop then draws nothing, and the matrix is still popped.
    if (elements.empty()) engine->ReportError(module, "Undefined flare typus!");
    for (const FlareElement& element : elements) DrawElement(element);
    glPopMatrix();
}

void LensFlares::DrawElement(const FlareElement& element) {
    TextureManager& textures = *renderer->textures;
    const std::int16_t index = textures.WellKnown(element.texture);
    // An element whose well-known texture index falls outside the manager's entries is skipped.
    if (index < 0 || index > textures.lastIndex) return;
    const TextureEntry& entry = textures.entries[static_cast<std::size_t>(index)];
    // A texture that did not load has no size to cut its cells from.
    if (entry.width <= 0 || entry.height <= 0) return;
    const FlareCell cell = CellOf(element, static_cast<float>(entry.width), static_cast<float>(entry.height));
    // Additive blend tinted with the flare colour; the element's alpha is multiplied by the
    // strength, so the sprites fade as the source nears the reach.
    renderer->SetBlend(BLEND_ADD, color.x, color.y, color.z, element.alpha * strength);
    renderer->BindTexture(index);
    // The quad centre lies position * distance along the axis: with distance 200, position -0.5
    // puts it 100 units past the screen centre, opposite the source.
    const float centre = element.position * distance;
    // Example: a 128-pixel cell with size 0.6 and scale 1 gives a half width of 38.4 screen units.
    const float halfWidth = element.size * scale * element.cellWidth / 2.0f;
    const float halfHeight = element.size * scale * element.cellHeight / 2.0f;
    // y grows downwards on the virtual screen: the lower edge has the larger y.
    glBegin(GL_QUADS);
    glTexCoord2f(cell.u0, cell.v0);
    glVertex2f(centre - halfWidth, halfHeight);
    glTexCoord2f(cell.u1, cell.v0);
    glVertex2f(centre + halfWidth, halfHeight);
    glTexCoord2f(cell.u1, cell.v1);
    glVertex2f(centre + halfWidth, -halfHeight);
    glTexCoord2f(cell.u0, cell.v1);
    glVertex2f(centre - halfWidth, -halfHeight);
    glEnd();
}

// Light flares come first and the sun's last; the loop stops at lastLight and never reads past
// lightCount.
void LensFlares::DrawRoomFlares() {
    Room& room = *engine->room;
    for (int index = 0; index <= room.lastLight && index < Room::lightCount; ++index) {
        const Light& light = room.lights[static_cast<std::size_t>(index)];
        if (!light.IsUsed() || !light.IsEnabled() || light.flareType <= 0) continue;
        // The flare rises flareHeight above the light and uses its current colour.
        const Vec3 source = MathService::Add(light.position, {0.0f, light.flareHeight, 0.0f});
        const Vec3 c = light.currentColor;
        // flareSize is passed as value1, which scales strength, and flareIntensity as value2,
        // which scales sprite size.
        DrawFlareAt(source, light.flareType, light.flareSize, light.flareIntensity, c.x, c.y, c.z);
    }
    const RoomHeader& header = room.header;
    // The sun flares only in rooms with a sky texture and a sun flare type of at least 1.
    if (room.skyTexture < 0 || header.sunFlare < 1) return;
    // The sun is placed along the normalised light direction from the camera eye, so it keeps its
    // screen place as the camera moves.
    const Vec3 toSun = MathService::Scale(MathService::Normalize(header.lightPosition), sunDistance);
    const Vec3 c = header.diffuseColor;
    DrawFlareAt(MathService::Add(room.camera.eye, toSun), header.sunFlare, header.sunFlareSize,
                header.sunFlareIntensity, c.x, c.y, c.z);
}

}  // namespace pelra
