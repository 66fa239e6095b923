#include "engine/Trace.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "actors/Unit.h"
#include "actors/Weapons.h"
#include "effects/SoundSystem.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Game.h"
#include "interface/Player.h"
#include "world/CameraEntity.h"
#include "world/Room.h"

namespace pelra {

namespace {

using Json = nlohmann::ordered_json;

// The shortest decimal that reads back as the same float, so 0.1f is traced
// as 0.1 and not as the double nearest to it.
double Shortest(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = value;
    std::from_chars(text, written.ptr, shortest);
    return shortest;
}

Json Vector(Vec3 v) { return Json::array({Shortest(v.x), Shortest(v.y), Shortest(v.z)}); }

Json TracedHero(const Room& room) {
    const Entity* hero = room.HeroEntity();
    if (hero == nullptr) return nullptr;
    Json traced{{"position", Vector(hero->position)}, {"rotation", Vector(hero->rotation)}};
    const auto* unit = dynamic_cast<const Unit*>(hero);
    traced["unitState"] = unit != nullptr ? Json(unit->unitState) : Json(nullptr);
    traced["health"] = hero->hitPoints;
    return traced;
}

Json Camera(const Room& room) {
    const CameraEntity* camera = room.camera.ActiveCamera();
    return camera != nullptr ? Json(camera->name) : Json(nullptr);
}

// Only the variables in use, keyed by their number.
Json Variables(const Game& game) {
    Json variables = Json::object();
    for (int index = 0; index < Game::variableCount; ++index) {
        if (game.variables[index] != 0) variables[std::to_string(index)] = game.variables[index];
    }
    return variables;
}

// Every other unit of the room, alive or dead, in slot order.
Json Units(const Room& room) {
    Json units = Json::array();
    for (int index = 0; index <= room.lastEntity; ++index) {
        const auto* unit = dynamic_cast<const Unit*>(&room.Slot(index));
        if (unit == nullptr || !unit->IsAlive() || unit == room.HeroEntity()) continue;
        units.push_back({{"name", unit->name}, {"position", Vector(unit->position)}, {"unitState", unit->unitState},
                         {"health", unit->hitPoints}});
    }
    return units;
}

// The weapon in hand, null without one.
Json HeldWeapon(const Player& player) {
    const Weapon* weapon = player.CurrentWeapon();
    if (weapon == nullptr) return nullptr;
    return {{"slot", player.weaponIndex}, {"rounds", weapon->rounds}, {"reserve", weapon->reserveRounds}};
}

}  // namespace

Trace::Trace() = default;

Trace::~Trace() = default;

bool Trace::Open(const std::string& path) {
    file = std::make_unique<FileHandle>(path, "w");
    if (!*file) file.reset();
    return IsOpen();
}

void Trace::Write(const Engine& engine, int frame) {
    if (!IsOpen()) return;
    const std::string line = Line(engine, frame, engine.soundSystem->TakeStarted()) + "\n";
    std::fwrite(line.data(), 1, line.size(), file->get());
    std::fflush(file->get());
}

std::string Trace::Line(const Engine& engine, int frame, const std::vector<std::string>& sounds) {
    const Game& game = *engine.game;
    const Room& room = *engine.room;
    const Json line{{"frame", frame},           {"state", game.gameState}, {"room", game.currentRoomFile},
                    {"hero", TracedHero(room)},       {"camera", Camera(room)},  {"variables", Variables(game)},
                    {"weapon", HeldWeapon(*game.player)}, {"units", Units(room)}, {"sounds", sounds}};
    // Names come from room files in any encoding; a bad byte must not end the run.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace pelra
