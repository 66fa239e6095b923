#pragma once

// A compiled demo room read from the generated game folder, with the engine's
// ground and collision rules to measure it by.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RoomData.h"
#include "world/CameraEntity.h"
#include "world/Markers.h"
#include "world/MathService.h"
#include "world/Room.h"
#include "world/Tiles.h"

namespace pelra::test {

inline const std::filesystem::path& RoomFolder() {
    static const std::filesystem::path folder = std::filesystem::path(PELRA_GAME_DIR) / "data/world/room";
    return folder;
}

inline std::string RoomPath(const std::string& name) { return (RoomFolder() / (name + ".rer")).string(); }

inline void ReadRoom(const std::string& path, roomtool::RoomData& room) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << path;
    const RoomFileResult read = room.Read(file);
    std::fclose(file);
    ASSERT_TRUE(read.Ok()) << read.Describe(path);
}

inline bool Walkable(const FieldCell& cell) {
    return cell.fieldTypus == 1 || cell.fieldTypus == 4 || cell.fieldTypus == 6 || cell.fieldTypus == 7;
}

// The camera that takes the view where the hero stands at p: the last zone
// holding it; cameras of mode 2 never take the view by their zone.
inline const CameraEntity* ZoneCameraAt(const roomtool::RoomData& room, Vec3 p) {
    const CameraEntity* found = nullptr;
    for (const auto& entity : room.entities) {
        const auto* camera = dynamic_cast<const CameraEntity*>(entity.get());
        if (camera == nullptr || camera->cameraMode == 2) continue;
        if (p.x >= camera->zoneX0 && p.x <= camera->zoneX1 && p.z >= camera->zoneZ0 && p.z <= camera->zoneZ1) {
            found = camera;
        }
    }
    return found;
}

// The marker of a room with that name, or none.
inline const Marker* MarkerNamed(const roomtool::RoomData& room, const std::string& name) {
    for (const auto& entity : room.entities) {
        const auto* marker = dynamic_cast<const Marker*>(entity.get());
        if (marker != nullptr && marker->name == name) return marker;
    }
    return nullptr;
}

// The markers a tile mover's path runs through: waypoints, not places for
// the hero.
inline std::set<std::string> Waypoints(const roomtool::RoomData& room) {
    std::set<std::string> names;
    for (const auto& entity : room.entities) {
        const auto* mover = dynamic_cast<const TileMover*>(entity.get());
        if (mover == nullptr) continue;
        for (const Marker* next = MarkerNamed(room, mover->firstWaypoint);
             next != nullptr && names.insert(next->name).second; next = MarkerNamed(room, next->nextMarker)) {
        }
    }
    return names;
}

class RoomLayoutTest : public testing::Test {
protected:
    static constexpr int grid = FieldCell::gridSize;
    static constexpr float heroRadius = 0.5f;

    void LoadLayout(const std::string& name) {
        ReadRoom(RoomPath(name), data);
        // The engine's room, holding the ground only, answers height and
        // collision questions as in play.
        room = std::make_unique<Room>();
        for (int x = 0; x < grid; ++x) {
            for (int z = 0; z < grid; ++z) {
                FieldCell& cell = room->fields[x * grid + z];
                cell.SetUp(nullptr, room.get(), static_cast<std::int16_t>(x), static_cast<std::int16_t>(z));
                const FieldCell& source = data.Cell(x, z);
                cell.fieldTypus = source.fieldTypus;
                cell.material = source.material;
                cell.height = source.height;
                cell.height2 = source.height2;
            }
        }
    }

    template <typename T = Entity>
    T* Named(const std::string& name) const {
        for (const auto& entity : data.entities) {
            if (entity->name == name) return dynamic_cast<T*>(entity.get());
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> All() const {
        std::vector<T*> found;
        for (const auto& entity : data.entities) {
            if (auto* typed = dynamic_cast<T*>(entity.get())) found.push_back(typed);
        }
        return found;
    }

    // The camera the hero standing at p switches to.
    const CameraEntity* CameraAt(Vec3 p) const { return ZoneCameraAt(data, p); }

    // Every marker the hero may be put at.
    std::vector<const Marker*> HeroMarkers() const {
        const std::set<std::string> waypoints = Waypoints(data);
        std::vector<const Marker*> markers;
        for (const Marker* marker : All<Marker>()) {
            if (!waypoints.contains(marker->name)) markers.push_back(marker);
        }
        return markers;
    }

    bool Blocked(Vec3 p) const {
        Vec3 probe = p;
        if (room->CollideWorld(nullptr, probe, p, heroRadius, true, false, false)) return true;
        for (Tile* tile : All<Tile>()) {
            probe = p;
            if (tile->Collide(probe, p, heroRadius, false)) return true;
        }
        return false;
    }

    // Where a body at the marker stands after walking d ahead, on the ground.
    Vec3 Ahead(const Entity& marker, float d) const {
        Vec3 p = marker.position;
        MathService::MoveForward({0.0f, marker.rotation.y, 0.0f}, p, d);
        p.y = room->GroundHeight(p.x, p.z);
        return p;
    }

    const FieldCell& CellAt(int x, int z) const { return room->fields[x * grid + z]; }

    roomtool::RoomData data;
    std::unique_ptr<Room> room;
};

}  // namespace pelra::test
