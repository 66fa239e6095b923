#include "interface/Hud.h"

#include <GL/gl.h>

#include "actors/Unit.h"
#include "engine/Engine.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "interface/Layer2D.h"
#include "world/Room.h"

namespace pelra {

namespace {

constexpr const char* targetTextureName = "effect/weapon/target";
constexpr float markerHalfSize = 0.5f;
constexpr float markerLift = 0.1f;
constexpr float markerDegreesPerUnit = 10.0f;

}  // namespace

Unit* Hud::MarkedTarget() const {
    auto* hero = dynamic_cast<Unit*>(engine->room->HeroEntity());
    if (hero == nullptr || !hero->InCombat()) return nullptr;
    return hero->TargetUnit();
}

void Hud::Frame() {
    if (const Unit* target = MarkedTarget()) DrawTargetMarker(*target);
    DrawLine("FPS: ", engine->framesPerSecond, 470.0f);
    if (const auto* hero = dynamic_cast<const Unit*>(engine->room->HeroEntity())) {
        DrawLine("Health: ", hero->hitPoints, 20.0f);
    }
}

void Hud::DrawLine(const char* label, std::int64_t value, float y) {
    TextStyle style;
    style.x = 10.0f;
    style.y = y;
    style.scale = 0.5f;
    style.text = label + Engine::FormatInt(value);
    layer2D->DrawText(style);
}

void Hud::DrawTargetMarker(const Unit& target) {
    TextureManager& textures = *renderer->textures;
    const std::int16_t targetTexture = textures.Find(targetTextureName);
    if (textures.GlName(targetTexture) == noGlName) return;
    layer2D->End2D();
    renderer->ApplyCamera();
    renderer->SetStates(true, true, false, true, false, false, false);
    renderer->SetBlend(BLEND_ADD, 1.0f, 1.0f, 1.0f, 1.0f);
    renderer->BindTexture(targetTexture);
    glDepthMask(GL_FALSE);
    glTranslatef(target.position.x, target.position.y + markerLift, target.position.z);
    glRotatef(markerDegreesPerUnit * engine->room->roomTime, 0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-markerHalfSize, 0.0f, -markerHalfSize);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-markerHalfSize, 0.0f, markerHalfSize);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(markerHalfSize, 0.0f, markerHalfSize);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(markerHalfSize, 0.0f, -markerHalfSize);
    glEnd();
    glDepthMask(GL_TRUE);
    layer2D->Begin2D();
}

}  // namespace pelra
