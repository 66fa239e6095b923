#pragma once

#include <cstdint>
#include <string>

#include "world/Entity.h"

namespace pelra {

// An object in the room that the hero picks up with the use key: it may
// change a game variable, fire targets and put an item into the inventory.
class ItemEntity : public Entity {
public:
    ItemEntity();
    void Init() override;
    void Trigger(std::int16_t action, Entity* sender) override;
    void Update() override;
    void DescribeRecord(RecordVisitor& record) override;

    std::int16_t itemType = 0;  // inventory kind; 0 gives nothing
    std::int16_t amount = 0;
    std::string doneTarget;
    std::string startTarget;
    float delay = 0.0f;  // seconds from start to completion
    std::int16_t variable = 0;  // changed on completion; 0 for none
    std::int16_t op = 0;  // 0 set, 1 add, 2 subtract
    std::int16_t value = 0;
    std::string inventoryModel;

    bool taking = false;
    float timer = 0.0f;  // time since the pick-up started

private:
    // The hero stands by, faces the item and hits the use key.
    bool HeroTakes() const;
    void Start();
    void Complete();
};

}  // namespace pelra
