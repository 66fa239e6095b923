/*
 * Implements the shared weapon behaviour and the handgun and machete. The hero's combat states
 * call the held weapon every frame. Each weapon step uses the hero's state timer through
 * StateCrossed to do one-time work at fixed marks, such as starting an animation at 0 or landing a
 * blow at a later mark. When the step is over it returns the hero to the combat stance or to
 * standing. Attacks are spawned as attack probe entities aimed along the hero's heading and target
 * pitch. Ammunition is kept as magazine rounds plus reserve rounds, and is copied to and from a
 * save record.
 */
#include "actors/Weapons.h"

#include <algorithm>

#include "actors/Hero.h"
#include "engine/Engine.h"
#include "engine/Record.h"
#include "graphics/ModelEngine.h"
#include "graphics/SpriteEntity.h"
#include "world/AttackProbes.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

namespace {

// The timer mark at which a draw, a holster, a handgun shot and a machete step end, and at which
// the machete blow lands.
constexpr float drawnMark = 5.0f;

// Spawns an attack probe at the hero, aimed where the hero aims.
void SpawnProbe(Hero& hero, std::int16_t typus, std::int16_t kind, std::int16_t damage, float range, float height) {
    // Pitch toward the target, or 0 without one, plus the hero's heading. The probe is aimed at
    // the enemy team, and an entity that is not an attack probe is left as spawned.
    const Vec3 aim{hero.AimPitch(), hero.rotation.y, 0.0f};
    if (auto* probe = dynamic_cast<AttackProbe*>(hero.room->SpawnEntity(typus, hero.position, aim, 1.0f))) {
        probe->SetUp(kind, damage, range, TEAM_ENEMIES, &hero, height);
    }
}

// Two sprites at the muzzle that fade out within a time unit and a half: the
// flame seen from the side and its front that always faces the viewer.
void SpawnMuzzleFlash(Hero& hero) {
    auto* flash = dynamic_cast<SpriteEntity*>(hero.room->SpawnEntity(TYPUS_SPRITE, hero.position, hero.rotation, 1.0f));
    if (flash == nullptr) return;
    // The flash sits 0.7 ahead of the hero and 1.35 up, measured along the hero's rotation.
    MathService::MoveForward(flash->rotation, flash->position, 0.7f);
    MathService::MoveUp(flash->rotation, flash->position, 1.35f);
    SpriteSetup flame;
    flame.textureName = "effect/gunfire/gunfire";
    flame.size = 0.5f;
    flame.blend = 1;
    flame.color = {1.0f, 0.9f, 0.2f};
    flame.alpha = 0.9f;
    flame.cellWidth = 128.0f;
    flame.cellHeight = 128.0f;
    flame.alphaFade = 0.7f;
    flame.shrink = 0.1f;
    flash->AddSprite(flame);
    // The front sprite keeps the flame's colour, fade and shrink; only its texture and size
    // change, and it is turned to face the viewer.
    SpriteSetup front = flame;
    front.textureName = "effect/gunfire/gunfirefront";
    front.size = 0.2f;
    front.billboard = true;
    flash->AddSprite(front);
}

}  // namespace

void DescribeWeaponRecord(RecordVisitor& record, WeaponRecord& weapon) {
    record.Flag("owned", weapon.owned);
    record.Int16("rounds", weapon.rounds);
    record.Int16("reserveRounds", weapon.reserveRounds);
}

void Weapon::Restore(const WeaponRecord& record) {
    owned = record.owned;
    rounds = record.rounds;
    reserveRounds = record.reserveRounds;
}

std::int16_t Weapon::FindModel(const std::string& name) const {
    // Before the model list is read there is nothing to find.
    const ModelEngine& models = *engine->modelEngine;
    return models.lastIndex < 0 ? std::int16_t{-1} : engine->modelEngine->Find(name);
}

void Weapon::EquipHero(const std::string& heroModel) {
    auto* hero = dynamic_cast<Hero*>(engine->room->HeroEntity());
    if (hero == nullptr) return;
    // Copied before the model changes, so that the running animation's name, mode, time, loop and
    // speed can be replayed on the new model.
    const AnimState running = hero->animState;
    hero->modelName = heroModel;
    // A dying hero keeps dying in the new model.
    if (hero->IsLiving()) hero->SetState(HERO_STANDING, 0.0f);
    hero->ResolveModel();
    // With no animation running there is no pose to carry over.
    if (running.animIndex == -1) return;
    // The pose goes on on the new mesh.
    engine->modelEngine->PlayAnimation(hero->animState, hero->modelIndex, running.name, running.mode,
                                       running.time, running.loop, running.speed);
}

void Weapon::Draw(Hero& hero) { hero.SetState(HERO_COMBAT_STANCE, 0.0f); }

void Weapon::Holster(Hero& hero) { hero.SetState(HERO_STANDING, 0.0f); }

void Weapon::SharedStance(Hero& hero) {
    if (!hero.IsAnimation("combatidle")) hero.PlayAnimation("combatidle", ANIMATION_FORWARD, true, 1.0f);
}

