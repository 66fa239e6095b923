#include "graphics/ModelEngine.h"

namespace pelra {

void ModelEngine::Init() {}

void ModelEngine::Shutdown() {}

}  // namespace pelra
