#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Vec3.h"

namespace pelra {

class Engine;
class Renderer;
class Room;

// What a mark of the designer view stands for; each kind has its own look.
enum class OverlayKind : std::int16_t {
    BlockedCell,
    SlopeCell,
    TileShape,
    UnitShape,
    CameraZone,
    ActiveCameraZone,
    UseBox,
};

struct OverlayStyle {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
    float lineWidth = 1.0f;
    // Ground marks hide behind walls; shapes, zones and boxes show through.
    bool depthTested = false;
};

struct OverlaySquare {
    std::array<Vec3, 4> corners;
    OverlayKind kind = OverlayKind::BlockedCell;
};

struct OverlayLine {
    Vec3 from;
    Vec3 to;
    OverlayKind kind = OverlayKind::TileShape;
};

// The designer view's marks in world coordinates: filled squares and lines.
struct OverlayGeometry {
    std::vector<OverlaySquare> squares;
    std::vector<OverlayLine> lines;
};

// The designer view: draws over the 3D scene what shapes play but is never
// seen: blocked and sloped ground, collision shapes, camera zones and the
// boxes of touch fields, portals and doors.
class DebugOverlay {
public:
    Engine* engine = nullptr;
    Renderer* renderer = nullptr;

    static OverlayStyle StyleOf(OverlayKind kind);
    // Every mark of the room, without GL.
    static OverlayGeometry Gather(const Room& room);
    void Draw();

private:
    static void DrawSquares(const std::vector<OverlaySquare>& squares);
    static void DrawLines(const std::vector<OverlayLine>& lines);
};

}  // namespace pelra
