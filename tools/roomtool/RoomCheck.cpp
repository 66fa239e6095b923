#include "RoomCheck.h"

#include <map>

#include "engine/Record.h"
#include "world/Room.h"
#include "world/Tiles.h"

namespace pelra::roomtool {

namespace {

constexpr std::int16_t lightEffectCount = 6;
constexpr std::int16_t tileTypus = 1000;
constexpr std::int16_t doorTypus = 1001;
constexpr std::int16_t soundTypus = 2004;
constexpr std::int16_t boxShape = 2;
constexpr std::int16_t failingLamp = 3;
constexpr std::int16_t failingLampWithBlink = 5;

// The whole-number fields of a record by name, for rules that look at
// fields whichever class holds them.
class NumberFields : public RecordVisitor {
public:
    void Byte(const char* name, std::uint8_t& value) override { numbers[name] = value; }
    void Flag(const char* name, bool& value) override { numbers[name] = value; }
    void Int16(const char* name, std::int16_t& value) override { numbers[name] = value; }
    void Float(const char* name, float& value) override { floats[name] = value; }
    void Vector(const char*, Vec3&) override {}
    void ShortText(const char*, std::string&) override {}
    void LongText(const char*, std::string&) override {}
    void Bytes(const char*, std::vector<std::uint8_t>&, std::size_t) override {}

    std::map<std::string, int> numbers;
    std::map<std::string, float> floats;
};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Named(const Entity& entity, std::size_t index) {
    return "entity " + std::to_string(index) + " '" + entity.name + "'";
}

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
        if ((light.effect == failingLamp || light.effect == failingLampWithBlink) && light.effectSpeed == 0.0f) {
            problems.push_back(where + ": a failing lamp needs an effectSpeed other than 0");
        }
    }
}

// Rules that depend on field names: game variables and memory slots.
void CheckNumberRanges(const std::string& where, const NumberFields& fields, std::vector<std::string>& problems) {
    for (const auto& [name, value] : fields.numbers) {
        const bool variable = EndsWith(name, "ariable");
        if (variable && (value < 0 || value > 199)) {
            problems.push_back(where + ": " + name + " (" + std::to_string(value) + ") is not a game variable 0 to 199");
        }
        if (name == "memorySlot" && (value < 0 || value > 99)) {
            problems.push_back(where + ": memorySlot (" + std::to_string(value) + ") is not a slot 0 to 99");
        }
    }
}

// Rules for particular classes.
void CheckEntityRules(Entity& entity, const NumberFields& fields, const std::string& where,
                      std::vector<std::string>& problems) {
    if (entity.typus == tileTypus || entity.typus == doorTypus) {
        const Tile& tile = static_cast<const Tile&>(entity);
        if (tile.shape == boxShape && tile.shapeSize.z == 0.0f) {
            problems.push_back(where + ": a box shape needs a half-depth (shapeSize z) other than 0");
        }
    }
    if (entity.typus == soundTypus && fields.numbers.at("repeatMode") != 0 && fields.numbers.at("source") == 3) {
        problems.push_back(where + ": a repeating sound has no sender to play at (source 3)");
    }
}

void CheckEntities(RoomData& room, std::vector<std::string>& problems) {
    for (std::size_t k = 0; k < room.entities.size(); ++k) {
        Entity& entity = *room.entities[k];
        NumberFields fields;
        entity.DescribeRecord(fields);
        const std::string where = Named(entity, k);
        CheckNumberRanges(where, fields, problems);
        CheckEntityRules(entity, fields, where, problems);
    }
}

}  // namespace

std::vector<std::string> CheckRoom(RoomData& room, const RoomFileResult& read) {
    std::vector<std::string> problems;
    if (!read.Ok() && read.problem != RoomFileProblem::UnknownTypus) {
        problems.push_back(read.Describe("room"));
    }
    if (read.problem == RoomFileProblem::UnknownTypus) {
        problems.push_back("entity " + std::to_string(room.entities.size()) + " has an unknown typus (" +
                           std::to_string(read.count) + "); nothing after it can be read");
    }
    CheckCapacity(room.lights.size(), Room::lightCount, "lights", problems);
    CheckCapacity(room.entities.size(), Room::entityCount, "entities", problems);
    CheckCapacity(room.quads.size(), Room::quadCount, "quads", problems);
    CheckLights(room, problems);
    CheckEntities(room, problems);
    return problems;
}

}  // namespace pelra::roomtool
