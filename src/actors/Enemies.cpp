/*
 * Drives enemy units as a timed state machine. Each frame, Update advances stateTime and calls the
 * handler for the current state: idle, chase, attack, flinch, dying or lying dead. Each handler
 * acts once when the timer crosses a mark and calls SetState to move on, while Decide chooses
 * between chasing and striking. Everything that tells the kinds apart comes from a constant
 * EnemyKind table, which each subclass passes to the base constructor. An Enemy built without a
 * kind does nothing in Init or Update.
 */
#include "actors/Enemies.h"

#include <algorithm>

#include "effects/ParticleKinds.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "graphics/ModelEngine.h"
#include "world/AttackProbes.h"
#include "world/LogicEntities.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

namespace {

// The hit kind handed to every attack probe an enemy spawns.
constexpr std::int16_t clawKind = 2;
// The idle state decides each time its timer crosses 10, then restarts at 0.
constexpr float decideMark = 10.0f;
// The probe spawns at 5 into an attack. Attack and flinch return to idle with the timer already at
// 5, so the next decision comes after 5 more units instead of 10.
constexpr float strikeMark = 5.0f;
// Dying spills a blood pool once its timer crosses 12.
constexpr float poolMark = 12.0f;
// The idle-noise timer rolls for a sound each 20 units.
constexpr float idleNoisePeriod = 20.0f;
// A timer beyond the idle decision: the enemy stays idle until it is hit.
constexpr float staysIdle = 20.0f;

// Values follow EnemyKind's field order: reach 2, chase speed 0.3, footsteps at 2, 4, 6, 8 and 10
// within a 10-unit chase, swing animations, 22 damage over range 2, a 10-unit attack, a 2.5-unit
// flinch, and idle sounds 1 to 2.
const EnemyKind clawshrimpKind{1.0f,
                               20.0f,
                               2.0f,
                               2.0f,
                               0.3f,
                               20.0f,
                               {2.0f, 4.0f, 6.0f, 8.0f, 10.0f},
                               10.0f,
                               40.0f,
                               true,
                               "unit/enemy/clawshrimp/attack/attack",
                               22,
                               2.0f,
                               1.0f,
                               10.0f,
                               true,
                               4.0f,
                               2.5f,
                               0.15f,
                               2.0f,
                               "unit/enemy/clawshrimp/death/death",
                               "unit/enemy/clawshrimp/idle/idle",
                               2};

// Reach 1, chase speed 0.07, footsteps at 5 and 15 within a 20-unit chase, a single "attack"
// animation, 15 damage over range 1, a 9-unit attack, a 6-unit flinch, and idle sounds 1 to 4.
const EnemyKind mutantKind{0.5f,
                           6.0f,
                           1.0f,
                           1.0f,
                           0.07f,
                           6.0f,
                           {5.0f, 15.0f},
                           20.0f,
                           12.0f,
                           false,
                           "unit/enemy/mutant/attack/attack",
                           15,
                           1.0f,
                           1.3f,
                           9.0f,
                           false,
                           1.0f,
                           6.0f,
                           0.1f,
                           1.5f,
                           "unit/enemy/mutant/death/death",
                           "unit/enemy/mutant/idle/idle",
                           4};

}  // namespace

Enemy::Enemy(const EnemyKind* kind) : kind(kind) {
    name = "ENEMY";
    typus = TYPUS_ENEMY;
    team = TEAM_ENEMIES;
}

// A target named in targetName is taken first. Only when none is found does the enemy acquire one
// from the hero team.
void Enemy::Init() {
    // The base enemy class has no kind and does nothing by itself.
    if (kind == nullptr) return;
    ResolveModel();
    SnapToGround(0.0f);
    SetShadow(0.4f);
    if (NameIsSet(targetName)) target = room->RefTo(room->FindEntity(targetName));
    if (!HasTarget()) AcquireTarget(TEAM_HERO);
    SetState(STATE_IDLE, 0.0f);
    UpdateActivation();
}

