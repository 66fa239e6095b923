#include "world/Entity.h"

#include "engine/Record.h"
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

void Entity::Remove() {
    typus = 0;
    if (room != nullptr) room->DropFreeTail();
}

}  // namespace pelra
