#include "graphics/SceneRenderer.h"

namespace pelra {

void SceneRenderer::DrawScene() {}

}  // namespace pelra
