#include "actors/Enemies.h"

namespace pelra {

Enemy::Enemy() {
    name = "ENEMY";
    typus = 3100;
    team = 2;
}

Clawshrimp::Clawshrimp() {
    name = "CLAWSHRIMP";
    typus = 3102;
    hitPoints = 10;
    modelName = "UNIT_ENEMY_CLAWSHRIMP";
    SetCollisionShape(1, {0.7f, 1.2f, 0.7f});
}

Mutant::Mutant() {
    name = "MUTANT";
    typus = 3101;
    hitPoints = 10;
    modelName = "UNIT_ENEMY_MUTANT";
    SetCollisionShape(1, {0.4f, 2.0f, 0.4f});
}

}  // namespace pelra
