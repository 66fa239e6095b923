#include "interface/Player.h"

namespace pelra {

void Player::Init() { weaponIndex = -1; }

void Player::Reset() {
    Init();
    health = fullHealth;
    items.fill(ItemEntry{});
    markedEntry = -1;
}

void Player::Frame() {}

void Player::Shutdown() {}

}  // namespace pelra
