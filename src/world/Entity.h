#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/Vec3.h"
#include "graphics/GlName.h"
#include "graphics/GlHandle.h"

namespace pelra {

class Engine;
class Room;
class RecordVisitor;

enum TriggerAction : std::int16_t {
    ACTION_ACTIVATE = 0,
    ACTION_STOP = 1,
    ACTION_REMOVE = 2,
    ACTION_SHOW = 3,
    ACTION_HIDE = 4,
    ACTION_ENABLE = 5,
    ACTION_DISABLE = 6,
};

// The class codes room files and the spawner name entity classes by. The
// unassigned 2008, 2010 and 2011 are deliberately absent.
enum EntityTypus : std::int16_t {
    TYPUS_FREE = 0,  // a free slot's plain entity, not alive
    TYPUS_TILE = 1000,
    TYPUS_DOOR = 1001,
    TYPUS_CAMERA = 2001,
    TYPUS_TRIGGER = 2002,
    TYPUS_TOUCH_FIELD = 2003,
    TYPUS_SOUND = 2004,
    TYPUS_MESSAGE = 2005,
    TYPUS_CONTROL = 2006,
    TYPUS_MARKER = 2007,
    TYPUS_VARIABLE = 2009,
    TYPUS_ANIMATION = 2012,
    TYPUS_ITEM = 2013,
    TYPUS_SAVE_POINT = 2014,
    TYPUS_TILE_MOVER = 2015,
    TYPUS_PORTAL = 2101,
    TYPUS_UNIT = 3000,
    TYPUS_HERO = 3001,
    TYPUS_ENEMY = 3100,
    TYPUS_MUTANT = 3101,
    TYPUS_CLAWSHRIMP = 3102,
    TYPUS_PARTICLES = 4000,
    TYPUS_GRASS = 4001,
    TYPUS_FIRE = 4002,
    TYPUS_FOUNTAIN = 4003,
    TYPUS_RAIN = 4004,
    TYPUS_EXPLOSION = 4005,
    TYPUS_BLOOD = 4101,
    TYPUS_SPRITE = 4102,
    TYPUS_MELEE_ATTACK = 5001,
    TYPUS_RANGE_ATTACK = 5002,
};

enum EntityCategory : std::int16_t {
    CATEGORY_ORDINARY = 0,
    CATEGORY_UNIT = 1,
    CATEGORY_PARTICLES = 2,
};

// Which way an animation runs; stopped once a run without loop ends.
enum AnimationMode : std::int16_t {
    ANIMATION_STOPPED = 0,
    ANIMATION_FORWARD = 1,
    ANIMATION_BACKWARD = 2,
};

// The animation an entity's model is running; the model manager starts,
// steps and tests it.
struct AnimState {
    std::string name;
    std::int16_t modelIndex = -1;
    std::int16_t animIndex = -1;  // -1: none
    std::int16_t mode = ANIMATION_STOPPED;
    float speed = 0.0f;  // frames per unit of time step
    bool loop = false;
    float time = 0.0f;  // in frames, counted from 1
};

// Everything that lives in a room slot: tiles, doors, logic, units,
// particle systems. A free slot holds a plain Entity with TYPUS_FREE.
class Entity {
public:
    Entity();
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // The seven operations every class may override, in this order.
    virtual void Trigger(std::int16_t action, Entity* sender);
    virtual bool Collide(Vec3& position, Vec3 previous, float radius, bool resolve);
    virtual void PreDraw();
    virtual void Update();
    // Reads the class's own room-file record (by default: DescribeRecord).
    virtual void Load(std::FILE* file);
    virtual void Init();
    virtual void Release();

    // The class's own room-file record, field by field. The room loader and
    // the room tool both go through it, so the layout exists only here.
    virtual void DescribeRecord(RecordVisitor& record);
    // The header every entity record starts with.
    void DescribeHeader(RecordVisitor& record);
    void LoadHeader(std::FILE* file);

    bool IsAlive() const { return typus > 0; }
    bool IsTypus(std::int16_t t) const { return typus == t; }
    bool IsCategory(std::int16_t c) const { return category == c; }
    bool IsVisible() const { return visible; }
    bool IsActive() const { return active; }
    void Remove();
    void StorePosition() { lastPosition = position; }
    // Puts the entity on the ground under it, raised by offset.
    void SnapToGround(float offset);
    // Plays a sound where the entity stands.
    void PlaySound(const std::string& sound);

    // The model manager's slot for modelName, -1 when it names none.
    void ResolveModel();
    // Records the unanimated model into a display list for the scene.
    void CompileModel();
    // Starts animation name of the model: forward from the first frame, or
    // with ANIMATION_BACKWARD backward from the last.
    void PlayAnimation(const std::string& animation, std::int16_t mode, bool loop, float speed);
    void AdvanceAnimation();
    bool IsAnimation(const std::string& animation) const { return animState.name == animation; }

    Engine* engine = nullptr;
    Room* room = nullptr;
    std::int16_t slot = -1;  // index in the room's table; set with the back pointers
    std::string name = "ENTITY";
    std::int16_t typus = TYPUS_FREE;
    std::int16_t category = CATEGORY_ORDINARY;
    Vec3 position;
    Vec3 rotation;
    std::string modelName;
    std::int16_t hitPoints = -1;
    float scale = 1.0f;
    bool visible = false;
    bool lit = true;
    Vec3 color{1.0f, 1.0f, 1.0f};
    std::int16_t blendMode = 0;
    float alpha = 1.0f;
    std::int16_t shadowType = 0;
    float shadowSize = 0.0f;
    std::string animationName;
    std::int16_t animationMode = ANIMATION_STOPPED;
    float animationSpeed = 0.0f;
    std::uint8_t animationLoop = 0;
    bool active = true;
    std::int16_t modelIndex = -1;
    GlHandle<DisplayListFreer, noGlName> displayList;
    AnimState animState;
    Vec3 lastPosition;
};

}  // namespace pelra
