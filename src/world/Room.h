#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/EntityRef.h"
#include "world/FieldCell.h"
#include "world/Light.h"
#include "world/RoomFile.h"
#include "world/RoomHeader.h"
#include "world/ViewCamera.h"
#include "world/WorldQuad.h"

namespace pelra {

class Engine;
class Entity;
class Unit;

// The loaded room: header, ground cells, lights, entities in their 128 slots,
// world quads and the view camera. Every table is made once and reused.
class Room : private RoomFileTarget {
public:
    static constexpr int lightCount = 64;
    static constexpr int entityCount = 128;
    static constexpr int quadCount = 256;

    Room();
    ~Room() override;

    Engine* engine = nullptr;

    void SetUp();
    void LoadRoom(const std::string& roomName);
    void Clear();
    void Frame();
    void Shutdown();

    // Entity side.
    void SetUpSlot(int index);
    // Puts a new object into a slot; the old one is released and kept until
    // no entity code can still be running on it.
    void ReplaceSlot(int index, std::unique_ptr<Entity> entity);
    Entity* SpawnEntity(std::int16_t typus, Vec3 position, Vec3 rotation, float scale);
    Entity* FindEntity(const std::string& name) const;
    void TriggerEntities(const std::string& name, std::int16_t action, Entity* sender);
    void UpdateEntities();
    void RecountEntities();
    // Lowers lastEntity past the free slots at the top of the table.
    void DropFreeTail();
    Entity* PlaceHero(Entity* marker);
    // Makes the camera whose zone holds the hero the active one.
    void ActivateCameraOfHeroZone();
    Entity* HeroEntity() const { return Resolve(hero); }

    // References that survive removal and slot reuse.
    EntityRef RefTo(const Entity* entity) const;
    Entity* Resolve(EntityRef ref) const;
    template <class T>
    T* ResolveAs(EntityRef ref) const {
        return dynamic_cast<T*>(Resolve(ref));
    }
    // Called by an entity as it leaves its slot: references to it end here.
    void EntityRemoved(const Entity& entity);
    Entity& Slot(int index) const { return *entities[index]; }

    void RecountLights();
    void RecountQuads();

    // Ground: the cell under a point (none off the grid) and its height there.
    const FieldCell* CellAt(float x, float z) const;
    // A unit may stand at (x, z): the cell there is walkable.
    bool IsWalkableGround(float x, float z) const;
    float GroundHeight(float x, float z) const;
    // The unit in the highest slot that point hits, or null: live, of the
    // team (TEAM_ANY: any), not exclude, living and accepting the hit when asked.
    Unit* FindHitUnit(Vec3 point, float radius, std::int16_t team, bool livingOnly, bool acceptingOnly,
                      std::int16_t kind, std::int16_t damage, Entity* exclude) const;
    // Moves a body of radius from previous to position against the blocked
    // cells and the live entities other than mover; true when anything hit.
    // Resolving, the body ends clear of them all, or back at previous when
    // they leave it no room.
    bool CollideWorld(const Entity* mover, Vec3& position, Vec3 previous, float radius, bool withFields,
                      bool withEntities, bool resolve);

    std::array<Light, lightCount> lights;
    std::int16_t lastLight = -1;
    std::array<std::unique_ptr<Entity>, entityCount> entities;
    std::int16_t lastEntity = -1;
    std::array<WorldQuad, quadCount> quads;
    std::int16_t lastQuad = -1;
    ViewCamera camera;
    EntityRef hero;
    RoomHeader header;
    std::array<FieldCell, FieldCell::gridSize * FieldCell::gridSize> fields;
    float roomTime = 0.0f;
    std::int16_t skyTexture = -1;

private:
    // One pass of CollideWorld over the blocked cells and the entities; adds
    // to pushed how far their push-outs moved the body.
    bool CollideOnce(const Entity* mover, Vec3& position, Vec3 previous, float radius, bool withFields,
                     bool withEntities, bool resolve, float& pushed);

    // Bumped whenever a slot's entity leaves it.
    std::array<std::uint32_t, entityCount> generations{};
    // Replaced entities, freed at the start of the next room frame or clear.
    std::vector<std::unique_ptr<Entity>> released;

private:
    // Reading a room file into the tables.
    RoomHeader& Header() override { return header; }
    FieldCell& Cell(int x, int z) { return fields[x * FieldCell::gridSize + z]; }
    void DescribeCell(int x, int z, RecordVisitor& record) override;
    void DescribeNewLight(int index, RecordVisitor& record) override;
    bool LoadNewEntity(int index, std::int16_t typus, std::FILE* stream) override;
    bool DescribeNewQuadHead(int index, RecordVisitor& record) override;
    void DescribeQuadBody(int index, RecordVisitor& record) override;
    void FreeQuad(int index) override { quads[index].MarkFree(); }
    int LightCapacity() const override { return lightCount; }
    int EntityCapacity() const override { return entityCount; }
    int QuadCapacity() const override { return quadCount; }

    void ResetSlot(int index);
    void FreeReleased();
    float Height(int i, int j) const { return fields[i * FieldCell::gridSize + j].height; }
    bool ReadFile(const std::string& path);
    // An earlier quad in use with a texture of the same name, if any.
    const WorldQuad* QuadWithTexture(std::size_t index) const;
    void LoadTileModels();
    void ResolveSkyTexture();
};

}  // namespace pelra
