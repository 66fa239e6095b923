#pragma once

#include <string>

#include "MapCanvas.h"
#include "RoomData.h"

namespace pelra::roomtool {

// A top-down picture of a room for its designer: the ground by kind and
// height, collision shapes, doors, items, units, markers, cameras with their
// zones and views, touch fields, portals, lights with their range and water,
// with a legend and a scale. Labels need the game's font; without one the
// map is drawn without them.
RgbImage DrawRoomMap(const RoomData& room, const std::string& title, const MapFont* font);

// Where a room's map puts the room: what the room holds with a margin, at a
// whole number of pixels a unit, below the title.
struct MapFrame {
    float x0 = 0.0f;
    float z0 = 0.0f;
    float x1 = 0.0f;
    float z1 = 0.0f;
    float scale = 1.0f;  // pixels a unit
    float top = 0.0f;    // pixels above the room's first row

    float X(float x) const { return (x - x0) * scale; }
    float Y(float z) const { return (z - z0) * scale + top; }
};
MapFrame RoomMapFrame(const RoomData& room);

}  // namespace pelra::roomtool