void Weapon::SharedDraw(Hero& hero) {
    // The draw animation starts once at the state's start, and the stance follows at the draw
    // mark.
    if (hero.StateCrossed(0.0f)) hero.PlayAnimation("tocombat", ANIMATION_FORWARD, false, 2.0f);
    if (hero.StateCrossed(drawnMark)) hero.SetState(HERO_COMBAT_STANCE, 0.0f);
}

void Weapon::SharedHolster(Hero& hero) {
    // The draw played backward.
    if (hero.StateCrossed(0.0f)) hero.PlayAnimation("tocombat", ANIMATION_BACKWARD, false, 2.0f);
    if (hero.StateCrossed(drawnMark)) hero.SetState(HERO_STANDING, 0.0f);
}

Handgun::Handgun() { rounds = magazine; }

void Handgun::Equip() { EquipHero("UNIT_HERO_HANDGUN"); }

void Handgun::AddAmmo(std::int16_t packs) {
    // Summed in int so that the 16-bit reserve cannot overflow. Example: 990 in reserve plus 2
    // packs gives 1020, clamped to 999. Negative packs remove rounds, down to 0.
    const int total = reserveRounds + magazine * static_cast<int>(packs);
    reserveRounds = static_cast<std::int16_t>(std::clamp(total, 0, static_cast<int>(mostReserve)));
}

void Handgun::Attack(Hero& hero) {
    if (!hero.IsAnimation("fire")) hero.PlayAnimation("fire", ANIMATION_FORWARD, true, 2.0f);
    // Once per fire state, however often the animation loops.
    if (hero.StateCrossed(0.0f)) {
        hero.PlaySound("object/weapon/handgun/fire");
        --rounds;
        SpawnMuzzleFlash(hero);
        // A ranged probe of kind 0 with damage 3, range 20 and height 1.6.
        SpawnProbe(hero, TYPUS_RANGE_ATTACK, 0, 3, 20.0f, 1.6f);
    }
    if (hero.StateCrossed(drawnMark)) hero.SetState(HERO_COMBAT_STANCE, 0.0f);
}

void Handgun::Reload(Hero& hero) {
    if (!hero.IsAnimation("reload")) hero.PlayAnimation("reload", ANIMATION_FORWARD, true, 2.0f);
    // The rounds arrive at mark 7, with the sound, and the stance follows at mark 10.
    if (hero.StateCrossed(7.0f)) {
        Refill();
        hero.PlaySound("object/weapon/handgun/reload");
    }
    if (hero.StateCrossed(10.0f)) hero.SetState(HERO_COMBAT_STANCE, 0.0f);
}

void Handgun::Refill() {
    // Example: a 15-round magazine with 4 loaded and 5 in reserve ends with 9 loaded and none in
    // reserve.
    while (reserveRounds > 0 && rounds < magazine) {
        --reserveRounds;
        ++rounds;
    }
}

void Handgun::LoadModel() { weaponModel = FindModel("WEAPON_HANDGUN"); }

void Handgun::DryFire(Hero& hero) { hero.PlaySound("object/weapon/handgun/empty"); }

// The machete's attacks never spend rounds.
Machete::Machete() { rounds = 1; }

void Machete::Equip() { EquipHero("UNIT_HERO_MACHETE"); }

void Machete::Attack(Hero& hero) {
    if (hero.StateCrossed(0.0f)) {
        // The swing animation is picked by its number from RandomInteger(1, 2).
        const std::string swing = "swing" + Engine::FormatInt(engine->math->RandomInteger(1, 2));
        hero.PlayAnimation(swing, ANIMATION_FORWARD, false, 2.0f);
    }
    if (hero.StateCrossed(drawnMark)) {
        hero.PlaySound("object/weapon/machete/slash" + Engine::FormatInt(engine->math->RandomInteger(1, 3)));
        // The blow lands at the draw mark, not at the start: a melee probe of kind 1 with damage 4
        // and range 1.5.
        SpawnProbe(hero, TYPUS_MELEE_ATTACK, 1, 4, 1.5f, 1.4f);
    }
    if (hero.StateCrossed(10.0f)) hero.SetState(HERO_COMBAT_STANCE, 0.0f);
}

void Machete::Step(Hero& hero) {
    if (hero.StateCrossed(0.0f)) {
        // Sideways steps use one sidestep animation: side 3 plays it backward and side 4 plays it
        // forward. Any other side plays no animation, yet the step still ends at the mark.
        switch (hero.moveSide) {
            case 1: hero.PlayAnimation("step", ANIMATION_FORWARD, false, 4.0f); break;
            case 2: hero.PlayAnimation("step", ANIMATION_BACKWARD, false, 4.0f); break;
            case 3: hero.PlayAnimation("sidestep", ANIMATION_BACKWARD, false, 4.0f); break;
            case 4: hero.PlayAnimation("sidestep", ANIMATION_FORWARD, false, 4.0f); break;
            default: break;
        }
    }
    if (hero.StateCrossed(drawnMark)) {
        hero.Footstep();
        hero.SetState(HERO_COMBAT_STANCE, 0.0f);
    }
}

void Machete::LoadModel() { weaponModel = FindModel("WEAPON_MACHETE"); }

}  // namespace pelra
