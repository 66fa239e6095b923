/*
 * Gives the base entity do-nothing defaults for its virtual operations, plus shared helpers that
 * subclasses build on: reading the common header and the class record, resolving and compiling the
 * model, animation, ground snapping, sound and removal. Load and LoadHeader both wrap the file in
 * a RecordReader and pass it to the describe methods, so file reading and any other visitor follow
 * one field order. The helpers reach the engine or room through back pointers, which must be set
 * before they are called.
 */
#include "world/Entity.h"

#include <GL/gl.h>

#include "engine/platform/Window.h"
#include "graphics/ModelRenderer.h"
#include "graphics/Renderer.h"

#include "effects/SoundSystem.h"
#include "engine/Engine.h"
#include "engine/Record.h"
#include "graphics/ModelEngine.h"
#include "world/Room.h"

namespace pelra {

Entity::Entity() = default;

Entity::~Entity() = default;

void Entity::Trigger(std::int16_t /*action*/, Entity* /*sender*/) {}

bool Entity::Collide(Vec3& /*position*/, Vec3 /*previous*/, float /*radius*/, bool /*resolve*/) { return false; }

void Entity::PreDraw() {}

void Entity::Update() {}

void Entity::Load(std::FILE* file) {
    RecordReader reader(file);
    DescribeRecord(reader);
}

void Entity::Init() {}

void Entity::Release() {}

void Entity::DescribeRecord(RecordVisitor& /*record*/) {}

// The field order here is the file layout; reordering or inserting a field changes how every
// existing room file is read.
void Entity::DescribeHeader(RecordVisitor& record) {
    record.ShortText("name", name);
    record.Vector("position", position);
    record.Vector("rotation", rotation);
    record.ShortText("modelName", modelName);
    record.Int16("hitPoints", hitPoints);
    record.Flag("active", active);
    record.Float("scale", scale);
    record.Flag("visible", visible);
    record.Flag("lit", lit);
    record.Vector("color", color);
    record.Int16("blendMode", blendMode);
    record.Float("alpha", alpha);
    record.Int16("shadowType", shadowType);
    record.Float("shadowSize", shadowSize);
    record.ShortText("animationName", animationName);
    record.Int16("animationMode", animationMode);
    record.Float("animationSpeed", animationSpeed);
    record.Byte("animationLoop", animationLoop);
}

void Entity::LoadHeader(std::FILE* file) {
    RecordReader reader(file);
    DescribeHeader(reader);
}

void Entity::ResolveModel() {
    // An unset name gives -1 without asking the model engine.
    modelIndex = !NameIsSet(modelName) ? std::int16_t{-1} : engine->modelEngine->Find(modelName);
}

void Entity::PlayAnimation(const std::string& animation, std::int16_t mode, bool loop, float speed) {
    // Backward runs start at the model's last frame, and every other mode starts at the first.
    const float start = mode == ANIMATION_BACKWARD ? ModelEngine::lastFrame : ModelEngine::firstFrame;
    engine->modelEngine->PlayAnimation(animState, modelIndex, animation, mode, start, loop, speed);
}

void Entity::AdvanceAnimation() { engine->modelEngine->AdvanceAnimation(animState); }

void Entity::SnapToGround(float offset) { position.y = room->GroundHeight(position.x, position.z) + offset; }

void Entity::PlaySound(const std::string& sound) { engine->soundSystem->PlayAt(sound, position, 100); }

void Entity::Remove() {
    // The entity is marked free before the room is told, so it no longer counts as alive while the
    // room handles the removal; without a room only the mark is set.
    typus = TYPUS_FREE;
    if (room != nullptr) room->EntityRemoved(*this);
}

void Entity::CompileModel() {
    // Animated models and entities without a model slot are not compiled, and nothing is recorded
    // without a current GL context.
    if (modelIndex < 0 || NameIsSet(animationName) || !platform::GlContextCurrent()) return;
    displayList = glGenLists(1);
    glNewList(displayList, GL_COMPILE);
    engine->renderer->models->RecordModel(modelIndex, scale, color, blendMode, alpha);
    glEndList();
}

}  // namespace pelra
