/*
 * Builds a debug view of a room as coloured lines and squares, then draws it over the scene.
 * Gather reads the room's field grid and its live entities, and turns them into geometry: blocked
 * and slope cells, the collision shapes of tiles and of units whose condition is met, the use
 * boxes of doors, touch fields and portals, and camera zones traced along the ground. Draw gathers
 * this geometry again every time it is called, sets the camera and blend state, and draws squares
 * before lines, each in the style StyleOf gives its kind. It saves the GL attributes it changes
 * and restores them at the end.
 */
#include "graphics/DebugOverlay.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "actors/Unit.h"
#include "engine/Engine.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "world/CameraEntity.h"
#include "world/LogicEntities.h"
#include "world/Markers.h"
#include "world/MathService.h"
#include "world/Room.h"
#include "world/Tiles.h"

namespace pelra {

namespace {

constexpr int gridSize = FieldCell::gridSize;
// Cell i covers x from i - halfGrid to i - halfGrid + 1, so the grid is centred on the origin;
// cell halfGrid starts at x = 0.
constexpr int halfGrid = gridSize / 2;
// Squares stop short of the cell edges, so neighbours read as a grid.
constexpr float cellInset = 0.04f;
// Lines on the ground are raised a little so the floor does not cover them.
constexpr float groundLift = 0.03f;
// The longest piece, in world units, that a ground edge is cut into, so the line follows the
// height of the floor.
constexpr float zoneStep = 0.5f;
constexpr int circleSegments = 24;
// Vertical lines per cylinder; circleSegments must be a multiple of it for the spacing to stay
// even.
constexpr int cylinderSides = 8;
// The shape codes AddShape knows; any other code draws nothing.
constexpr std::int16_t shapeCylinder = 1;
constexpr std::int16_t shapeBox = 2;

// A vertical stretch of a shape above the ground plan.
struct Span {
    float bottom;
    float top;
};

// Kinds 0, 2, 3 and 5 get filled squares and kinds 4, 6 and 7 get outlines; any other kind is not
// marked.
bool IsBlocked(std::int16_t typus) { return typus == 0 || typus == 2 || typus == 3 || typus == 5; }
bool IsSlope(std::int16_t typus) { return typus == 4 || typus == 6 || typus == 7; }

// The ground under a point; 0 off the grid and on cells of unknown kind,
// which the room check reports and the view need not.
float GroundAt(const Room& room, float x, float z) {
    const FieldCell* cell = room.CellAt(x, z);
    if (cell == nullptr || cell->fieldTypus < 0 || cell->fieldTypus > 7) return 0.0f;
    return room.GroundHeight(x, z);
}

Vec3 OnGround(const Room& room, float x, float z, float lift) { return {x, GroundAt(room, x, z) + lift, z}; }

void AddLoop(OverlayGeometry& geometry, const std::vector<Vec3>& points, OverlayKind kind) {
    // The modulo joins the last point back to the first, so n points give n lines and an empty
    // list gives none.
    for (std::size_t k = 0; k < points.size(); ++k) {
        geometry.lines.push_back({points[k], points[(k + 1) % points.size()], kind});
    }
}

// The cell's inset corners, each at the ground height just inside it.
std::vector<Vec3> CellCorners(const Room& room, int i, int j, float lift) {
    // With the 0.04 inset, x1 = x0 + 0.92, which leaves a gap of 0.08 between the squares of
    // neighbouring cells.
    const float x0 = static_cast<float>(i - halfGrid) + cellInset, x1 = x0 + 1.0f - 2.0f * cellInset;
    const float z0 = static_cast<float>(j - halfGrid) + cellInset, z1 = z0 + 1.0f - 2.0f * cellInset;
    return {OnGround(room, x0, z0, lift), OnGround(room, x1, z0, lift), OnGround(room, x1, z1, lift),
            OnGround(room, x0, z1, lift)};
}

void GatherGround(const Room& room, OverlayGeometry& geometry) {
    for (int i = 0; i < gridSize; ++i) {
        for (int j = 0; j < gridSize; ++j) {
            // Fields are stored with i, the x index, as the major index.
            const std::int16_t typus = room.fields[i * gridSize + j].fieldTypus;
            if (IsBlocked(typus)) {
                // Squares sit at lift 0 because the polygon offset in DrawSquares keeps them above
                // the floor.
                const std::vector<Vec3> corners = CellCorners(room, i, j, 0.0f);
                geometry.squares.push_back({{corners[0], corners[1], corners[2], corners[3]}, OverlayKind::BlockedCell});
            } else if (IsSlope(typus)) {
                AddLoop(geometry, CellCorners(room, i, j, groundLift), OverlayKind::SlopeCell);
            }
        }
    }
}

// Gives 12 lines: four verticals and the bottom and top loops.
void AddBox(OverlayGeometry& geometry, Vec3 centre, float halfX, float halfZ, Span span, OverlayKind kind) {
    const float xs[] = {centre.x - halfX, centre.x + halfX, centre.x + halfX, centre.x - halfX};
    const float zs[] = {centre.z - halfZ, centre.z - halfZ, centre.z + halfZ, centre.z + halfZ};
    std::vector<Vec3> bottom, top;
    for (int k = 0; k < 4; ++k) {
        bottom.push_back({xs[k], centre.y + span.bottom, zs[k]});
        top.push_back({xs[k], centre.y + span.top, zs[k]});
        geometry.lines.push_back({bottom.back(), top.back(), kind});
    }
    AddLoop(geometry, bottom, kind);
    AddLoop(geometry, top, kind);
}

void AddCylinder(OverlayGeometry& geometry, Vec3 centre, float radius, Span span, OverlayKind kind) {
    std::vector<Vec3> bottom, top;
    for (int k = 0; k < circleSegments; ++k) {
        // Angle 0 lies at +z, since sin 0 = 0 and cos 0 = 1.
        const float angle = 360.0f * static_cast<float>(k) / circleSegments;
        const float x = centre.x + radius * MathService::SinDeg(angle);
        const float z = centre.z + radius * MathService::CosDeg(angle);
        bottom.push_back({x, centre.y + span.bottom, z});
        top.push_back({x, centre.y + span.top, z});
        // 24 / 8 = 3, so every third point gets a vertical line, which makes 8 verticals and 48
        // loop lines.
        if (k % (circleSegments / cylinderSides) == 0) geometry.lines.push_back({bottom.back(), top.back(), kind});
    }
    AddLoop(geometry, bottom, kind);
    AddLoop(geometry, top, kind);
}

// sizes: x radius or half-width, z half-depth, already scaled.
void AddShape(OverlayGeometry& geometry, std::int16_t shape, Vec3 centre, Vec3 sizes, Span span, OverlayKind kind) {
    if (shape == shapeCylinder) AddCylinder(geometry, centre, sizes.x, span, kind);
    if (shape == shapeBox) AddBox(geometry, centre, sizes.x, sizes.z, span, kind);
}

void GatherShapes(const Entity& entity, OverlayGeometry& geometry) {
    if (const auto* tile = dynamic_cast<const Tile*>(&entity)) {
        const Vec3 sizes = MathService::Scale(tile->shapeSize, tile->scale);
        // A tile's shape rises from its position up to its scaled height.
        AddShape(geometry, tile->shape, tile->position, sizes, {0.0f, sizes.y}, OverlayKind::TileShape);
    }
    if (const auto* unit = dynamic_cast<const Unit*>(&entity); unit != nullptr && unit->conditionMet) {
        const Vec3 sizes =
            MathService::Scale({unit->collisionRadius, unit->collisionHeight, unit->collisionDepth}, unit->scale);
        // A unit collides within its height above and below its position.
        AddShape(geometry, unit->collisionShape, unit->position, sizes, {-sizes.y, sizes.y}, OverlayKind::UnitShape);
    }
}

// size: x half-width, y height above the position, z half-depth.
void AddUseBox(OverlayGeometry& geometry, Vec3 position, Vec3 size) {
    AddBox(geometry, position, size.x, size.z, {0.0f, size.y}, OverlayKind::UseBox);
}

void GatherUseBoxes(const Entity& entity, OverlayGeometry& geometry) {
    // An entity can match more than one of these casts, and it then gets a box for each one.
    if (const auto* door = dynamic_cast<const Door*>(&entity)) AddUseBox(geometry, door->position, door->useSize);
    if (const auto* field = dynamic_cast<const TouchField*>(&entity)) AddUseBox(geometry, field->position, field->size);
    if (const auto* portal = dynamic_cast<const Portal*>(&entity)) AddUseBox(geometry, portal->position, portal->size);
}

// The edge from a to b on the ground, in short pieces that follow its height.
void AddGroundEdge(const Room& room, OverlayGeometry& geometry, Vec3 a, Vec3 b, OverlayKind kind) {
    // Zone edges run along one axis, so the larger axis distance is their length. With length 3
    // this gives ceil(3 / 0.5) = 6 pieces, and a zero-length edge still gives one piece.
    const float length = std::max(std::abs(b.x - a.x), std::abs(b.z - a.z));
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / zoneStep)));
    const auto at = [&](int k) {
        const float t = static_cast<float>(k) / static_cast<float>(pieces);
        return OnGround(room, a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t, groundLift);
    };
    for (int k = 0; k < pieces; ++k) geometry.lines.push_back({at(k), at(k + 1), kind});
}

