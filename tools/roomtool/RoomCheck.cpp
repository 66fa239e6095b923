/*
 * Checks a room held in memory for things the game would stop on or get wrong, and returns one
 * text line per problem. CheckRoom runs its passes in a fixed order: the read result, capacities,
 * header values, ground cells, lights, entity records, camera zone corners and finally camera
 * cover of walkable ground. Entity checks work on a RecordFields filled from each entity's
 * Describe methods, so most rules go by field name rather than by class. A set of entity names,
 * the hero's included, is built once and shared by the name checks. Every pass only appends to the
 * shared problem list.
 */
#include "RoomCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "RecordFields.h"
#include "world/EntityFactory.h"
#include "world/Room.h"
#include "world/LogicEntities.h"
#include "world/Markers.h"
#include "world/Tiles.h"

namespace pelra::roomtool {

namespace {

constexpr std::int16_t lightEffectCount = 6;
constexpr std::int16_t soundAtNamedEntity = 2;
constexpr std::int16_t cameraIgnoringZone = 2;
constexpr std::int16_t boxShape = 2;
constexpr std::int16_t failingLamp = 3;
constexpr std::int16_t failingLampWithBlink = 5;
constexpr std::int16_t notEqual = 1;
// Name of the marker a new game starts at; CheckMarkerNames words a second marker of this name
// differently from other duplicates.
constexpr const char* startMarker = "MARKER START";

// Fields whose number names one of a few meanings: another value is one the
// game does not know (some stop it with an error, the others do nothing).
struct DefinedValues {
    const char* field;
    int low;
    int high;
    const char* meanings;
};

constexpr const char* conditions = "condition (0 equal, 1 not equal, 2 at least, 3 at most)";
// Each range is inclusive, and CheckDefinedValues only tests the fields a record actually
// describes, so one table serves headers and entities of every class alike.
constexpr DefinedValues definedValues[] = {
    {"fogMode", 0, 3, "fog mode (0 none, 1 linear, 2 exponential, 3 squared exponential)"},
    // The game takes other values as calm, or as a camera that slides: most
    // likely a slip.
    {"weather", 0, 1, "weather (0 calm, 1 storm)"},
    {"cameraMode", 0, 2, "camera mode (0 fixed, 1 sliding toward the hero, 2 sliding and ignoring its zone)"},
    {"blendMode", 0, 4, "blend mode (0 opaque, 1 add, 2 alpha, 3 darken, 4 saturate)"},
    {"animationMode", 0, 2, "play mode (0 stopped, 1 forward, 2 backward)"},
    {"shape", 0, 2, "collision shape (0 none, 1 vertical cylinder, 2 box)"},
    {"lockOp", 0, 3, conditions},
    {"conditionOp", 0, 3, conditions},
    {"conditionType", 0, 3, conditions},
    {"op", 0, 2, "variable change (0 set, 1 add, 2 subtract)"},
    {"source", 0, 3, "sound source (0 everywhere, 1 here, 2 at sourceName, 3 at the sender)"},
    {"repeatMode", 0, 2, "repeat mode (0 when triggered, 1 ambience, 2 random)"},
};

// A field absent from fields.numbers is skipped, and a present one outside [low, high] gives one
// line, e.g. fogMode 5 gives "fogMode 5 is no fog mode (0 none, ...)".
void CheckDefinedValues(const std::string& where, const RecordFields& fields, std::vector<std::string>& problems) {
    for (const DefinedValues& defined : definedValues) {
        const auto found = fields.numbers.find(defined.field);
        if (found == fields.numbers.end() || (found->second >= defined.low && found->second <= defined.high)) continue;
        problems.push_back(where + ": " + defined.field + " " + std::to_string(found->second) + " is no " +
                           defined.meanings);
    }
}

// std::to_chars without a format writes the shortest text that reads back as the same float, e.g.
// 0.5f as "0.5"; the returned ptr marks where that text ends.
std::string Number(float value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// Only a count strictly above the capacity is reported; a room filled exactly to capacity passes.
void CheckCapacity(std::size_t count, int capacity, const char* what, std::vector<std::string>& problems) {
    if (count > static_cast<std::size_t>(capacity)) {
        problems.push_back("the room holds " + std::to_string(count) + " " + what + ", more than the " +
                           std::to_string(capacity) + " a room can hold");
    }
}

void CheckLights(RoomData& room, std::vector<std::string>& problems) {
    for (std::size_t k = 0; k < room.lights.size(); ++k) {
        const Light& light = room.lights[k];
        const std::string where = "light " + std::to_string(k) + " '" + light.name + "'";
        if (light.effect < 0 || light.effect >= lightEffectCount) {
            problems.push_back(where + ": undefined light effect (" + std::to_string(light.effect) + ")");
        }
        // Only these two effects are checked for effectSpeed, and only an exact 0.0 is reported.
        if ((light.effect == failingLamp || light.effect == failingLampWithBlink) && light.effectSpeed == 0.0f) {
            problems.push_back(where + ": a failing lamp needs an effectSpeed other than 0");
        }
    }
}

// Rules that depend on field names: game variables and memory slots.
void CheckNumberRanges(const std::string& where, const RecordFields& fields, std::vector<std::string>& problems) {
    for (const auto& [name, value] : fields.numbers) {
        // The suffix "ariable" matches both "variable" and names such as "lockVariable", whatever
        // the case of the first letter.
        const bool variable = EndsWith(name, "ariable");
        if (variable && (value < 0 || value > 199)) {
            problems.push_back(where + ": " + name + " (" + std::to_string(value) + ") is not a game variable 0 to 199");
        }
        if (name == "memorySlot" && (value < 0 || value > 99)) {
            problems.push_back(where + ": memorySlot (" + std::to_string(value) + ") is not a slot 0 to 99");
        }
    }
}

// Text fields that hold the name of an entity of the same room.
bool NamesAnEntity(const std::string& field) {
    static const std::set<std::string> named{"watchName", "tileName", "firstWaypoint", "nextMarker", "targetName"};
    // Indexed fields such as "targets[0]" match by prefix, the rest by suffix or by the fixed list
    // above.
    return field.starts_with("targets[") || EndsWith(field, "Target") || EndsWith(field, "Trigger") ||
           named.contains(field);
}

// The names the room's entities answer to, the hero's among them: the game
// places the hero in every room.
std::set<std::string> EntityNames(const RoomData& room) {
    // A freshly created hero supplies the name, so it matches whatever name the factory gives the
    // hero; dead entities are left out and duplicate names collapse into one entry.
    std::set<std::string> names{CreateEntity(TYPUS_HERO)->name};
    for (const auto& entity : room.entities) {
        if (entity->IsAlive()) names.insert(entity->name);
    }
    return names;
}

void CheckNames(const RecordFields& fields, const std::set<std::string>& names, const std::string& where,
                std::vector<std::string>& problems) {
    for (const auto& [field, value] : fields.texts) {
        // Names for which NameIsSet is false are not looked up, so an unset name is never reported
        // by this check.
        if (NamesAnEntity(field) && NameIsSet(value) && !names.contains(value)) {
            problems.push_back(where + ": " + field + " '" + value + "' names no entity of the room");
        }
    }
}

// Only a sound played at a named entity looks its name up, and an unset
// name finds nothing either.
void CheckSoundSource(const RecordFields& fields, const std::set<std::string>& names, const std::string& where,
                      std::vector<std::string>& problems) {
    // numbers.at throws std::out_of_range when the record describes no source, so this relies on
    // every sound record describing it.
    if (fields.numbers.at("source") != soundAtNamedEntity) return;
    const std::string sourceName = fields.Text("sourceName");
    if (!NameIsSet(sourceName)) {
        problems.push_back(where + ": sourceName is not set, but source 2 plays at the entity it names");
    } else if (!names.contains(sourceName)) {
        problems.push_back(where + ": sourceName '" + sourceName + "' names no entity of the room");
    }
}

// Rules for particular classes.
void CheckEntityRules(Entity& entity, const RecordFields& fields, const std::set<std::string>& names,
                      const std::string& where, std::vector<std::string>& problems) {
    if (entity.typus == TYPUS_TILE || entity.typus == TYPUS_DOOR) {
        // The static_cast relies on entities of both codes being Tile objects underneath; shape
        // and shapeSize come from that Tile part.
        const Tile& tile = static_cast<const Tile&>(entity);
        if (tile.shape == boxShape && tile.shapeSize.z == 0.0f) {
            problems.push_back(where + ": a box shape needs a half-depth (shapeSize z) other than 0");
        }
    }
    // Any repeatMode other than 0 counts as repeating; at throws if a sound record lacks
    // repeatMode or source.
    if (entity.typus == TYPUS_SOUND && fields.numbers.at("repeatMode") != 0 && fields.numbers.at("source") == 3) {
        problems.push_back(where + ": a repeating sound has no sender to play at (source 3)");
    }
    if (entity.typus == TYPUS_SOUND) CheckSoundSource(fields, names, where, problems);
}

// The hero is placed at the first marker of a name; a later one is never
// used.
void CheckMarkerNames(const RoomData& room, std::vector<std::string>& problems) {
    std::map<std::string, std::size_t> first;
    for (std::size_t k = 0; k < room.entities.size(); ++k) {
        const Entity& entity = *room.entities[k];
        // Only Marker objects and their subclasses take part, so other entities may share a
        // marker's name without a report.
        if (dynamic_cast<const Marker*>(&entity) == nullptr) continue;
        // try_emplace keeps the index of the first marker of each name: with markers "A" at
        // entities 2, 5 and 9, both 5 and 9 are reported as following entity 2.
        const auto [at, added] = first.try_emplace(entity.name, k);
        if (added) continue;
        const std::string earlier = "entity " + std::to_string(at->second);
        problems.push_back(EntityPlace(entity, k) +
                           (entity.name == startMarker ? ": a second " + entity.name + "; a new game starts at " + earlier
                                                       : ": another marker of this name comes first (" + earlier +
                                                             "); the hero is placed there"));
    }
}

// A box given by half sizes that are negative holds nothing.
void CheckBox(const std::string& where, const char* field, Vec3 size, std::vector<std::string>& problems) {
    // Half-width and half-depth are x and z; y only appears in the message.
    if (size.x < 0.0f || size.z < 0.0f) {
        problems.push_back(where + ": " + field + " [" + Number(size.x) + ", " + Number(size.y) + ", " + Number(size.z) +
                           "] has a negative half-width or half-depth (corners swapped?): the box holds nothing");
    }
}

void CheckBoxes(const Entity& entity, const std::string& where, std::vector<std::string>& problems) {
    if (const auto* door = dynamic_cast<const Door*>(&entity)) CheckBox(where, "useSize", door->useSize, problems);
    if (const auto* field = dynamic_cast<const TouchField*>(&entity)) CheckBox(where, "size", field->size, problems);
    if (const auto* portal = dynamic_cast<const Portal*>(&entity)) CheckBox(where, "size", portal->size, problems);
}

// The key sets the lock's variable to lockValue: under a "not equal" lock
// that is the one value that keeps the door shut.
void CheckDoorKey(const Entity& entity, const std::string& where, std::vector<std::string>& problems) {
    const auto* door = dynamic_cast<const Door*>(&entity);
    // A 0 in keyItem or lockVariable skips the door, so a report needs a key item, a lock variable
    // and the not-equal lock all at once.
    if (door == nullptr || door->keyItem == 0 || door->lockVariable == 0 || door->lockOp != notEqual) return;
    problems.push_back(where + ": keyItem " + std::to_string(door->keyItem) + " sets variable " +
                       std::to_string(door->lockVariable) + " to lockValue " + std::to_string(door->lockValue) +
                       ", which a \"not equal\" lock (lockOp 1) keeps shut: the key can never open the door");
}

void CheckEntities(RoomData& room, std::vector<std::string>& problems) {
    // Built once before the loop, so each entity's names are checked against the whole room,
    // entities listed after it included.
    const std::set<std::string> names = EntityNames(room);
    for (std::size_t k = 0; k < room.entities.size(); ++k) {
        Entity& entity = *room.entities[k];
        RecordFields fields;
        // Header and record fields land in one RecordFields, so the name-based rules see both
        // parts of the entity together.
        entity.DescribeHeader(fields);
        entity.DescribeRecord(fields);
        const std::string where = EntityPlace(entity, k);
        CheckNumberRanges(where, fields, problems);
        CheckDefinedValues(where, fields, problems);
        CheckNames(fields, names, where, problems);
        CheckEntityRules(entity, fields, names, where, problems);
        CheckBoxes(entity, where, problems);
        CheckDoorKey(entity, where, problems);
    }
    // Duplicate markers need the whole entity list, so they are checked after the per-entity loop.
    CheckMarkerNames(room, problems);
}

// A ground kind or material the game does not know stops it with an error
// the first time a unit stands or steps there. One problem for each such
// value, with where it is first found.
void CheckGround(RoomData& room, std::vector<std::string>& problems) {
    constexpr int grid = FieldCell::gridSize;
    constexpr std::int16_t lastKind = 7;
    // The bool tells a material (true) from a ground kind (false); the pair counts cells and keeps
    // the first place in row-by-row order, so each wrong value yields one line.
    std::map<std::pair<bool, int>, std::pair<int, std::string>> undefined;  // (material?, value) -> (cells, first place)
    for (int z = 0; z < grid; ++z) {
        for (int x = 0; x < grid; ++x) {
            const FieldCell& cell = room.Cell(x, z);
            const std::string place = "row " + std::to_string(z) + ", column " + std::to_string(x);
            if (cell.fieldTypus < 0 || cell.fieldTypus > lastKind) {
                auto& [count, first] = undefined[{false, cell.fieldTypus}];
                // count++ == 0 holds only for the first cell with this value, which fixes the
                // reported place.
                if (count++ == 0) first = place;
            }
            // A null name from MaterialName is taken as an unknown material.
            if (FieldCell::MaterialName(cell.material) == nullptr) {
                auto& [count, first] = undefined[{true, cell.material}];
                if (count++ == 0) first = place;
            }
        }
    }
    // The map's order lists ground kinds before materials, each group by ascending value.
    for (const auto& [key, found] : undefined) {
        problems.push_back("ground: " + std::string(key.first ? "material " : "typus ") + std::to_string(key.second) +
                           " is no " + (key.first ? "footstep material" : "ground kind (0 to 7)") + ", in " +
                           std::to_string(found.first) + " cell(s) from " + found.second + " on");
    }
}

void CheckHeader(RoomData& room, std::vector<std::string>& problems) {
    RecordFields fields;
    room.header.Describe(fields);
    CheckDefinedValues("header", fields, problems);
}

// A camera's zone as the camera forms it from its corners.
struct CameraZone {
    float centreX, centreZ, halfX, halfZ;
};

// A zone whose first corner lies east or south of its second holds no
// point: the camera never takes over.
void CheckZoneCorners(const RoomData& room, std::vector<std::string>& problems) {
    for (std::size_t k = 0; k < room.entities.size(); ++k) {
        const Entity& entity = *room.entities[k];
        if (entity.typus != TYPUS_CAMERA) continue;
        RecordFields camera;
        // DescribeRecord is a non-const member, hence the const_cast.
        const_cast<Entity&>(entity).DescribeRecord(camera);
        // A camera in mode 2 ignores its zone, so its corners do not matter.
        if (camera.numbers.at("cameraMode") == cameraIgnoringZone) continue;
        for (const char* axis : {"X", "Z"}) {
            const float first = camera.floats.at(std::string("zone") + axis + "0");
            const float second = camera.floats.at(std::string("zone") + axis + "1");
            // Equal corners pass: the zone is then a line whose points still count, as the
            // inclusive test in IsUncovered shows.
            if (first <= second) continue;
            problems.push_back(EntityPlace(entity, k) + ": zone corners swapped: zone" + axis + "0 " + Number(first) +
                               " is greater than zone" + axis + "1 " + Number(second) +
                               ", so the zone holds nothing and the camera never takes over");
        }
    }
}

// A camera that ignores its zone takes over nowhere.
std::vector<CameraZone> CameraZones(const RoomData& room) {
    std::vector<CameraZone> zones;
    for (const auto& entity : room.entities) {
        if (entity->typus != TYPUS_CAMERA) continue;
        RecordFields camera;
        entity->DescribeRecord(camera);
        if (camera.numbers.at("cameraMode") == cameraIgnoringZone) continue;
        const float x0 = camera.floats.at("zoneX0"), x1 = camera.floats.at("zoneX1");
        const float z0 = camera.floats.at("zoneZ0"), z1 = camera.floats.at("zoneZ1");
        // Centre and half size from the corners: zoneX0 -4 and zoneX1 6 give centreX 1 and halfX
        // 5. Swapped corners give a negative half size that no point can satisfy.
        zones.push_back({(x0 + x1) / 2.0f, (z0 + z1) / 2.0f, (x1 - x0) / 2.0f, (z1 - z0) / 2.0f});
    }
    return zones;
}

// Maps a grid index to the world coordinate of its cell's centre, with the grid centred on 0: for
// a grid of 60, index 0 gives -29.5 and index 59 gives 29.5.
float CellCentre(int index) { return static_cast<float>(index) - FieldCell::gridSize / 2.0f + 0.5f; }

// Only ground kinds 1, 4, 6 and 7 count as walkable for the camera check.
bool IsWalkable(std::int16_t typus) { return typus == 1 || typus == 4 || typus == 6 || typus == 7; }

// True for a walkable cell whose centre lies in no zone; zone edges count as inside, since both
// tests use <=.
bool IsUncovered(RoomData& room, const std::vector<CameraZone>& zones, int x, int z) {
    if (!IsWalkable(room.Cell(x, z).fieldTypus)) return false;
    const float centreX = CellCentre(x);
    const float centreZ = CellCentre(z);
    return std::none_of(zones.begin(), zones.end(), [&](const CameraZone& zone) {
        return std::fabs(centreX - zone.centreX) <= zone.halfX && std::fabs(centreZ - zone.centreZ) <= zone.halfZ;
    });
}

// One line per run: a single cell names its column, a longer run its first and last, each with
// world coordinates from CellCentre.
std::string UncoveredRun(int z, int first, int last) {
    const std::string at = "z " + Number(CellCentre(z));
    if (first == last) {
        return "ground row " + std::to_string(z) + ", column " + std::to_string(first) + " (x " +
               Number(CellCentre(first)) + ", " + at + "): a walkable cell in no CAMERA zone";
    }
    return "ground row " + std::to_string(z) + ", columns " + std::to_string(first) + " to " + std::to_string(last) +
           " (x " + Number(CellCentre(first)) + " to " + Number(CellCentre(last)) + ", " + at +
           "): walkable cells in no CAMERA zone";
}

// Walking there leaves the view with the last camera, however far away.
// One problem per run of cells in a row keeps an uncovered corner readable.
void CheckCameraCover(RoomData& room, std::vector<std::string>& problems) {
    const std::vector<CameraZone> zones = CameraZones(room);
    constexpr int grid = FieldCell::gridSize;
    for (int z = 0; z < grid; ++z) {
        for (int x = 0; x < grid; ++x) {
            if (!IsUncovered(room, zones, x, z)) continue;
            // The while below extends the run as long as the next cell is also uncovered, and the
            // outer ++x then resumes after it: uncovered columns 3, 4 and 5 before a covered 6
            // give one line for columns 3 to 5.
            const int first = x;
            while (x + 1 < grid && IsUncovered(room, zones, x + 1, z)) ++x;
            problems.push_back(UncoveredRun(z, first, x));
        }
    }
}

}  // namespace

std::string EntityPlace(const Entity& entity, std::size_t index) {
    const EntityClass* entityClass = FindEntityClass(entity.typus);
    // Codes with no entity class are shown as "free".
    const std::string keyword = entityClass != nullptr ? entityClass->keyword : "free";
    return "entity " + std::to_string(index) + " " + keyword + " '" + entity.name + "'";
}

// Compares against the engine's Room limits, not the tool's read capacity, so a room read in full
// can still exceed them.
std::vector<std::string> CheckCapacities(const RoomData& room) {
    std::vector<std::string> problems;
    CheckCapacity(room.lights.size(), Room::lightCount, "lights", problems);
    CheckCapacity(room.entities.size(), Room::entityCount, "entities", problems);
    CheckCapacity(room.quads.size(), Room::quadCount, "quads", problems);
    return problems;
}

std::vector<std::string> CheckRoom(RoomData& room, const RoomFileResult& read) {
    std::vector<std::string> problems;
    // An unknown typus gets its own wording below instead of the generic description.
    if (!read.Ok() && read.problem != RoomFileProblem::UnknownTypus) {
        problems.push_back(read.Describe("room"));
    }
    if (read.problem == RoomFileProblem::UnknownTypus) {
        // Reading stops at the unknown entity, so the count of entities read so far is its index;
        // read.count supplies the code shown.
        problems.push_back("entity " + std::to_string(room.entities.size()) + " has an unknown typus (" +
                           std::to_string(read.count) + "); nothing after it can be read");
    }
    for (std::string& problem : CheckCapacities(room)) problems.push_back(std::move(problem));
    CheckHeader(room, problems);
    CheckGround(room, problems);
    CheckLights(room, problems);
    CheckEntities(room, problems);
    CheckZoneCorners(room, problems);
    CheckCameraCover(room, problems);
    return problems;
}

}  // namespace pelra::roomtool
