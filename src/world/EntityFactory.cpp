/*
 * Maps typus codes and room-file keywords to entity classes and builds new objects from them. One
 * constexpr table, sorted by typus, holds every class with its factory function. FindEntityClass
 * binary-searches it by code and scans it by keyword. CreateEntity uses the code lookup, with
 * TYPUS_FREE handled before the table is consulted. Adding a class means adding one row in code
 * order, and the static_assert enforces that order at compile time.
 */
#include "world/EntityFactory.h"

#include <algorithm>
#include <array>

#include "actors/Enemies.h"
#include "actors/Hero.h"
#include "actors/Unit.h"
#include "effects/ParticleKinds.h"
#include "effects/ParticleSystem.h"
#include "graphics/SpriteEntity.h"
#include "world/AnimationEntity.h"
#include "world/AttackProbes.h"
#include "world/CameraEntity.h"
#include "world/ItemEntity.h"
#include "world/LogicEntities.h"
#include "world/Markers.h"
#include "world/SoundEntity.h"
#include "world/Tiles.h"

namespace pelra {

namespace {

// Each instantiation gives one table row a plain function pointer that default-constructs that
// class.
template <class T>
std::unique_ptr<Entity> Make() {
    return std::make_unique<T>();
}

// TYPUS_FREE has no keyword and is made apart; the unassigned codes are
// absent, so spawning them fails like any unknown code.
constexpr std::array classes{
    EntityClass{TYPUS_TILE, "TILE", &Make<Tile>},
    EntityClass{TYPUS_DOOR, "DOOR", &Make<Door>},
    EntityClass{TYPUS_CAMERA, "CAMERA", &Make<CameraEntity>},
    EntityClass{TYPUS_TRIGGER, "TRIGGER", &Make<TriggerEntity>},
    EntityClass{TYPUS_TOUCH_FIELD, "TOUCHFIELD", &Make<TouchField>},
    EntityClass{TYPUS_SOUND, "SOUND", &Make<SoundEntity>},
    EntityClass{TYPUS_MESSAGE, "MESSAGE", &Make<MessageEntity>},
    EntityClass{TYPUS_CONTROL, "CONTROL", &Make<ControlEntity>},
    EntityClass{TYPUS_MARKER, "MARKER", &Make<Marker>},
    EntityClass{TYPUS_VARIABLE, "VARIABLE", &Make<VariableEntity>},
    EntityClass{TYPUS_ANIMATION, "ANIMATION", &Make<AnimationEntity>},
    EntityClass{TYPUS_ITEM, "ITEM", &Make<ItemEntity>},
    EntityClass{TYPUS_SAVE_POINT, "SAVEPOINT", &Make<SavePoint>},
    EntityClass{TYPUS_TILE_MOVER, "TILEMOVER", &Make<TileMover>},
    EntityClass{TYPUS_PORTAL, "PORTAL", &Make<Portal>},
    EntityClass{TYPUS_UNIT, "UNIT", &Make<Unit>},
    EntityClass{TYPUS_HERO, "HERO", &Make<Hero>},
    EntityClass{TYPUS_ENEMY, "ENEMY", &Make<Enemy>},
    EntityClass{TYPUS_MUTANT, "MUTANT", &Make<Mutant>},
    EntityClass{TYPUS_CLAWSHRIMP, "CLAWSHRIMP", &Make<Clawshrimp>},
    EntityClass{TYPUS_PARTICLES, "PARTICLE", &Make<ParticleSystem>},
    EntityClass{TYPUS_GRASS, "GRASS", &Make<Grass>},
    EntityClass{TYPUS_FIRE, "FIRE", &Make<Fire>},
    EntityClass{TYPUS_FOUNTAIN, "FOUNTAIN", &Make<Fountain>},
    EntityClass{TYPUS_RAIN, "RAIN", &Make<Rain>},
    EntityClass{TYPUS_EXPLOSION, "EXPLOSION", &Make<Explosion>},
    EntityClass{TYPUS_BLOOD, "BLOOD", &Make<Blood>},
    EntityClass{TYPUS_SPRITE, "2DSPRITE", &Make<SpriteEntity>},
    EntityClass{TYPUS_MELEE_ATTACK, "MELEEATTACK", &Make<MeleeAttack>},
    EntityClass{TYPUS_RANGE_ATTACK, "RANGEATTACK", &Make<RangeAttack>},
};

// The binary search in FindEntityClass depends on this order, so a row out of place stops the
// build rather than making lookups miss.
static_assert(std::is_sorted(classes.begin(), classes.end(),
                             [](const EntityClass& a, const EntityClass& b) { return a.typus < b.typus; }),
              "the class table must stay in typus order");

}  // namespace

std::span<const EntityClass> EntityClasses() { return classes; }

const EntityClass* FindEntityClass(std::int16_t typus) {
    // lower_bound returns the first row whose code is not below typus; for example 2008 lands on
    // VARIABLE (2009), which fails the equality test below and yields null.
    const auto found = std::lower_bound(classes.begin(), classes.end(), typus,
                                        [](const EntityClass& c, std::int16_t t) { return c.typus < t; });
    if (found == classes.end() || found->typus != typus) return nullptr;
    return &*found;
}

const EntityClass* FindEntityClass(std::string_view keyword) {
    // Compared by content, exactly and case-sensitively; keywords need not match class names, as
    // 2DSPRITE shows.
    const auto found = std::find_if(classes.begin(), classes.end(),
                                    [keyword](const EntityClass& c) { return keyword == c.keyword; });
    return found == classes.end() ? nullptr : &*found;
}

std::unique_ptr<Entity> CreateEntity(std::int16_t typus) {
    // The free typus has no table row, so it needs this branch; any other unknown code gives null,
    // which callers must check.
    if (typus == TYPUS_FREE) return std::make_unique<Entity>();
    const EntityClass* entityClass = FindEntityClass(typus);
    return entityClass == nullptr ? nullptr : entityClass->create();
}

}  // namespace pelra