void GatherZone(const Room& room, const CameraEntity& camera, OverlayGeometry& geometry) {
    // Pointer identity decides which zone is the active one.
    const OverlayKind kind =
        room.camera.ActiveCamera() == &camera ? OverlayKind::ActiveCameraZone : OverlayKind::CameraZone;
    // Just inside the edges: a zone ending on a wall shows on the floor it covers.
    const float x0 = std::min(camera.zoneX0, camera.zoneX1) + cellInset;
    // min and max let the zone's corners be given in either order.
    const float x1 = std::max(camera.zoneX0, camera.zoneX1) - cellInset;
    const float z0 = std::min(camera.zoneZ0, camera.zoneZ1) + cellInset;
    const float z1 = std::max(camera.zoneZ0, camera.zoneZ1) - cellInset;
    const Vec3 corners[] = {{x0, 0.0f, z0}, {x1, 0.0f, z0}, {x1, 0.0f, z1}, {x0, 0.0f, z1}};
    for (int k = 0; k < 4; ++k) AddGroundEdge(room, geometry, corners[k], corners[(k + 1) % 4], kind);
}

}  // namespace

OverlayStyle DebugOverlay::StyleOf(OverlayKind kind) {
    switch (kind) {
        case OverlayKind::BlockedCell: return {1.0f, 0.0f, 0.0f, 0.35f, 1.0f, true};
        case OverlayKind::SlopeCell: return {1.0f, 1.0f, 0.0f, 1.0f, 2.0f, true};
        case OverlayKind::TileShape: return {0.0f, 1.0f, 1.0f, 1.0f, 2.0f, false};
        case OverlayKind::UnitShape: return {1.0f, 0.0f, 1.0f, 1.0f, 2.0f, false};
        case OverlayKind::CameraZone: return {0.0f, 0.5f, 0.0f, 1.0f, 1.0f, false};
        case OverlayKind::ActiveCameraZone: return {0.3f, 1.0f, 0.3f, 1.0f, 4.0f, false};
        case OverlayKind::UseBox: return {1.0f, 0.5f, 0.0f, 1.0f, 2.0f, false};
    }
    // Reached only for a value outside the enumeration; it gives a default-constructed style.
    return {};
}

