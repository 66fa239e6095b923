#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "actors/Weapons.h"

namespace pelra {

class Engine;
class Game;
class Hero;
class RecordVisitor;

struct ItemEntry {
    std::int16_t itemId = 0;  // 0: free entry
    std::int16_t count = 0;
    std::int16_t inventoryModel = -1;
};

// The player's part of a save game.
struct PlayerRecord {
    static constexpr int weaponCount = 10;
    static constexpr int itemCount = 128;
    std::int16_t health = 0;
    std::int16_t weaponIndex = -1;
    std::array<WeaponRecord, weaponCount> weapons{};
    std::array<ItemEntry, itemCount> items{};
};

void DescribePlayerRecord(RecordVisitor& record, PlayerRecord& player);

// What survives room changes and goes into save games: the hero's health and
// model, the weapon slots and the item list.
class Player {
public:
    static constexpr int itemCount = PlayerRecord::itemCount;
    static constexpr int weaponCount = PlayerRecord::weaponCount;
    static constexpr std::int16_t fullHealth = 100;
    // Ids 1 to 10 are weapons, 11 to 20 their ammunition.
    static constexpr std::int16_t lastWeaponId = 10;
    static constexpr std::int16_t lastAmmunitionId = 20;
    static constexpr std::int16_t healingId = 21;
    static constexpr std::int16_t healingAmount = 25;

    Player();
    ~Player();

    Engine* engine = nullptr;
    Game* game = nullptr;

    void Init();
    void Reset();
    void Frame();
    void Shutdown();

    // Puts a new weapon of the type (0 machete, 1 handgun) into the slot.
    void SetWeaponType(int slot, int type);
    // A negative index selects none.
    void SelectWeapon(std::int16_t index);
    bool HasWeapon() const { return current != nullptr; }
    Weapon* CurrentWeapon() const { return current; }
    Weapon* WeaponAt(int slot) const;

    void AddItem(std::int16_t itemId, std::int16_t count, std::int16_t inventoryModel);
    bool HasItem(std::int16_t itemId) const;
    int LastItemEntry() const;
    void UseItem(std::int16_t itemId);
    void Heal(std::int16_t amount);

    // Before a room is left and after the hero is placed in the next.
    void TakeFromHero(const Hero& hero);
    void ApplyToHero(Hero& hero) const;

    // The player's part of a save game; restoring selects the stored weapon.
    PlayerRecord Record() const;
    void Restore(const PlayerRecord& record);

    std::int16_t health = fullHealth;
    std::int16_t weaponIndex = -1;
    std::int16_t heroModel = -1;
    std::array<ItemEntry, itemCount> items{};
    std::int16_t markedEntry = -1;

private:
    std::array<std::unique_ptr<Weapon>, weaponCount> weapons;
    Weapon* current = nullptr;
};

}  // namespace pelra
