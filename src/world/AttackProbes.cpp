#include "world/AttackProbes.h"

#include "world/Room.h"

namespace pelra {

void AttackProbe::SetUp(std::int16_t kind, std::int16_t damage, float reach, std::int16_t team, Entity* attacker,
                        float heightOffset) {
    this->kind = kind;
    this->damage = damage;
    this->reach = reach;
    this->team = team;
    this->attacker = room->RefTo(attacker);
    position.y += heightOffset;
}

MeleeAttack::MeleeAttack() {
    name = "MELEEATTACK";
    typus = 5001;
}

RangeAttack::RangeAttack() {
    name = "RANGEATTACK";
    typus = 5002;
}

}  // namespace pelra