// The stored position is taken before the handler moves the enemy. World collision runs only while
// the unit is living, so dying and dead bodies are not pushed.
void Enemy::Update() {
    // The base enemy class has no kind and does nothing by itself.
    if (kind == nullptr || !conditionMet || !active) return;
    StorePosition();
    StoreMemory();
    engine->Advance(stateTime);
    switch (unitState) {
        case STATE_IDLE: Idle(); break;
        case STATE_CHASE: Chase(); break;
        case STATE_ATTACK: Attack(); break;
        case STATE_FLINCH: Flinch(); break;
        case STATE_DYING: Dying(); break;
        case STATE_LYING_DEAD: LyingDead(); break;
        default: break;
    }
    if (IsLiving()) room->CollideWorld(this, position, lastPosition, collisionRadius, true, true, true);
    AdvanceAnimation();
}

// When no target is held, the sight trigger fires only on the decision where acquisition succeeds.
void Enemy::Idle() {
    SnapToGround(0.0f);
    IdleNoise();
    TurnToward(TargetUnit(), kind->turnIdle);
    if (!IsAnimation("idle")) PlayAnimation("idle", ANIMATION_FORWARD, true, kind->idleAnimationSpeed);
    if (!StateCrossed(decideMark)) return;
    SetState(STATE_IDLE, 0.0f);
    if (!HasTarget()) {
        AcquireTarget(TEAM_HERO);
        if (HasTarget() && NameIsSet(sightTrigger)) room->TriggerEntities(sightTrigger, ACTION_ACTIVATE, this);
    }
    Decide();
}

// Without a target the enemy stays idle. With one it chases, or attacks instead when InReach
// passes for the kind's reach and 45; the clawshrimp's reach is 2 and the mutant's is 1.
void Enemy::Decide() {
    if (!HasTarget()) return;
    SetState(STATE_CHASE, 0.0f);
    if (InReach(kind->reach, 45.0f)) SetState(STATE_ATTACK, 0.0f);
}

// When movement is barred, the enemy drops to idle with its timer at 20. That is past the mark of
// 10, which has already been crossed, so no further decision is made.
void Enemy::Chase() {
    if (!mayMove) {
        SetState(STATE_IDLE, staysIdle);
        return;
    }
    SnapToGround(0.0f);
    IdleNoise();
    TurnToward(TargetUnit(), kind->turnChase);
    if (!IsAnimation("walk")) PlayAnimation("walk", ANIMATION_FORWARD, true, kind->walkSpeed);
    // Each frame moves the enemy chaseSpeed times the time step along its heading, for example 0.3
    // units a step for the clawshrimp.
    MathService::MoveForward(rotation, position, kind->chaseSpeed * engine->TimeStep());
    for (const float mark : kind->footstepMarks) {
        if (StateCrossed(mark)) Footstep();
    }
    // At the end of a chase the enemy decides at once, so it may keep chasing without an idle
    // pause.
    if (!StateCrossed(kind->chaseLength)) return;
    SetState(STATE_IDLE, 0.0f);
    Decide();
}

// Crossing 0 happens on the state's first frame, so the swing animation and the sound start once
// an attack.
void Enemy::Attack() {
    if (!mayAttack) {
        SetState(STATE_IDLE, staysIdle);
        return;
    }
    SnapToGround(0.0f);
    TurnToward(TargetUnit(), kind->turnAttack);
    if (kind->swingAnimations) {
        if (StateCrossed(0.0f)) {
            const std::string swing = "swing" + Engine::FormatInt(engine->math->RandomInteger(1, 2));
            PlayAnimation(swing, ANIMATION_FORWARD, false, 2.0f);
        }
    } else if (!IsAnimation("attack")) {
        PlayAnimation("attack", ANIMATION_FORWARD, false, 2.0f);
    }
    if (StateCrossed(0.0f)) PlayNumbered(kind->attackSound, 4);
    if (StateCrossed(strikeMark)) {
        // If the spawned entity is missing or is not an AttackProbe, this attack strikes nothing.
        if (auto* probe = dynamic_cast<AttackProbe*>(room->SpawnEntity(TYPUS_MELEE_ATTACK, position, rotation, 1.0f))) {
            probe->SetUp(clawKind, kind->damage, kind->range, TEAM_HERO, this, kind->heightOffset);
        }
    }
    if (StateCrossed(kind->attackLength)) SetState(STATE_IDLE, strikeMark);
}

