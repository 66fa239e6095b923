#include "interface/Player.h"

#include "engine/Engine.h"

namespace pelra {

void Player::Init() { weaponIndex = -1; }

void Player::Reset() {
    Init();
    health = fullHealth;
    items.fill(ItemEntry{});
    markedEntry = -1;
}

void Player::Frame() {}

void Player::AddItem(std::int16_t itemId, std::int16_t count, std::int16_t inventoryModel) {
    if (itemId >= 1 && itemId <= lastAmmunitionId) return;
    ItemEntry* entry = nullptr;
    for (ItemEntry& candidate : items) {
        if (candidate.itemId == itemId) {
            entry = &candidate;
            break;
        }
    }
    for (ItemEntry& candidate : items) {
        if (entry == nullptr && candidate.itemId == 0) entry = &candidate;
    }
    if (entry == nullptr) {
        engine->ReportError("QB_PLAYER", "Could not add item!");
        return;
    }
    entry->itemId = itemId;
    entry->count = static_cast<std::int16_t>(entry->count + count);
    entry->inventoryModel = inventoryModel;
}

bool Player::HasItem(std::int16_t itemId) const {
    for (const ItemEntry& entry : items) {
        if (entry.itemId == itemId && entry.count > 0) return true;
    }
    return false;
}

void Player::Shutdown() {}

}  // namespace pelra
