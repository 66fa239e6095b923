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

template <class T>
std::unique_ptr<Entity> Make() {
    return std::make_unique<T>();
}

// 0 (a free slot's plain entity) has no keyword and is made apart; the
// unassigned 2008, 2010 and 2011 are deliberately absent, so spawning them
// fails like any unknown code.
constexpr std::array classes{
    EntityClass{1000, "TILE", &Make<Tile>},
    EntityClass{1001, "DOOR", &Make<Door>},
    EntityClass{2001, "CAMERA", &Make<CameraEntity>},
    EntityClass{2002, "TRIGGER", &Make<TriggerEntity>},
    EntityClass{2003, "TOUCHFIELD", &Make<TouchField>},
    EntityClass{2004, "SOUND", &Make<SoundEntity>},
    EntityClass{2005, "MESSAGE", &Make<MessageEntity>},
    EntityClass{2006, "CONTROL", &Make<ControlEntity>},
    EntityClass{2007, "MARKER", &Make<Marker>},
    EntityClass{2009, "VARIABLE", &Make<VariableEntity>},
    EntityClass{2012, "ANIMATION", &Make<AnimationEntity>},
    EntityClass{2013, "ITEM", &Make<ItemEntity>},
    EntityClass{2014, "SAVEPOINT", &Make<SavePoint>},
    EntityClass{2015, "TILEMOVER", &Make<TileMover>},
    EntityClass{2101, "PORTAL", &Make<Portal>},
    EntityClass{3000, "UNIT", &Make<Unit>},
    EntityClass{3001, "HERO", &Make<Hero>},
    EntityClass{3100, "ENEMY", &Make<Enemy>},
    EntityClass{3101, "MUTANT", &Make<Mutant>},
    EntityClass{3102, "CLAWSHRIMP", &Make<Clawshrimp>},
    EntityClass{4000, "PARTICLE", &Make<ParticleSystem>},
    EntityClass{4001, "GRASS", &Make<Grass>},
    EntityClass{4002, "FIRE", &Make<Fire>},
    EntityClass{4003, "FOUNTAIN", &Make<Fountain>},
    EntityClass{4004, "RAIN", &Make<Rain>},
    EntityClass{4005, "EXPLOSION", &Make<Explosion>},
    EntityClass{4101, "BLOOD", &Make<Blood>},
    EntityClass{4102, "2DSPRITE", &Make<SpriteEntity>},
    EntityClass{5001, "MELEEATTACK", &Make<MeleeAttack>},
    EntityClass{5002, "RANGEATTACK", &Make<RangeAttack>},
};

static_assert(std::is_sorted(classes.begin(), classes.end(),
                             [](const EntityClass& a, const EntityClass& b) { return a.typus < b.typus; }),
              "the class table must stay in typus order");

}  // namespace

std::span<const EntityClass> EntityClasses() { return classes; }

const EntityClass* FindEntityClass(std::int16_t typus) {
    const auto found = std::lower_bound(classes.begin(), classes.end(), typus,
                                        [](const EntityClass& c, std::int16_t t) { return c.typus < t; });
    if (found == classes.end() || found->typus != typus) return nullptr;
    return &*found;
}

const EntityClass* FindEntityClass(std::string_view keyword) {
    const auto found = std::find_if(classes.begin(), classes.end(),
                                    [keyword](const EntityClass& c) { return keyword == c.keyword; });
    return found == classes.end() ? nullptr : &*found;
}

std::unique_ptr<Entity> CreateEntity(std::int16_t typus) {
    if (typus == freeTypus) return std::make_unique<Entity>();
    const EntityClass* entityClass = FindEntityClass(typus);
    return entityClass == nullptr ? nullptr : entityClass->create();
}

}  // namespace pelra
