#pragma once

#include <cstdint>
#include <string>

namespace pelra {

class Engine;
class Game;
class Hero;
class Player;
class RecordVisitor;

// What a save game keeps of a weapon slot.
struct WeaponRecord {
    bool owned = false;
    std::int16_t rounds = 0;
    std::int16_t reserveRounds = 0;
};

void DescribeWeaponRecord(RecordVisitor& record, WeaponRecord& weapon);

// A weapon the player holds: it runs the hero's combat animations, decides
// when the hero may move, attack or reload, and spawns the attacks. The plain
// weapon fills the spare slots and does nothing.
class Weapon {
public:
    Weapon() = default;
    virtual ~Weapon() = default;
    Weapon(const Weapon&) = delete;
    Weapon& operator=(const Weapon&) = delete;

    // The seventeen operations, in this order.
    virtual void Equip() {}
    virtual void AddAmmo(std::int16_t /*packs*/) {}
    virtual float CombatSpeed() const { return 0.0f; }
    virtual float StrafeSpeed() const { return 0.0f; }
    virtual float TurnSpeed() const { return 0.0f; }
    virtual bool CanAttack() const { return false; }
    virtual bool CanReload() const { return false; }
    virtual bool CanMove() const { return false; }
    virtual void Stance(Hero& /*hero*/) {}
    virtual void Step(Hero& /*hero*/) {}
    // Without an animation of its own a weapon is drawn and put away at once.
    virtual void Draw(Hero& hero);
    virtual void Holster(Hero& hero);
    virtual void Attack(Hero& /*hero*/) {}
    virtual void Reload(Hero& /*hero*/) {}
    virtual void Tick() {}
    virtual void LoadModel() { weaponModel = -1; }
    virtual void Unload() {}

    // The attack key pressed with nothing to attack or reload with.
    virtual void DryFire(Hero& /*hero*/) {}

    // The weapon's part of a save game.
    WeaponRecord Record() const { return {owned, rounds, reserveRounds}; }
    void Restore(const WeaponRecord& record);

    Engine* engine = nullptr;
    Game* game = nullptr;
    Player* player = nullptr;
    bool owned = false;
    std::int16_t rounds = 0;
    std::int16_t reserveRounds = 0;
    std::int16_t weaponModel = -1;

protected:
    std::int16_t FindModel(const std::string& name) const;
    // Puts the hero into the model that shows this weapon, keeping its pose.
    void EquipHero(const std::string& heroModel);
    // The combat stance, drawing and holstering both weapons share.
    void SharedStance(Hero& hero);
    void SharedDraw(Hero& hero);
    void SharedHolster(Hero& hero);
};

class Handgun : public Weapon {
public:
    static constexpr std::int16_t magazine = 15;
    static constexpr std::int16_t mostReserve = 999;

    Handgun();
    void Equip() override;
    void AddAmmo(std::int16_t packs) override;
    float TurnSpeed() const override { return 20.0f; }
    bool CanAttack() const override { return rounds > 0; }
    bool CanReload() const override { return reserveRounds > 0; }
    void Stance(Hero& hero) override { SharedStance(hero); }
    void Draw(Hero& hero) override { SharedDraw(hero); }
    void Holster(Hero& hero) override { SharedHolster(hero); }
    void Attack(Hero& hero) override;
    void Reload(Hero& hero) override;
    void LoadModel() override;
    void DryFire(Hero& hero) override;
    // Moves rounds from the reserve into the magazine, one at a time.
    void Refill();
};

class Machete : public Weapon {
public:
    Machete();
    void Equip() override;
    float CombatSpeed() const override { return 0.2f; }
    float StrafeSpeed() const override { return 0.2f; }
    float TurnSpeed() const override { return 20.0f; }
    bool CanAttack() const override { return true; }
    bool CanMove() const override { return true; }
    void Stance(Hero& hero) override { SharedStance(hero); }
    void Step(Hero& hero) override;
    void Draw(Hero& hero) override { SharedDraw(hero); }
    void Holster(Hero& hero) override { SharedHolster(hero); }
    void Attack(Hero& hero) override;
    void LoadModel() override;
};

}  // namespace pelra
