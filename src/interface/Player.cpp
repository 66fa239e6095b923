/*
 * Keeps the player's state that outlives a room: ten owned weapon slots, with current pointing at
 * the selected one, a 128-entry item list and the health. Init puts a plain Weapon in each empty
 * slot, a new machete and handgun in slots 0 and 1, and selects none. AddItem sends ids 1 to 10 to
 * weapon slots, ids 11 to 20 to their ammunition, and puts every other id in the list. Health
 * moves between Player and Hero through TakeFromHero, ApplyToHero and Heal. Record and Restore
 * copy the state for save games, and DescribePlayerRecord shows a record's fields to a
 * RecordVisitor.
 */
#include "interface/Player.h"

#include <algorithm>

#include "actors/Hero.h"
#include "actors/Weapons.h"
#include "engine/Engine.h"
#include "engine/Record.h"
#include "world/Room.h"

namespace pelra {

Player::Player() = default;

Player::~Player() = default;

// Unfilled slots get a plain weapon with type -1, which logs no error. Slots 0 and 1 are replaced
// by new weapons even when they already hold one.
void Player::Init() {
    for (int slot = 0; slot < weaponCount; ++slot) {
        if (!weapons[static_cast<std::size_t>(slot)]) SetWeaponType(slot, -1);
    }
    SetWeaponType(0, 0);
    SetWeaponType(1, 1);
    SelectWeapon(-1);
}

// heroModel is left as it is.
void Player::Reset() {
    Init();
    health = fullHealth;
    items.fill(ItemEntry{});
    markedEntry = -1;
}

void Player::Frame() {
    if (current != nullptr) current->Tick();
}

// current is cleared first, so it never points at a destroyed weapon.
void Player::Shutdown() {
    current = nullptr;
    for (auto& weapon : weapons) {
        if (weapon) weapon->Unload();
        weapon.reset();
    }
}

// An out-of-range slot is ignored. Replacing the selected weapon clears current, but weaponIndex
// stays unchanged. The new weapon gets its back pointers before LoadModel and is not equipped.
void Player::SetWeaponType(int slot, int type) {
    if (slot < 0 || slot >= weaponCount) return;
    auto& held = weapons[static_cast<std::size_t>(slot)];
    if (held) {
        if (current == held.get()) current = nullptr;
        held->Unload();
    }
    switch (type) {
        case 0: held = std::make_unique<Machete>(); break;
        case 1: held = std::make_unique<Handgun>(); break;
        default:
            // Spare slots are filled with a plain weapon on purpose.
            if (type != -1) engine->ReportError("QB_PLAYER", "Undefined weapon typus (" + Engine::FormatInt(type) + ") !");
            held = std::make_unique<Weapon>();
    }
    held->engine = engine;
    held->game = game;
    held->player = this;
    held->LoadModel();
}

// Any index outside 0 to 9 becomes -1. Equip is called on every selection, even when the same
// weapon is selected again.
void Player::SelectWeapon(std::int16_t index) {
    weaponIndex = index < 0 || index >= weaponCount ? std::int16_t{-1} : index;
    current = WeaponAt(weaponIndex);
    if (current != nullptr) current->Equip();
}

Weapon* Player::WeaponAt(int slot) const {
    if (slot < 0 || slot >= weaponCount) return nullptr;
    return weapons[static_cast<std::size_t>(slot)].get();
}

// A weapon id marks slot id - 1 as owned and selects it, ignoring count; id 3 gives slot 2. An
// ammunition id feeds slot id - 11, so id 12 adds count to slot 1. Other ids add to the entry with
// the same id, or else take the first free one, and the newest inventoryModel wins.
void Player::AddItem(std::int16_t itemId, std::int16_t count, std::int16_t inventoryModel) {
    if (itemId >= 1 && itemId <= lastWeaponId) {
        if (Weapon* weapon = WeaponAt(itemId - 1)) weapon->owned = true;
        SelectWeapon(static_cast<std::int16_t>(itemId - 1));
        return;
    }
    if (itemId > lastWeaponId && itemId <= lastAmmunitionId) {
        if (Weapon* weapon = WeaponAt(itemId - lastWeaponId - 1)) weapon->AddAmmo(count);
        return;
    }
    auto entry = std::find_if(items.begin(), items.end(), [itemId](const ItemEntry& e) { return e.itemId == itemId; });
    if (entry == items.end()) entry = std::find_if(items.begin(), items.end(), [](const ItemEntry& e) { return e.itemId == 0; });
    if (entry == items.end()) {
        engine->ReportError("QB_PLAYER", "Could not add item!");
        return;
    }
    entry->itemId = itemId;
    entry->count = static_cast<std::int16_t>(entry->count + count);
    entry->inventoryModel = inventoryModel;
}

bool Player::HasItem(std::int16_t itemId) const {
    return std::any_of(items.begin(), items.end(),
                       [itemId](const ItemEntry& e) { return e.itemId == itemId && e.count > 0; });
}

// Returns 0 both when only entry 0 is used and when the list is empty.
int Player::LastItemEntry() const {
    for (int index = itemCount - 1; index > 0; --index) {
        if (items[static_cast<std::size_t>(index)].itemId != 0) return index;
    }
    return 0;
}

// Every entry that matches gives up one item and heals once. An entry reaching 0 is freed.
void Player::UseItem(std::int16_t itemId) {
    if (itemId != healingId) return;
    for (ItemEntry& entry : items) {
        if (entry.itemId != itemId || entry.count <= 0) continue;
        --entry.count;
        if (entry.count <= 0) entry = ItemEntry{};
        Heal(healingAmount);
    }
}

// With health 90, healing 25 gives 115, which is clamped to 100. With no hero in the room, only
// the stored health changes.
void Player::Heal(std::int16_t amount) {
    auto* hero = engine->room != nullptr ? dynamic_cast<Hero*>(engine->room->HeroEntity()) : nullptr;
    // The dead are not healed.
    if (hero != nullptr && !hero->IsLiving()) return;
    // The hero may have been hurt since it entered the room: heal what it has now.
    if (hero != nullptr) health = hero->hitPoints;
    health = static_cast<std::int16_t>(std::min(health + amount, static_cast<int>(fullHealth)));
    if (hero != nullptr) hero->hitPoints = health;
}

void Player::TakeFromHero(const Hero& hero) {
    health = hero.hitPoints;
    heroModel = hero.modelIndex;
}

void Player::ApplyToHero(Hero& hero) const {
    hero.hitPoints = health;
    hero.modelIndex = heroModel;
    hero.ResolveModel();
}

// The visitor sees health, weaponIndex, the ten weapon records and then 128 triples of itemId,
// count and inventoryModel, in that order. The reference lets it fill the fields.
void DescribePlayerRecord(RecordVisitor& record, PlayerRecord& player) {
    record.Int16("health", player.health);
    record.Int16("weaponIndex", player.weaponIndex);
    for (WeaponRecord& weapon : player.weapons) DescribeWeaponRecord(record, weapon);
    for (ItemEntry& entry : player.items) {
        record.Int16("itemId", entry.itemId);
        record.Int16("count", entry.count);
        record.Int16("inventoryModel", entry.inventoryModel);
    }
}

// Each slot is dereferenced, so every slot must hold a weapon, as Init ensures.
PlayerRecord Player::Record() const {
    PlayerRecord record;
    record.health = health;
    record.weaponIndex = weaponIndex;
    for (int slot = 0; slot < weaponCount; ++slot) record.weapons[static_cast<std::size_t>(slot)] = WeaponAt(slot)->Record();
    record.items = items;
    return record;
}

void Player::Restore(const PlayerRecord& record) {
    health = record.health;
    // Weapons are restored before SelectWeapon, which equips the stored one or selects none for an
    // index out of range.
    for (int slot = 0; slot < weaponCount; ++slot) WeaponAt(slot)->Restore(record.weapons[static_cast<std::size_t>(slot)]);
    items = record.items;
    markedEntry = -1;
    SelectWeapon(record.weaponIndex);
}

}  // namespace pelra
