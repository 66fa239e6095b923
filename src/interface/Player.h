#pragma once

#include <array>
#include <cstdint>

namespace pelra {

class Engine;
class Game;

struct ItemEntry {
    std::int16_t itemId = 0;  // 0: free entry
    std::int16_t count = 0;
    std::int16_t inventoryModel = -1;
};

// What survives room changes and goes into save games: the hero's health and
// model, the weapon slots and the item list.
class Player {
public:
    static constexpr int itemCount = 128;
    static constexpr std::int16_t fullHealth = 100;
    // Ids 1 to 10 are weapons, 11 to 20 their ammunition.
    static constexpr std::int16_t lastAmmunitionId = 20;

    Engine* engine = nullptr;
    Game* game = nullptr;

    void Init();
    void Reset();
    void Frame();
    void Shutdown();
    bool HasWeapon() const { return weaponIndex >= 0; }
    // Puts count of an item into the list; weapon and ammunition ids belong
    // to the weapon slots and are not listed.
    void AddItem(std::int16_t itemId, std::int16_t count, std::int16_t inventoryModel);
    bool HasItem(std::int16_t itemId) const;

    std::int16_t health = fullHealth;
    std::int16_t weaponIndex = -1;
    std::int16_t heroModel = -1;
    std::array<ItemEntry, itemCount> items{};
    std::int16_t markedEntry = -1;
};

}  // namespace pelra
