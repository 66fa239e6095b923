#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "world/Entity.h"

namespace pelra {

class Entity;

// One class of entity as room files and the spawner name it.
struct EntityClass {
    std::int16_t typus;
    const char* keyword;
    std::unique_ptr<Entity> (*create)();
};

// Every class, in typus order.
std::span<const EntityClass> EntityClasses();
const EntityClass* FindEntityClass(std::int16_t typus);
const EntityClass* FindEntityClass(std::string_view keyword);
// A new object of the class with that typus (a plain entity for TYPUS_FREE);
// null for an unknown typus.
std::unique_ptr<Entity> CreateEntity(std::int16_t typus);

}  // namespace pelra
