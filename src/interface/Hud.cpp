/*
 * Draws the play-screen overlay each frame. First it draws a turning, additively blended square in
 * world space under the hero's combat target. Then it draws the frame-rate and health lines in 2D.
 * Frame runs inside Layer2D's 2D mode, so drawing the marker leaves that mode and enters it again.
 */
#include "interface/Hud.h"

#include <GL/gl.h>

#include "actors/Unit.h"
#include "engine/Engine.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "interface/Layer2D.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

namespace {

// The marker texture is looked up by name on each draw, and the marker is skipped while it has no
// GL name.
constexpr const char* targetTextureName = "effect/weapon/target";
constexpr float markerHalfSize = 0.5f;
constexpr float markerLift = 0.1f;
constexpr float markerDegreesPerUnit = 10.0f;

// A left-aligned line at x 10 and half scale: the label followed by the value formatted by
// Engine::FormatInt.
TextStyle HudLine(const char* label, std::int64_t value, float y) {
    TextStyle style;
    style.x = 10.0f;
    style.y = y;
    style.scale = 0.5f;
    style.text = label + Engine::FormatInt(value);
    return style;
}

}  // namespace

Unit* Hud::MarkedTarget() const {
    // The dynamic_cast gives null when the hero entity is not a Unit, so there is no marker then.
    // Outside combat there is none either, and TargetUnit's own result may still be null.
    auto* hero = dynamic_cast<Unit*>(engine->room->HeroEntity());
    if (hero == nullptr || !hero->InCombat()) return nullptr;
    return hero->TargetUnit();
}

void Hud::Frame() {
    // The marker goes first, so the text lines are drawn over it.
    if (const Unit* target = MarkedTarget()) DrawTargetMarker(*target);
    for (const TextStyle& line : Lines()) layer2D->DrawText(line);
}

std::vector<TextStyle> Hud::Lines() const {
    std::vector<TextStyle> lines{HudLine("FPS: ", engine->framesPerSecond, 470.0f)};
    if (const auto* hero = dynamic_cast<const Unit*>(engine->room->HeroEntity())) {
        // The health line is added only when the hero entity is a Unit, so the FPS line is always
        // first.
        lines.push_back(HudLine("Health: ", hero->hitPoints, 20.0f));
    }
    return lines;
}

std::array<Vec3, 4> Hud::MarkerCorners(const Unit& target) const {
    const Vec3 centre{target.position.x, target.position.y + markerLift, target.position.z};
    // The spin grows with room time about the y axis: at roomTime 9 the square is turned by 90.
    const Vec3 turn{0.0f, markerDegreesPerUnit * engine->room->roomTime, 0.0f};
    std::array<Vec3, 4> corners{Vec3{-markerHalfSize, 0.0f, -markerHalfSize}, Vec3{-markerHalfSize, 0.0f, markerHalfSize},
                                Vec3{markerHalfSize, 0.0f, markerHalfSize}, Vec3{markerHalfSize, 0.0f, -markerHalfSize}};
    const MathService::Rotation rotation(turn);
    // Each corner is rotated about the origin and only then moved to the centre, so the square
    // spins about the target's own position.
    for (Vec3& corner : corners) corner = MathService::Add(centre, rotation(corner));
    return corners;
}

void Hud::DrawTargetMarker(const Unit& target) {
    TextureManager& textures = *renderer->textures;
    const std::int16_t targetTexture = textures.Find(targetTextureName);
    if (textures.GlName(targetTexture) == noGlName) return;
    // End2D pops the 2D matrices so ApplyCamera sets up the world view, and Begin2D at the end
    // restores the mode Frame's caller is in.
    layer2D->End2D();
    renderer->ApplyCamera();
    renderer->SetStates(true, true, false, true, false, false, false);
    renderer->SetBlend(BLEND_ADD, 1.0f, 1.0f, 1.0f, 1.0f);
    renderer->BindTexture(targetTexture);
    // Depth writes are off while the flat marker is drawn and turned back on right after.
    glDepthMask(GL_FALSE);
    const std::array<Vec3, 4> corners = MarkerCorners(target);
    const float cell[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2f(cell[k][0], cell[k][1]);
        glVertex3f(corners[k].x, corners[k].y, corners[k].z);
    }
    glEnd();
    glDepthMask(GL_TRUE);
    layer2D->Begin2D();
}

}  // namespace pelra
