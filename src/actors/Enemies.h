#pragma once

#include "actors/Unit.h"

namespace pelra {

// A unit of the enemy team. Base of the placed kinds; never spawned itself.
class Enemy : public Unit {
public:
    Enemy();

    float idleSoundTime = 0.0f;  // timer of the idle noises, apart from stateTime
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
