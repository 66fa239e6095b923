#include "actors/Hero.h"

namespace pelra {

Hero::Hero() {
    name = "HERO";
    typus = 3001;
    hitPoints = 100;
    modelName = "UNIT_HERO";
    team = 1;
    SetCollisionShape(1, {0.5f, 2.0f, 0.5f});
    // The hero senses enemies all round.
    SetPerception(99.0f, 180.0f, 2.0f);
}

void Hero::DescribeRecord(RecordVisitor& /*record*/) {}

}  // namespace pelra
