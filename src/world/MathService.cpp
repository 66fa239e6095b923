#include "world/MathService.h"

namespace pelra {

void MathService::Init() {}

void MathService::Shutdown() {}

}  // namespace pelra
