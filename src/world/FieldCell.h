#pragma once

#include <cstdint>
#include <string>

#include "engine/Vec3.h"
#include "world/RoomFile.h"

namespace pelra {

class Engine;
class Room;
class RecordVisitor;
enum BoxSide : std::int16_t;

// One 1 x 1 ground cell of the room's 60 x 60 grid.
class FieldCell {
public:
    static constexpr int gridSize = roomGridSide;

    Engine* engine = nullptr;
    Room* room = nullptr;

    void SetUp(Engine* owner, Room* ownerRoom, std::int16_t x, std::int16_t z);
    void DescribeRecord(RecordVisitor& record);

    // Units may stand here. An undefined shape is reported and blocks.
    bool IsWalkable() const;
    // A blocked cell stops a body of radius that comes within half a cell
    // plus radius of its centre along both axes, at any height; with resolve
    // the body goes back out through the side it came in by, unless that side
    // faces another blocked cell.
    bool Collide(Vec3& position, Vec3 previous, float radius, bool resolve) const;
    // One of the material's four footstep sounds at position.
    void PlayFootstep(Vec3 position) const;
    Vec3 CornerOf() const;

    // The footstep folder of a material: empty for the silent ones, null for
    // a code that names no material.
    static const char* MaterialName(std::int16_t material);
    // The sound of footstep n (1 to 4) on the named material.
    static std::string FootstepSound(const std::string& materialName, int n);

    std::int16_t fieldTypus = 0;
    std::int16_t material = 0;
    float height = 0.0f;
    float height2 = 0.0f;
    std::int16_t gridX = 0;
    std::int16_t gridZ = 0;
    Vec3 centre;

private:
    void PushOut(Vec3& position, Vec3 previous, float radius) const;
    // The cell across that side is on the grid and blocked.
    bool BlockedBeyond(BoxSide side) const;
};

}  // namespace pelra
