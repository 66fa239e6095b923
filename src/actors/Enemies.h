#pragma once

#include <string>
#include <vector>

#include "actors/Unit.h"

namespace pelra {

// What tells the enemy kinds apart: speeds, reaches, timings, damage and
// their animation and sound names.
struct EnemyKind {
    float idleAnimationSpeed;
    float turnIdle;
    float reach;
    float walkSpeed;
    float chaseSpeed;
    float turnChase;
    std::vector<float> footstepMarks;
    float chaseLength;
    float turnAttack;
    bool swingAnimations;  // "swing1" or "swing2" at each attack, else "attack" unless running
    std::string attackSound;
    std::int16_t damage;
    float range;
    float heightOffset;
    float attackLength;
    bool hitAnimationOnce;  // "hit" at the flinch's start, else "hit" unless running
    float hitAnimationSpeed;
    float flinchLength;
    float poolSize;
    float dieSpeed;
    std::string deathSound;
    std::string idleSound;
    int idleSoundCount;
};

// A unit of the enemy team: looks around, chases the hero, strikes at close
// range, flinches when hit, dies and stays dead across visits.
class Enemy : public Unit {
public:
    enum State : std::int16_t {
        STATE_IDLE = UNIT_IDLE,
        STATE_CHASE = 1,
        STATE_ATTACK = 1102,
        STATE_FLINCH = UNIT_HIT,
        STATE_DYING = UNIT_DYING,
        STATE_LYING_DEAD = UNIT_LYING_DEAD,
    };

    explicit Enemy(const EnemyKind* kind = nullptr);

    void Update() override;
    void Init() override;
    void Hit(Entity* attacker, Vec3 point, std::int16_t kind, std::int16_t damage) override;
    void Die(std::int16_t kind) override;

    float idleSoundTime = 0.0f;  // timer of the idle noises, apart from stateTime

private:
    void Idle();
    void Chase();
    void Attack();
    void Flinch();
    void Dying();
    void LyingDead();
    void IdleNoise();
    // Goes on chasing a target, or strikes when it is in reach.
    void Decide();
    // Plays base followed by a random number from 1 to count.
    void PlayNumbered(const std::string& base, int count);

    const EnemyKind* kind;
};

// The quick, low-built enemy kind.
class Clawshrimp : public Enemy {
public:
    Clawshrimp();
};

// The slow, tall enemy kind.
class Mutant : public Enemy {
public:
    Mutant();
};

}  // namespace pelra
