/*
 * Implements one ground cell of the room grid: its record fields, whether units may walk on it,
 * how it blocks and pushes out bodies, and its footstep sounds. SetUp must run first, since it
 * stores the engine and room pointers and derives the cell's world centre from its grid index.
 * Collide treats a blocked cell as a square of half size 0.5 and, when asked to resolve, calls
 * PushOut, which uses BlockedBeyond to query the room about the neighbouring cell.
 */
#include "world/FieldCell.h"

#include <algorithm>
#include <array>

#include "effects/SoundSystem.h"
#include "engine/Engine.h"
#include "engine/Record.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

namespace {

// The index is the material code, so entries must not be reordered; empty entries mark silent
// materials.
constexpr std::array<const char*, 12> materialNames{"default", "",      "metal", "linoleum", "grass", "",
                                                    "gravel",  "water", "wood",  "stone",    "vent",  "sand"};

}  // namespace

void FieldCell::SetUp(Engine* owner, Room* ownerRoom, std::int16_t x, std::int16_t z) {
    engine = owner;
    room = ownerRoom;
    gridX = x;
    gridZ = z;
    const float half = gridSize / 2.0f;
    // The grid is centred on the origin: with a side of 60, cell (0, 0) is centred at (-29.5, 0,
    // -29.5) and cell (59, 59) at (29.5, 0, 29.5).
    centre = {x - half + 0.5f, 0.0f, z - half + 0.5f};
}

void FieldCell::DescribeRecord(RecordVisitor& record) {
    record.Int16("typus", fieldTypus);
    record.Int16("material", material);
    record.Float("height", height);
    record.Float("height2", height2);
}

bool FieldCell::IsWalkable() const {
    switch (fieldTypus) {
        case 1:
        case 4:
        case 6:
        case 7: return true;
        case 0:
        case 2:
        case 3:
        case 5: return false;
        // Any code outside 0 to 7 is reported on every call and treated as blocked.
        default: engine->ReportError("QB_FIELD", "Undefined field typus!"); return false;
    }
}

bool FieldCell::Collide(Vec3& position, Vec3 previous, float radius, bool resolve) const {
    if (IsWalkable()) return false;
    const float reach = radius + 0.5f;
    if (!(MathService::Abs(position.x - centre.x) < reach && MathService::Abs(position.z - centre.z) < reach)) return false;
    if (resolve) PushOut(position, previous, radius);
    return true;
}

void FieldCell::PushOut(Vec3& position, Vec3 previous, float radius) const {
    BoxSide side = MathService::EntrySide(position, previous, centre, 0.5f, 0.5f);
    // A side shared with a blocked neighbour lies inside the wall and would
    // push the body back along it: out across the other axis instead.
    if (BlockedBeyond(side)) {
        // When an x side is walled, the z side the body crossed is chosen from its previous and
        // current offsets from the centre, and vice versa; if that side is blocked too, the first
        // side stays.
        const BoxSide across = side == BOX_MINUS_X || side == BOX_PLUS_X
                                   ? MathService::SideOn(BOX_Z, previous.z - centre.z, position.z - centre.z)
                                   : MathService::SideOn(BOX_X, previous.x - centre.x, position.x - centre.x);
        if (!BlockedBeyond(across)) side = across;
    }
    MathService::PushOntoSide(position, side, radius, centre, 0.5f, 0.5f);
}

bool FieldCell::BlockedBeyond(BoxSide side) const {
    const float dx = side == BOX_MINUS_X ? -1.0f : side == BOX_PLUS_X ? 1.0f : 0.0f;
    const float dz = side == BOX_MINUS_Z ? -1.0f : side == BOX_PLUS_Z ? 1.0f : 0.0f;
    const FieldCell* neighbour = room->CellAt(centre.x + dx, centre.z + dz);
    return neighbour != nullptr && !neighbour->IsWalkable();
}

void FieldCell::PlayFootstep(Vec3 position) const {
    const char* name = MaterialName(material);
    if (name == nullptr) {
        engine->ReportError("QB_FIELD", "Undefined field material (" + Engine::FormatInt(material) + ") !");
        return;
    }
    // An empty folder means a silent material, so no sound and no error.
    if (!NameIsSet(name)) return;
    engine->soundSystem->PlayAt(FootstepSound(name, engine->math->RandomInteger(1, 4)), position, 100);
}

Vec3 FieldCell::CornerOf() const {
    const float half = gridSize / 2.0f;
    return {gridX - half, 0.0f, gridZ - half};
}

const char* FieldCell::MaterialName(std::int16_t material) {
    if (material < 0 || material >= static_cast<std::int16_t>(materialNames.size())) return nullptr;
    return materialNames[static_cast<std::size_t>(material)];
}

std::string FieldCell::FootstepSound(const std::string& materialName, int n) {
    return "effect/footsteps/" + materialName + "/" + materialName + Engine::FormatInt(n);
}

}  // namespace pelra
