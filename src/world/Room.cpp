/*
 * Holds one room's fixed arrays of field cells, lights, quads and entity slots, and runs them.
 * SetUp wires them to the engine, LoadRoom clears the room and fills it from a room file, and
 * Frame advances room time, lights, entities and the camera. Every entity slot always owns an
 * object, a bare Entity when free, and a per-slot generation number lets EntityRef handles detect
 * that a slot was refilled or its entity removed. Replaced objects are parked in released until
 * the next Frame or Clear. Lookups, triggering by name, hit tests and collision scan slots 0 to
 * lastEntity.
 */
#include "world/Room.h"

#include <algorithm>
#include <cmath>

#include "engine/DataFiles.h"
#include "effects/SoundSystem.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Game.h"
#include "graphics/ModelEngine.h"
#include "graphics/ModelRenderer.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "actors/Unit.h"
#include "world/CameraEntity.h"
#include "world/Entity.h"
#include "world/EntityFactory.h"
#include "world/MathService.h"

namespace pelra {

Room::Room() {
    // Every slot starts with a placeholder, so entities[i] is never null; released is reserved for
    // a full room's worth of parked objects.
    for (auto& slot : entities) slot = std::make_unique<Entity>();
    released.reserve(entityCount);
}

Room::~Room() = default;

void Room::SetUp() {
    hero.Clear();
    roomTime = 0.0f;
    for (int x = 0; x < FieldCell::gridSize; ++x) {
        for (int z = 0; z < FieldCell::gridSize; ++z) {
            Cell(x, z).SetUp(engine, this, static_cast<std::int16_t>(x), static_cast<std::int16_t>(z));
        }
    }
    for (Light& light : lights) {
        light.engine = engine;
        light.room = this;
        light.Reset();
    }
    header.tileModels.fill("");
    // Init runs on every slot, placeholders included, before the recounts.
    for (int index = 0; index < entityCount; ++index) {
        SetUpSlot(index);
        entities[index]->Init();
    }
    for (WorldQuad& quad : quads) {
        quad.engine = engine;
        quad.room = this;
        quad.MarkFree();
    }
    camera.engine = engine;
    camera.room = this;
    camera.SetUp();
    RecountLights();
    RecountEntities();
    header.fogMode = 0;
}

void Room::SetUpSlot(int index) {
    Entity& entity = *entities[index];
    entity.engine = engine;
    entity.room = this;
    // slot must match the index, because RefTo and EntityRemoved use it to find the entity's slot.
    entity.slot = static_cast<std::int16_t>(index);
}

void Room::ReplaceSlot(int index, std::unique_ptr<Entity> entity) {
    entities[index]->Release();
    // Skipped when no renderer or model set exists yet.
    if (engine != nullptr && engine->renderer && engine->renderer->models) {
        engine->renderer->models->FreeEntityList(*entities[index]);
    }
    // The old object may be the one whose code is running now (an entity
    // that removes itself and spawns into its own slot), so it is not freed
    // until the next frame.
    released.push_back(std::move(entities[index]));
    entities[index] = std::move(entity);
    // Bumping the generation makes every EntityRef to the old occupant resolve to nullptr.
    ++generations[index];
    SetUpSlot(index);
}

void Room::ResetSlot(int index) { ReplaceSlot(index, std::make_unique<Entity>()); }

// Destroys the parked objects. Frame calls it before any entity code runs, and Clear calls it
// after every slot has been reset.
void Room::FreeReleased() { released.clear(); }

void Room::Clear() {
    // Freed first: the entities that own lists are about to be replaced.
    engine->renderer->models->FreeRoomLists();
    for (Light& light : lights) light.Clear();
    for (int index = 0; index < entityCount; ++index) {
        // Each occupant is removed before its slot gets a fresh placeholder.
        entities[index]->Remove();
        ResetSlot(index);
    }
    FreeReleased();
    // Textures go with the room: a quad the next room leaves free would keep
    // its picture until the engine ends, and the next room loads its own.
    for (WorldQuad& quad : quads) {
        quad.DeleteTextures();
        quad.MarkFree();
    }
    // The active camera and the hero reference are dropped along with the entities they named.
    camera.SetActive(nullptr);
    hero.Clear();
    engine->soundSystem->DeleteRoomSounds();
    RecountLights();
    RecountQuads();
}

void Room::LoadRoom(const std::string& roomName) {
    // currentRoomFile is set even when the file is missing, and then the old room is left in
    // place.
    engine->game->currentRoomFile = roomName;
    const std::string path = engine->folders.room + roomName + extension::room;
    if (!engine->FileExists(path, true)) return;
    engine->LogLine(" ");
    engine->LogLine("Loading room '" + path + "'");
    Clear();
    ReadFile(path);
    // The recounts come before the Init pass because that loop only reaches lastEntity.
    RecountLights();
    RecountEntities();
    RecountQuads();
    LoadTileModels();
    engine->soundSystem->LoadRoomSounds();
    for (int index = 0; index <= lastEntity; ++index) entities[index]->Init();
    ResolveSkyTexture();
    engine->renderer->models->CompileRoom();
    engine->LogLine("Room loaded!");
    engine->LogLine(" ");
}

bool Room::ReadFile(const std::string& path) {
    FileHandle file(path, "rb");
    const RoomFileResult result = ReadRoomFile(file.get(), *this);
    if (result.hasQuads) {
        for (std::size_t index = 0; index < quads.size(); ++index) {
            if (quads[index].IsUsed()) quads[index].BuildTextures(QuadWithTexture(index));
        }
    }
    // A failed read is reported with the path, and LoadRoom carries on with whatever was read;
    // quads that were read still get textures above.
    if (!result.Ok()) engine->ReportError("QB_ROOM", result.Describe(path));
    return result.Ok();
}

// Quads of a room often show the same picture; they share one texture, so
// that it is decoded and kept once rather than once a quad.
const WorldQuad* Room::QuadWithTexture(std::size_t index) const {
    // Textures are built in index order, so an earlier quad with the same name already holds its
    // texture when a later one asks. Only quads whose base texture exists, not noGlName, are
    // shared from.
    for (std::size_t earlier = 0; earlier < index; ++earlier) {
        const WorldQuad& quad = quads[earlier];
        if (quad.IsUsed() && quad.baseTexture != noGlName && quad.textureName == quads[index].textureName) {
            return &quad;
        }
    }
    return nullptr;
}

void Room::DescribeCell(int x, int z, RecordVisitor& record) { Cell(x, z).DescribeRecord(record); }

void Room::DescribeNewLight(int index, RecordVisitor& record) { lights[index].DescribeRecord(record); }

bool Room::LoadNewEntity(int index, std::int16_t typus, std::FILE* stream) {
    // The record goes to whichever slot SpawnEntity picks, the lowest one not alive; index is
    // emptied first so that it counts as free.
    entities[index]->Remove();
    // Records carry no length: a class the game does not know ends reading,
    // and ReadFile reports it with the file's name.
    if (typus != TYPUS_FREE && FindEntityClass(typus) == nullptr) return false;
    // Spawned at the origin with scale 1, then the header and body are read from the stream.
    Entity* entity = SpawnEntity(typus, {}, {}, 1.0f);
    entity->LoadHeader(stream);
    entity->Load(stream);
    return true;
}

bool Room::DescribeNewQuadHead(int index, RecordVisitor& record) {
    quads[index].DescribeHead(record);
    return quads[index].LightmapSizeValid();
}

void Room::DescribeQuadBody(int index, RecordVisitor& record) { quads[index].DescribeBody(record); }

void Room::LoadTileModels() { engine->modelEngine->LoadTileModels(); }

void Room::ResolveSkyTexture() {
    // -1 means no sky; otherwise the texture manager's result for the name is stored as it is.
    skyTexture = !NameIsSet(header.skyTexture) ? -1 : engine->renderer->textures->Find(header.skyTexture);
}

void Room::Frame() {
    // Objects parked during the previous frame are freed first, while no entity code is running.
    FreeReleased();
    engine->Advance(roomTime);
    // Lights past lastLight are skipped; IsUsed passes over the unused ones below it.
    for (int index = 0; index <= lastLight; ++index) {
        if (lights[index].IsUsed()) lights[index].Update();
    }
    UpdateEntities();
    camera.Frame();
}

// The quads give their textures back while the renderer's texture device is
// still there to take them.
void Room::Shutdown() {
    for (WorldQuad& quad : quads) quad.DeleteTextures();
}

Entity* Room::SpawnEntity(std::int16_t typus, Vec3 position, Vec3 rotation, float scale) {
    int index = 0;
    while (index < entityCount && entities[index]->IsAlive()) ++index;
    if (index == entityCount) return nullptr;
    std::unique_ptr<Entity> made = CreateEntity(typus);
    // An unknown typus is reported and a plain Entity takes its place, so the caller still gets an
    // entity.
    if (!made) {
        engine->ReportError("QB_ROOM", "Undefined entity typus (" + Engine::FormatInt(typus) + ") !");
        made = std::make_unique<Entity>();
    }
    ReplaceSlot(index, std::move(made));
    Entity& entity = *entities[index];
    entity.position = position;
    entity.rotation = rotation;
    entity.scale = scale;
    if (index > lastEntity) lastEntity = static_cast<std::int16_t>(index);
    return &entity;
}

EntityRef Room::RefTo(const Entity* entity) const {
    // Empty for null, a slot out of range, an object no longer in its slot, or one not alive;
    // otherwise the slot paired with its current generation.
    if (entity == nullptr || entity->slot < 0 || entity->slot >= entityCount) return {};
    if (entities[entity->slot].get() != entity || !entity->IsAlive()) return {};
    return {entity->slot, generations[entity->slot]};
}

Entity* Room::Resolve(EntityRef ref) const {
    // A ref whose generation differs, because its slot was refilled or its entity removed,
    // resolves to nullptr, as does one whose occupant is not alive.
    if (ref.slot < 0 || ref.slot >= entityCount || generations[ref.slot] != ref.generation) return nullptr;
    Entity* entity = entities[ref.slot].get();
    return entity->IsAlive() ? entity : nullptr;
}

void Room::EntityRemoved(const Entity& entity) {
    // The generation is only bumped when the entity still owns its slot, so a parked old occupant
    // removing itself cannot invalidate refs to the new one.
    if (entity.slot >= 0 && entity.slot < entityCount && entities[entity.slot].get() == &entity) {
        ++generations[entity.slot];
    }
    DropFreeTail();
}

Entity* Room::FindEntity(const std::string& name) const {
    // Returns the live entity with that exact name in the lowest slot.
    for (int index = 0; index <= lastEntity; ++index) {
        Entity& entity = *entities[index];
        if (entity.IsAlive() && entity.name == name) return &entity;
    }
    return nullptr;
}

void Room::TriggerEntities(const std::string& name, std::int16_t action, Entity* sender) {
    const std::string senderName = sender != nullptr ? sender->name : "";
    engine->LogLine("'" + senderName + "': Triggering Entities: '" + name + "'");
    // lastEntity is read again on each pass, so entities spawned into higher slots during a
    // Trigger are visited in this same call.
    for (int index = 0; index <= lastEntity; ++index) {
        Entity& entity = *entities[index];
        if (!entity.IsAlive() || entity.name != name) continue;
        // Trigger runs first, then the generic effect of the action, so an entity sees a remove in
        // Trigger before Remove runs.
        entity.Trigger(action, sender);
        // The trigger may have emptied the slot and filled it anew.
        if (entities[index].get() != &entity) continue;
        switch (action) {
            case ACTION_REMOVE: entity.Remove(); break;
            case ACTION_SHOW: entity.visible = true; break;
            case ACTION_HIDE: entity.visible = false; break;
            case ACTION_ENABLE: entity.active = true; break;
            case ACTION_DISABLE: entity.active = false; break;
            default: break;
        }
    }
}

void Room::UpdateEntities() {
    // An entity spawned during an update into a slot above the current one updates this frame; one
    // spawned into a lower slot updates from the next frame.
    for (int index = 0; index <= lastEntity; ++index) {
        if (entities[index]->IsAlive()) entities[index]->Update();
    }
}

void Room::RecountEntities() {
    // -1 when no slot is alive, so loops up to lastEntity run zero times.
    lastEntity = -1;
    for (int index = 0; index < entityCount; ++index) {
        if (entities[index]->IsAlive()) lastEntity = static_cast<std::int16_t>(index);
    }
}

void Room::DropFreeTail() {
    while (lastEntity >= 0 && !entities[lastEntity]->IsAlive()) --lastEntity;
}

void Room::RecountLights() {
    lastLight = -1;
    for (int index = 0; index < lightCount; ++index) {
        if (lights[index].IsUsed()) lastLight = static_cast<std::int16_t>(index);
    }
}

void Room::RecountQuads() {
    lastQuad = -1;
    for (int index = 0; index < quadCount; ++index) {
        if (quads[index].IsUsed()) lastQuad = static_cast<std::int16_t>(index);
    }
}

void Room::ActivateCameraOfHeroZone() {
    // In slot order, as the cameras' own updates do: the higher slot wins.
    for (int index = 0; index <= lastEntity; ++index) {
        auto* camera = dynamic_cast<CameraEntity*>(entities[index].get());
        if (camera != nullptr && camera->IsAlive() && camera->ZoneHoldsHero()) this->camera.SetActive(camera);
    }
}

Entity* Room::PlaceHero(Entity* marker) {
    if (marker == nullptr) {
        engine->ReportError("QB_ROOM", "No marker defined for hero position!");
        return nullptr;
    }
    // The hero takes the marker's position and rotation; hero becomes an empty ref if no slot was
    // free.
    Entity* placed = SpawnEntity(TYPUS_HERO, marker->position, marker->rotation, 1.0f);
    if (placed != nullptr) placed->Init();
    hero = RefTo(placed);
    return placed;
}

const FieldCell* Room::CellAt(float x, float z) const {
    const float half = FieldCell::gridSize / 2.0f;
    // The negated range test also turns NaN coordinates away. The grid covers -half up to, but not
    // including, half on both axes; if gridSize were 64, x -32 would map to column 0 and 31.5 to
    // column 63.
    if (!(x >= -half && x < half && z >= -half && z < half)) return nullptr;
    // Just below the far edge, adding half rounds up to the grid size.
    const int i = std::min(static_cast<int>(x + half), FieldCell::gridSize - 1);
    const int j = std::min(static_cast<int>(z + half), FieldCell::gridSize - 1);
    // Cells are stored x-major, with gridSize entries per x column.
    return &fields[i * FieldCell::gridSize + j];
}

bool Room::IsWalkableGround(float x, float z) const {
    const FieldCell* cell = CellAt(x, z);
    return cell != nullptr && cell->IsWalkable();
}

Unit* Room::FindHitUnit(Vec3 point, float radius, std::int16_t team, bool livingOnly, bool acceptingOnly,
                        std::int16_t kind, std::int16_t damage, Entity* exclude) const {
    // Each match overwrites found, so the qualifying unit in the highest slot is returned.
    Unit* found = nullptr;
    for (int index = 0; index <= lastEntity; ++index) {
        auto* unit = dynamic_cast<Unit*>(entities[index].get());
        if (unit == nullptr || unit == exclude || !unit->IsAlive() || !unit->IsCategory(CATEGORY_UNIT)) continue;
        // TEAM_ANY turns the team filter off; exclude is skipped and is also passed to AcceptsHit
        // as the one hitting.
        if ((livingOnly && !unit->IsLiving()) || (team != TEAM_ANY && unit->team != team)) continue;
        if (acceptingOnly && !unit->AcceptsHit(exclude, point, kind, damage)) continue;
        if (unit->PointInside(point, radius)) found = unit;
    }
    return found;
}

bool Room::CollideWorld(const Entity* mover, Vec3& position, Vec3 previous, float radius, bool withFields,
                        bool withEntities, bool resolve) {
    float pushed = 0.0f;
    // Without resolving, a single test pass reports contact and pushed is ignored.
    if (!resolve) return CollideOnce(mover, position, previous, radius, withFields, withEntities, false, pushed);
    // One solid's push-out can move the body into another, so the push-outs
    // repeat until the body is clear of all or rests against them.
    constexpr int passes = 16;
    constexpr float settled = 0.001f;
    bool hit = false;
    for (int pass = 0; pass < passes; ++pass) {
        pushed = 0.0f;
        // A pass with no contact ends the loop and returns whether any earlier pass hit; a pass
        // whose pushes total less than settled counts as resting against the solids.
        if (!CollideOnce(mover, position, previous, radius, withFields, withEntities, true, pushed)) return hit;
        hit = true;
        if (pushed < settled) return true;
    }
    // Wedged between solids that push it back and forth: it stays where it was.
    position = previous;
    return true;
}

bool Room::CollideOnce(const Entity* mover, Vec3& position, Vec3 previous, float radius, bool withFields,
                       bool withEntities, bool resolve, float& pushed) {
    bool hit = false;
    // Generic, so the same accounting serves cells and entities. position changes as solids push
    // it, so later solids test the moved body.
    const auto collide = [&](auto& solid) {
        const Vec3 before = position;
        if (!solid.Collide(position, previous, radius, resolve)) return;
        hit = true;
        pushed += MathService::DistanceXZ(before, position);
    };
    // Fields are only tested when the body's centre is over the grid.
    if (withFields && CellAt(position.x, position.z) != nullptr) {
        // The cells under the body's square, one more on every side, kept on
        // the grid whatever the radius.
        const auto cell = [](float at) {
            const float half = FieldCell::gridSize / 2.0f;
            // Clamping before floor keeps the int conversion in range for huge radii or far
            // positions.
            return static_cast<int>(std::floor(std::fmin(std::fmax(at + half, -1.0f), FieldCell::gridSize + 1.0f)));
        };
        constexpr int last = FieldCell::gridSize - 1;
        // With x 0.5, radius 0.4 and a gridSize of 64, cell(0.1) and cell(0.9) are both 32, so
        // columns 31 to 33 are tested.
        const int x0 = std::clamp(cell(position.x - radius) - 1, 0, last);
        const int x1 = std::clamp(cell(position.x + radius) + 1, 0, last);
        const int z0 = std::clamp(cell(position.z - radius) - 1, 0, last);
        const int z1 = std::clamp(cell(position.z + radius) + 1, 0, last);
        for (int x = x0; x <= x1; ++x) {
            for (int z = z0; z <= z1; ++z) collide(Cell(x, z));
        }
    }
    if (withEntities) {
        for (int index = 0; index <= lastEntity; ++index) {
            Entity& entity = *entities[index];
            // Every live entity except the mover is offered; its own Collide decides whether it is
            // solid.
            if (&entity != mover && entity.IsAlive()) collide(entity);
        }
    }
    return hit;
}

float Room::GroundHeight(float x, float z) const {
    const FieldCell* cell = CellAt(x, z);
    if (cell == nullptr) return 0.0f;
    constexpr int last = FieldCell::gridSize - 1;
    const int i = cell->gridX, j = cell->gridZ;
    // u and v are the point's offsets inside its cell, 0 to 1, since cell i starts at x = i -
    // gridSize / 2.
    const float u = x - static_cast<float>(i - FieldCell::gridSize / 2);
    const float v = z - static_cast<float>(j - FieldCell::gridSize / 2);
    switch (cell->fieldTypus) {
        case 0: return 0.0f;
        case 1:
        case 2: return cell->height;
        case 3: return cell->height2;
        case 4:
        case 5: {
            // The last row and column have no far corners to blend with, so they use height2.
            if (i == last || j == last) return cell->height2;
            // This is a bilinear blend of the four corner heights; with heights 0 and 2 along x on
            // both rows, u 0.25 gives 0.5.
            const float h0 = Height(i, j) + (Height(i + 1, j) - Height(i, j)) * u;
            const float h1 = Height(i, j + 1) + (Height(i + 1, j + 1) - Height(i, j + 1)) * u;
            return h0 + (h1 - h0) * v;
        }
        case 6: {
            // Type 6 ramps along z, from the higher of this cell's and the previous cell's height
            // to the higher of this cell's and the next one's; at the grid edges the cell's own
            // height is used.
            const float a = j == 0 ? Height(i, j) : std::max(Height(i, j), Height(i, j - 1));
            const float b = j == last ? Height(i, j) : std::max(Height(i, j), Height(i, j + 1));
            return a + (b - a) * v;
        }
        case 7: {
            // Type 7 is the same ramp along x.
            const float a = i == 0 ? Height(i, j) : std::max(Height(i, j), Height(i - 1, j));
            const float b = i == last ? Height(i, j) : std::max(Height(i, j), Height(i + 1, j));
            return a + (b - a) * u;
        }
        // An unknown typus is reported and gives -1.
        default: engine->ReportError("QB_FIELD", "Undefined field typus!"); return -1.0f;
    }
}

}  // namespace pelra
