/*
 * Draws a top-down picture of one room for its designer. RoomMapFrame uses RoomBounds to measure
 * what the room holds, which is its non-empty cells, living entities and lights, clipped to the
 * grid. From that it picks a whole number of pixels per unit. MapPainter sizes a canvas from that
 * frame plus a legend strip, and Paint draws in layers: ground, grid, water, zones, lights, entity
 * marks and the legend, so later layers sit on top. Every label goes through Label, which records
 * where it was placed so that later labels can step down out of the way; without a font no labels
 * are drawn.
 */
#include "RoomMap.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "RecordFields.h"
#include "actors/Unit.h"
#include "world/CameraEntity.h"
#include "world/FieldCell.h"
#include "world/ItemEntity.h"
#include "world/Light.h"
#include "world/LogicEntities.h"
#include "world/Markers.h"
#include "world/MathService.h"
#include "world/Tiles.h"

namespace pelra::roomtool {

namespace {

// Cells are stored as x * grid + z. Cell x spans room coordinates x - gridHalf to x - gridHalf +
// 1, so the grid is centred on the origin.
constexpr int grid = FieldCell::gridSize;
constexpr float gridHalf = grid / 2.0f;
constexpr float margin = 1.5f;     // room units around what the room holds
// The scale is floor(mapSide / longer side). For example, a room 40 units long gets 25 pixels per
// unit, within the 12 to 48 limits set in RoomMapFrame.
constexpr int mapSide = 1000;      // pixels the longer side of the room aims at
constexpr int legendWidth = 320;
constexpr int titleHeight = 48;
constexpr float labelSize = 15.0f;

// The designer view's colours (F10), so both read alike.
constexpr MapColour background{0.07f, 0.07f, 0.09f};
constexpr MapColour walkableLow{0.38f, 0.40f, 0.42f};
constexpr MapColour walkableHigh{0.78f, 0.80f, 0.82f};
constexpr MapColour blockedLow{0.32f, 0.08f, 0.08f};
constexpr MapColour blockedHigh{0.75f, 0.25f, 0.22f};
constexpr MapColour slopeMark{1.0f, 1.0f, 0.0f};
constexpr MapColour tileShape{0.0f, 1.0f, 1.0f};
constexpr MapColour unitShape{1.0f, 0.0f, 1.0f};
constexpr MapColour cameraZone{0.2f, 0.8f, 0.2f};
constexpr MapColour cameraEye{0.5f, 1.0f, 0.5f};
constexpr MapColour useBox{1.0f, 0.5f, 0.0f};
constexpr MapColour itemMark{0.3f, 1.0f, 0.4f};
constexpr MapColour markerMark{1.0f, 1.0f, 1.0f};
constexpr MapColour lightMark{1.0f, 0.85f, 0.3f};
constexpr MapColour waterFill{0.15f, 0.35f, 0.8f};
constexpr MapColour gridLine{0.6f, 0.6f, 0.65f};
constexpr MapColour text{0.92f, 0.92f, 0.92f};

// Heights above this many units get the lightest shade.
constexpr float shadedHeights = 4.0f;

MapColour Mix(MapColour a, MapColour b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Starts inverted (x0 above x1), so Empty stays true until the first accepted Add.
struct Bounds {
    float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
    // Places off the grid or not finite (a damaged room) do not stretch the map.
    void Add(float x, float z) {
        // The test is written as a negation so that a NaN coordinate, which fails every
        // comparison, is rejected. Infinities fail because they exceed gridHalf.
        if (!(std::abs(x) <= gridHalf && std::abs(z) <= gridHalf)) return;
        x0 = std::min(x0, x), z0 = std::min(z0, z), x1 = std::max(x1, x), z1 = std::max(z1, z);
    }
    bool Empty() const { return x0 > x1; }
};

// Type 5 counts as a slope but not as walkable, so it is shaded with the blocked colours and still
// gets a slope mark.
bool Walkable(std::int16_t typus) { return typus == 1 || typus == 4 || typus == 6 || typus == 7; }
bool Slope(std::int16_t typus) { return typus >= 4 && typus <= 7; }

// What the room holds: its ground and entities, plus a margin, on the grid.
Bounds RoomBounds(const RoomData& room) {
    Bounds bounds;
    for (int x = 0; x < grid; ++x) {
        for (int z = 0; z < grid; ++z) {
            // A cell of type 0 is treated as empty. It neither widens the map nor is drawn in
            // Ground.
            if (room.cells[static_cast<std::size_t>(x * grid + z)].fieldTypus == 0) continue;
            // Both opposite corners are added so the whole unit square of the cell lies inside the
            // bounds.
            bounds.Add(static_cast<float>(x) - gridHalf, static_cast<float>(z) - gridHalf);
            bounds.Add(static_cast<float>(x) - gridHalf + 1.0f, static_cast<float>(z) - gridHalf + 1.0f);
        }
    }
    for (const auto& entity : room.entities) {
        if (entity->IsAlive()) bounds.Add(entity->position.x, entity->position.z);
    }
    for (const Light& light : room.lights) bounds.Add(light.position.x, light.position.z);
    // With nothing to show, a 10 by 10 square around the origin is used. The margin then makes it
    // 13 by 13.
    if (bounds.Empty()) bounds = {-5.0f, -5.0f, 5.0f, 5.0f};
    // The margin is added on every side, then each edge is clamped so the frame never reaches past
    // the grid.
    return {std::max(bounds.x0 - margin, -gridHalf), std::max(bounds.z0 - margin, -gridHalf),
            std::min(bounds.x1 + margin, gridHalf), std::min(bounds.z1 + margin, gridHalf)};
}

class MapPainter {
public:
    // The members are initialised in declaration order: bounds, then scale and canvas, which both
    // read bounds. Canvas width is the pixel of the right room edge plus the legend strip. Height
    // is the bottom edge, which already includes the title band, but never less than 560 so the
    // legend fits.
    MapPainter(const RoomData& room, const MapFont* font)
        : room(room), font(font), bounds(RoomMapFrame(room)), scale(bounds.scale),
          canvas(static_cast<int>(bounds.X(bounds.x1)) + legendWidth,
                 std::max(static_cast<int>(bounds.Y(bounds.z1)), 560), background) {}

    // The drawing order decides what covers what. Ground goes under the grid and water, zones go
    // under light and entity marks, and the legend goes last to the right of the map.
    RgbImage Paint(const std::string& title) {
        Ground();
        Grid();
        Water();
        for (const auto& entity : room.entities) {
            if (entity->IsAlive()) Zone(*entity);
        }
        for (const Light& light : room.lights) LightMark(light);
        for (const auto& entity : room.entities) {
            if (entity->IsAlive()) EntityMark(*entity);
        }
        Legend(title);
        return canvas.ToImage();
    }

private:
    float X(float x) const { return bounds.X(x); }
    float Y(float z) const { return bounds.Y(z); }
    float MapRight() const { return X(bounds.x1); }

    // A label that would cover one drawn before moves down until it is clear.
    void Label(float x, float y, const std::string& label, MapColour colour = text) {
        // With no font nothing is drawn and nothing is recorded in placed, so labels cannot push
        // each other.
        if (font == nullptr || label.empty()) return;
        const float width = font->Width(label, labelSize);
        // Two labels clash when their horizontal spans intersect and their baselines are closer
        // than 13.5 pixels (0.9 of labelSize).
        const auto overlaps = [&](const Placed& other) {
            return x < other.x + other.width && other.x < x + width && std::abs(y - other.y) < labelSize * 0.9f;
        };
        // The label moves down 15 pixels per try, for at most 8 tries. After that it is drawn
        // where it ended up, even if it still overlaps.
        for (int tries = 0; tries < 8 && std::any_of(placed.begin(), placed.end(), overlaps); ++tries) y += labelSize;
        placed.push_back({x, y, width});
        font->Draw(canvas, x, y, label, labelSize, colour);
    }

    void Ground() {
        for (int x = 0; x < grid; ++x) {
            for (int z = 0; z < grid; ++z) {
                const FieldCell& cell = room.cells[static_cast<std::size_t>(x * grid + z)];
                if (cell.fieldTypus == 0) continue;
                const float wx = static_cast<float>(x) - gridHalf, wz = static_cast<float>(z) - gridHalf;
                // Shade comes from the higher of the cell's two heights divided by 4. A height of
                // 2 gives t = 0.5; 4 or more gives the lightest shade; negative heights clamp to
                // the darkest.
                const float height = std::max(cell.height, cell.height2) / shadedHeights;
                const MapColour colour = Walkable(cell.fieldTypus) ? Mix(walkableLow, walkableHigh, height)
                                                                   : Mix(blockedLow, blockedHigh, height);
                canvas.FillRect(X(wx), Y(wz), X(wx + 1.0f), Y(wz + 1.0f), colour, 1.0f);
                if (Slope(cell.fieldTypus)) SlopeMark(cell.fieldTypus, wx, wz);
            }
        }
    }

    // A slope rises across its cell (a line along the way it rises); a ramp
    // along one axis (6: z, 7: x).
    void SlopeMark(std::int16_t typus, float wx, float wz) {
        const float inset = 0.15f;
        // Every slope gets an outline inset 0.15 units from its cell edges. Type 6 adds a line
        // along z through the cell's centre, type 7 a line along x, and types 4 and 5 a diagonal.
        canvas.Rect(X(wx + inset), Y(wz + inset), X(wx + 1.0f - inset), Y(wz + 1.0f - inset), slopeMark, 1.5f, 0.9f);
        if (typus == 6) canvas.Line(X(wx + 0.5f), Y(wz + inset), X(wx + 0.5f), Y(wz + 1.0f - inset), slopeMark, 1.5f, 0.9f);
        if (typus == 7) canvas.Line(X(wx + inset), Y(wz + 0.5f), X(wx + 1.0f - inset), Y(wz + 0.5f), slopeMark, 1.5f, 0.9f);
        if (typus == 4 || typus == 5) {
            canvas.Line(X(wx + inset), Y(wz + inset), X(wx + 1.0f - inset), Y(wz + 1.0f - inset), slopeMark, 1.5f, 0.9f);
        }
    }

    void Grid() {
        // Lines fall on whole coordinates inside the frame. Every fifth one (including negatives
        // such as -5, since -5 % 5 is 0) is brighter and numbered along the top or left edge.
        for (int k = static_cast<int>(std::ceil(bounds.x0)); k <= static_cast<int>(bounds.x1); ++k) {
            const bool major = k % 5 == 0;
            canvas.Line(X(static_cast<float>(k)), Y(bounds.z0), X(static_cast<float>(k)), Y(bounds.z1), gridLine, 1.0f,
                        major ? 0.3f : 0.08f);
            if (major) Label(X(static_cast<float>(k)) + 3.0f, Y(bounds.z0) + 9.0f, std::to_string(k), gridLine);
        }
        for (int k = static_cast<int>(std::ceil(bounds.z0)); k <= static_cast<int>(bounds.z1); ++k) {
            const bool major = k % 5 == 0;
            canvas.Line(X(bounds.x0), Y(static_cast<float>(k)), X(bounds.x1), Y(static_cast<float>(k)), gridLine, 1.0f,
                        major ? 0.3f : 0.08f);
            if (major) Label(X(bounds.x0) + 3.0f, Y(static_cast<float>(k)) + 9.0f, std::to_string(k), gridLine);
        }
    }

    // The water's surface spans the two-unit squares of its area.
    void Water() {
        const RoomHeader& header = room.header;
        if (header.waterEnabled == 0) return;
        // halfUnits / 2 is integer division, picking a two-unit square. after = 1 moves to that
        // square's far edge. For example, 5 gives 2, so the near edge is 4 units past the grid's
        // low edge and the far edge is 6.
        const auto edge = [](std::int16_t halfUnits, int after) {
            return 2.0f * static_cast<float>(halfUnits / 2 + after) - gridHalf;
        };
        const float x0 = edge(header.waterArea[0], 0), z0 = edge(header.waterArea[1], 0);
        const float x1 = edge(header.waterArea[2], 1), z1 = edge(header.waterArea[3], 1);
        canvas.FillRect(X(x0), Y(z0), X(x1), Y(z1), waterFill, 0.55f);
        canvas.Rect(X(x0), Y(z0), X(x1), Y(z1), waterFill, 2.0f, 1.0f);
    }

    void Box(Vec3 centre, float halfX, float halfZ, MapColour colour, float lineWidth) {
        canvas.Rect(X(centre.x - halfX), Y(centre.z - halfZ), X(centre.x + halfX), Y(centre.z + halfZ), colour, lineWidth,
                    1.0f);
    }

    // shape: 1 vertical cylinder, 2 box; sizes already scaled.
    void Shape(std::int16_t shape, Vec3 centre, Vec3 sizes, MapColour colour) {
        // A cylinder's radius is converted to pixels here. A box passes sizes through Box, which
        // treats them as half extents in room units.
        if (shape == 1) canvas.Circle(X(centre.x), Y(centre.z), sizes.x * scale, colour, 2.0f, 1.0f);
        if (shape == 2) Box(centre, sizes.x, sizes.z, colour, 2.0f);
    }

    // A heading as a short line from the position, the way MoveForward goes.
    void Heading(Vec3 position, float headingDegrees, float length, MapColour colour, float lineWidth) {
        Vec3 ahead = position;
        // Only the copy is moved, along a rotation about y alone, so the line runs from the
        // position to a point length units ahead.
        MathService::MoveForward({0.0f, headingDegrees, 0.0f}, ahead, length);
        canvas.Line(X(position.x), Y(position.z), X(ahead.x), Y(ahead.z), colour, lineWidth, 1.0f);
    }

    // Zones and boxes first, under the marks.
    void Zone(const Entity& entity) {
        if (const auto* camera = dynamic_cast<const CameraEntity*>(&entity)) {
            // min and max put the zone corners in order whichever way they were stored. The zone
            // is then clipped to the frame, and a zone left empty after clipping is not drawn.
            const float x0 = std::max(std::min(camera->zoneX0, camera->zoneX1), bounds.x0);
            const float x1 = std::min(std::max(camera->zoneX0, camera->zoneX1), bounds.x1);
            const float z0 = std::max(std::min(camera->zoneZ0, camera->zoneZ1), bounds.z0);
            const float z1 = std::min(std::max(camera->zoneZ0, camera->zoneZ1), bounds.z1);
            if (x0 < x1 && z0 < z1) {
                canvas.FillRect(X(x0), Y(z0), X(x1), Y(z1), cameraZone, 0.06f);
                canvas.Rect(X(x0) + 2.0f, Y(z0) + 2.0f, X(x1) - 2.0f, Y(z1) - 2.0f, cameraZone, 1.5f, 0.8f);
                Label(X(x0) + 6.0f, Y(z1) - 12.0f, camera->name, cameraZone);
            }
        }
        // Outlined only: a touch field may cover a whole room.
        if (const auto* field = dynamic_cast<const TouchField*>(&entity)) {
            // size is used as half extents around the position, like a door's use box.
            Box(field->position, field->size.x, field->size.z, useBox, 1.5f);
        }
        if (const auto* portal = dynamic_cast<const Portal*>(&entity)) {
            // A light fill at 0.3 opacity, then a firm outline of the same half extents.
            canvas.FillRect(X(portal->position.x - portal->size.x), Y(portal->position.z - portal->size.z),
                            X(portal->position.x + portal->size.x), Y(portal->position.z + portal->size.z), useBox, 0.3f);
            Box(portal->position, portal->size.x, portal->size.z, useBox, 2.0f);
        }
    }

    void LightMark(const Light& light) {
        // Range is in room units and becomes pixels through scale. The small filled dot marks the
        // light itself.
        canvas.Circle(X(light.position.x), Y(light.position.z), light.range * scale, lightMark, 1.0f, 0.7f, 6.0f);
        canvas.FillCircle(X(light.position.x), Y(light.position.z), 5.0f, lightMark, 1.0f);
    }

    void EntityMark(const Entity& entity) {
        const float x = X(entity.position.x), y = Y(entity.position.z);
        // The else-if chain means each entity gets only the first mark whose type it matches, so
        // the order of these tests decides the mark.
        if (const auto* door = dynamic_cast<const Door*>(&entity)) {
            Box(door->position, door->useSize.x, door->useSize.z, useBox, 2.0f);
            Shape(door->shape, door->position, MathService::Scale(door->shapeSize, door->scale), tileShape);
            // " > target" is appended only when NameIsSet accepts the target room.
            Label(x + 6.0f, y - 10.0f, door->name + (NameIsSet(door->targetRoom) ? " > " + door->targetRoom : ""), useBox);
        } else if (const auto* tile = dynamic_cast<const Tile*>(&entity)) {
            Shape(tile->shape, tile->position, MathService::Scale(tile->shapeSize, tile->scale), tileShape);
            // Shape 0 draws no outline in Shape, so a small dot keeps the tile visible.
            if (tile->shape == 0) canvas.FillCircle(x, y, 2.5f, tileShape, 0.8f);
        } else if (const auto* item = dynamic_cast<const ItemEntity*>(&entity)) {
            canvas.FillPolygon({{x, y - 7.0f}, {x + 7.0f, y}, {x, y + 7.0f}, {x - 7.0f, y}}, itemMark, 1.0f);
            Label(x + 9.0f, y, item->name, itemMark);
        } else if (const auto* unit = dynamic_cast<const Unit*>(&entity)) {
            // At least 6 pixels so tiny units stay visible. The heading line is 1.8 times the
            // unit's world radius, with a radius floor of 0.3, so it is at least 0.54 units long.
            const float radius = std::max(unit->collisionRadius * unit->scale * scale, 6.0f);
            canvas.Circle(x, y, radius, unitShape, 2.0f, 1.0f);
            Heading(unit->position, unit->rotation.y, std::max(unit->collisionRadius * unit->scale, 0.3f) * 1.8f, unitShape,
                    2.0f);
            Label(x + radius + 3.0f, y, unit->name, unitShape);
        } else if (const auto* marker = dynamic_cast<const Marker*>(&entity)) {
            MarkerMark(*marker);
        } else if (const auto* camera = dynamic_cast<const CameraEntity*>(&entity)) {
            CameraMark(*camera);
        }
    }

    // A triangle pointing the way the hero will face.
    void MarkerMark(const Marker& marker) {
        Vec3 tip = marker.position, left = marker.position, right = marker.position;
        // The tip lies 0.45 units ahead. The two back corners lie 0.3 units out at 140 degrees
        // either side of the heading, giving a narrow arrowhead.
        MathService::MoveForward({0.0f, marker.rotation.y, 0.0f}, tip, 0.45f);
        MathService::MoveForward({0.0f, marker.rotation.y + 140.0f, 0.0f}, left, 0.3f);
        MathService::MoveForward({0.0f, marker.rotation.y - 140.0f, 0.0f}, right, 0.3f);
        canvas.FillPolygon({{X(tip.x), Y(tip.z)}, {X(left.x), Y(left.z)}, {X(right.x), Y(right.z)}}, markerMark, 1.0f);
        Label(X(marker.position.x) + 9.0f, Y(marker.position.z) + 10.0f, marker.name, markerMark);
    }

    // The eye and the way it looks; a camera outside the map is left out.
    void CameraMark(const CameraEntity& camera) {
        const Vec3 eye = camera.position;
        // The check uses the frame's edges, so a camera outside the drawn area leaves out its eye
        // and view line, but its zone may still appear.
        if (eye.x < bounds.x0 || eye.x > bounds.x1 || eye.z < bounds.z0 || eye.z > bounds.z1) return;
        Heading(eye, camera.rotation.y, 2.0f, cameraEye, 2.0f);
        canvas.FillRect(X(eye.x) - 5.0f, Y(eye.z) - 5.0f, X(eye.x) + 5.0f, Y(eye.z) + 5.0f, cameraEye, 1.0f);
    }

    // kind selects the swatch: 0 filled square, 1 outlined square, 2 circle, 3 diamond, 4
    // triangle, 5 ring with a dot. Any other value draws only the label.
    void LegendRow(float y, const std::string& label, MapColour colour, int kind) {
        const float x = MapRight() + 24.0f;
        switch (kind) {
            case 0: canvas.FillRect(x, y - 7.0f, x + 18.0f, y + 7.0f, colour, 1.0f); break;
            case 1: canvas.Rect(x, y - 7.0f, x + 18.0f, y + 7.0f, colour, 2.0f, 1.0f); break;
            case 2: canvas.Circle(x + 9.0f, y, 7.0f, colour, 2.0f, 1.0f); break;
            case 3: canvas.FillPolygon({{x + 9.0f, y - 7.0f}, {x + 16.0f, y}, {x + 9.0f, y + 7.0f}, {x + 2.0f, y}}, colour, 1.0f); break;
            case 4: canvas.FillPolygon({{x + 18.0f, y}, {x + 2.0f, y - 7.0f}, {x + 2.0f, y + 7.0f}}, colour, 1.0f); break;
            case 5: canvas.Circle(x + 9.0f, y, 8.0f, colour, 1.0f, 0.8f, 3.0f); canvas.FillCircle(x + 9.0f, y, 4.0f, colour, 1.0f); break;
        }
        Label(x + 28.0f, y, label);
    }

    void Legend(const std::string& title) {
        Label(12.0f, titleHeight / 2.0f, title);
        // Rows start 16 pixels below the title band, 26 pixels apart. The twelve rows end with y
        // at 376, and the scale bar then sits at 386, inside the 560-pixel minimum height.
        float y = titleHeight + 16.0f;
        const auto row = [&](const std::string& label, MapColour colour, int kind) {
            LegendRow(y, label, colour, kind);
            y += 26.0f;
        };
        row("walkable ground (lighter: higher)", walkableHigh, 0);
        row("blocked ground (lighter: higher)", blockedHigh, 0);
        row("slope (4, 5) or ramp (6: z, 7: x)", slopeMark, 1);
        row("water", waterFill, 0);
        row("tile or door collision shape", tileShape, 1);
        row("door use box, touch field, portal", useBox, 1);
        row("item", itemMark, 3);
        row("unit: collision and heading", unitShape, 2);
        row("marker, pointing its heading", markerMark, 4);
        row("camera zone", cameraZone, 1);
        row("camera eye and view", cameraEye, 0);
        row("light and its range", lightMark, 5);
        // The scale: a bar of five units.
        y += 10.0f;
        const float x = MapRight() + 24.0f;
        // The bar is five units long at the current scale. Ticks mark each unit, with taller ticks
        // at both ends.
        canvas.Line(x, y, x + 5.0f * scale, y, text, 2.0f, 1.0f);
        for (int k = 0; k <= 5; ++k) {
            canvas.Line(x + static_cast<float>(k) * scale, y - (k % 5 == 0 ? 6.0f : 3.0f), x + static_cast<float>(k) * scale,
                        y, text, 1.5f, 1.0f);
        }
        // scale is already a whole number from RoomMapFrame, so the cast loses nothing.
        Label(x, y + 16.0f, "5 units (" + std::to_string(static_cast<int>(scale)) + " pixels a unit); x right, z down");
    }

    // Each drawn label's left edge, baseline y and text width, used by Label for overlap tests.
    struct Placed {
        float x, y, width;
    };

    const RoomData& room;
    const MapFont* font;
    std::vector<Placed> placed;
    // This is the MapFrame, not the local Bounds. It must stay declared before scale and canvas,
    // which are initialised from it.
    MapFrame bounds;
    float scale;
    MapCanvas canvas;
};

}  // namespace

MapFrame RoomMapFrame(const RoomData& room) {
    const Bounds bounds = RoomBounds(room);
    // The longer side decides the scale. For example, 60 units gives floor(1000 / 60) = 16, while
    // 100 units gives 10, raised to the minimum of 12, making a 1200-pixel map.
    const float scale =
        std::clamp(std::floor(mapSide / std::max(bounds.x1 - bounds.x0, bounds.z1 - bounds.z0)), 12.0f, 48.0f);
    return {bounds.x0, bounds.z0, bounds.x1, bounds.z1, scale, static_cast<float>(titleHeight)};
}

RgbImage DrawRoomMap(const RoomData& room, const std::string& title, const MapFont* font) {
    // A new painter per call, so placed labels never carry over between maps.
    return MapPainter(room, font).Paint(title);
}

}  // namespace pelra::roomtool
