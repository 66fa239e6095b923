#include "world/Room.h"

#include "engine/Engine.h"

namespace pelra {

void Room::SetUp() {
    camera.engine = engine;
    camera.room = this;
}

void Room::LoadRoom(const std::string& roomName) {
    engine->LogLine("Room files cannot be loaded yet: '" + roomName + "'");
}

void Room::PlaceHeroAt(const std::string& /*markerName*/) {}

void Room::Frame() {}

void Room::Shutdown() {}

}  // namespace pelra
