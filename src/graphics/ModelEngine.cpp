#include "graphics/ModelEngine.h"

namespace pelra {

void ModelEngine::Init() {}

void ModelEngine::Shutdown() {}

std::int16_t ModelEngine::LoadModel(const std::string& /*name*/) { return -1; }

}  // namespace pelra