OverlayGeometry DebugOverlay::Gather(const Room& room) {
    OverlayGeometry geometry;
    GatherGround(room, geometry);
    // lastEntity is inclusive, and dead slots are skipped.
    for (int index = 0; index <= room.lastEntity; ++index) {
        const Entity& entity = room.Slot(index);
        if (!entity.IsAlive()) continue;
        GatherShapes(entity, geometry);
        GatherUseBoxes(entity, geometry);
        if (const auto* camera = dynamic_cast<const CameraEntity*>(&entity)) GatherZone(room, *camera, geometry);
    }
    // The active zone last, so it stays on top where zones share an edge.
    std::stable_partition(geometry.lines.begin(), geometry.lines.end(),
                          [](const OverlayLine& line) { return line.kind != OverlayKind::ActiveCameraZone; });
    return geometry;
}

void DebugOverlay::Draw() {
    const OverlayGeometry geometry = Gather(*engine->room);
    // Every state changed below is covered by these bits, so glPopAttrib restores the game's own
    // state.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT | GL_POLYGON_BIT |
                 GL_COLOR_BUFFER_BIT);
    renderer->SetProjection(engine->room->camera.zoom);
    renderer->ApplyCamera();
    renderer->textures->DisableSecondLayer();
    renderer->SetStates(true, true, false, false, false, false, false);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // LEQUAL lets a mark drawn at exactly the depth of the surface beneath it pass the test.
    glDepthFunc(GL_LEQUAL);
    // Marks never hide one another.
    glDepthMask(GL_FALSE);
    DrawSquares(geometry.squares);
    DrawLines(geometry.lines);
    glPopAttrib();
}

void DebugOverlay::DrawSquares(const std::vector<OverlaySquare>& squares) {
    // Pulled towards the eye: a square lies on the floor it marks.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    // All squares go into one block, and each takes its colour just before its four corners.
    glBegin(GL_QUADS);
    for (const OverlaySquare& square : squares) {
        const OverlayStyle style = StyleOf(square.kind);
        glColor4f(style.red, style.green, style.blue, style.alpha);
        for (const Vec3& corner : square.corners) glVertex3f(corner.x, corner.y, corner.z);
    }
    glEnd();
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Line width and depth test change only between glBegin blocks, so lines are
// drawn in runs of one kind.
void DebugOverlay::DrawLines(const std::vector<OverlayLine>& lines) {
    // Lines of one kind that are separated by other kinds make separate runs. The stable partition
    // in Gather keeps gathered runs together, with the active zone last.
    for (std::size_t start = 0; start < lines.size();) {
        const OverlayKind kind = lines[start].kind;
        const OverlayStyle style = StyleOf(kind);
        if (style.depthTested) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glLineWidth(style.lineWidth);
        glColor4f(style.red, style.green, style.blue, style.alpha);
        glBegin(GL_LINES);
        for (; start < lines.size() && lines[start].kind == kind; ++start) {
            glVertex3f(lines[start].from.x, lines[start].from.y, lines[start].from.z);
            glVertex3f(lines[start].to.x, lines[start].to.y, lines[start].to.z);
        }
        glEnd();
    }
}

}  // namespace pelra
