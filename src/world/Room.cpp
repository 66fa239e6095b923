#include "world/Room.h"

namespace pelra {

void Room::SetUp() {}

void Room::Shutdown() {}

}  // namespace pelra