void Enemy::Flinch() {
    if (kind->hitAnimationOnce) {
        if (StateCrossed(0.0f)) PlayAnimation("hit", ANIMATION_FORWARD, false, kind->hitAnimationSpeed);
    } else if (!IsAnimation("hit")) {
        PlayAnimation("hit", ANIMATION_FORWARD, false, kind->hitAnimationSpeed);
    }
    if (StateCrossed(kind->flinchLength)) SetState(STATE_IDLE, strikeMark);
}

// Spawns the pool one unit behind the body, only on the frame the timer crosses 12.
void Enemy::Dying() {
    if (!StateCrossed(poolMark)) return;
    auto* blood = dynamic_cast<Blood*>(room->SpawnEntity(TYPUS_BLOOD, position, rotation, 1.0f));
    if (blood == nullptr) return;
    MathService::MoveForward(rotation, blood->position, -1.0f);
    blood->Pool(kind->poolSize);
}

void Enemy::LyingDead() {
    // Runs once at the start of the state: playing "die" backward at speed 0 and stopping holds a
    // single pose.
    if (!StateCrossed(0.0f)) return;
    SnapToGround(0.0f);
    PlayAnimation("die", ANIMATION_BACKWARD, false, 0.0f);
    // The last frame stays.
    animState.mode = ANIMATION_STOPPED;
}

// Runs on its own timer, so state changes do not reset it. Every 20 units it rolls Chance(30) for
// a numbered idle sound.
void Enemy::IdleNoise() {
    engine->Advance(idleSoundTime);
    if (idleSoundTime < idleNoisePeriod) return;
    idleSoundTime = 0.0f;
    if (engine->math->Chance(30.0f)) PlayNumbered(kind->idleSound, kind->idleSoundCount);
}

// The flinch is set first. If TakeDamage reports a kill, Die overrides it with dying. The hit
// trigger fires whether or not the hit kills.
void Enemy::Hit(Entity* /*attacker*/, Vec3 point, std::int16_t hitKind, std::int16_t damage) {
    SetState(STATE_FLINCH, 0.0f);
    auto* blood = dynamic_cast<Blood*>(room->SpawnEntity(TYPUS_BLOOD, position, rotation, 1.0f));
    if (blood != nullptr) blood->Spatter(7, point);
    if (TakeDamage(hitKind, damage)) {
        hitPoints = 0;
        Die(hitKind);
    }
    if (NameIsSet(hitTrigger)) room->TriggerEntities(hitTrigger, ACTION_ACTIVATE, this);
}

void Enemy::Die(std::int16_t /*kind*/) {
    // Here kind is the member, because the parameter is unnamed. Without a kind, only the state,
    // the shadow and the trigger change.
    if (kind != nullptr) {
        PlayNumbered(kind->deathSound, 4);
        PlayAnimation("die", ANIMATION_FORWARD, false, kind->dieSpeed);
    }
    SetState(STATE_DYING, 0.0f);
    ClearShadow();
    if (NameIsSet(deathTrigger)) room->TriggerEntities(deathTrigger, ACTION_ACTIVATE, this);
}

// For example, the death base with count 4 plays one of death1 to death4.
void Enemy::PlayNumbered(const std::string& base, int count) {
    PlaySound(base + Engine::FormatInt(engine->math->RandomInteger(1, count)));
}

// A 0.7 by 1.2 by 0.7 collision shape, lower and wider than the mutant's 0.4 by 2.0 by 0.4.
Clawshrimp::Clawshrimp() : Enemy(&clawshrimpKind) {
    name = "CLAWSHRIMP";
    typus = TYPUS_CLAWSHRIMP;
    hitPoints = 10;
    modelName = "UNIT_ENEMY_CLAWSHRIMP";
    SetCollisionShape(1, {0.7f, 1.2f, 0.7f});
}

Mutant::Mutant() : Enemy(&mutantKind) {
    name = "MUTANT";
    typus = TYPUS_MUTANT;
    hitPoints = 10;
    modelName = "UNIT_ENEMY_MUTANT";
    SetCollisionShape(1, {0.4f, 2.0f, 0.4f});
}

}  // namespace pelra
