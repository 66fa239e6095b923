#include "graphics/ParticleDrawer.h"

#include <GL/gl.h>

#include <algorithm>

#include "effects/ParticleSystem.h"
#include "engine/Engine.h"
#include "graphics/Model.h"
#include "graphics/ModelEngine.h"
#include "graphics/ModelRenderer.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

namespace {

constexpr std::int16_t modelParticle = 0;
constexpr std::int16_t spriteParticle = 1;

}  // namespace

std::array<Vec3, 4> SpriteCorners(const Particle& particle, Vec3 viewRotation) {
    // The square lies in its local plane x = 0; a quarter turn makes a
    // billboard's face the view's forward, a half turn puts another sprite's
    // cell along its own forward.
    Vec3 facing = particle.rotation;
    float turn = 180.0f;
    if (particle.billboard) {
        facing = particle.upright ? Vec3{0.0f, viewRotation.y, 0.0f} : viewRotation;
        turn = 90.0f;
    }
    const float s = particle.size;
    std::array<Vec3, 4> corners{Vec3{0.0f, s, -s}, Vec3{0.0f, s, s}, Vec3{0.0f, -s, s}, Vec3{0.0f, -s, -s}};
    for (Vec3& corner : corners) {
        corner = MathService::Rotate(MathService::Rotate(corner, {-particle.tilt, turn, 0.0f}), facing);
    }
    return corners;
}

bool SpriteTooNearTheEye(const Particle& particle, Vec3 eye, float zoom, float sizes) {
    const float nearest = particle.size * std::max(zoom, 1.0f) * sizes;
    const Vec3 d{particle.position.x - eye.x, particle.position.y - eye.y, particle.position.z - eye.z};
    return d.x * d.x + d.y * d.y + d.z * d.z < nearest * nearest;
}

void ParticleDrawer::DrawParticles(const ParticleSystem& system) {
    const ViewCamera& camera = engine->room->camera;
    for (int index = 0; index <= system.lastParticle; ++index) {
        if (!system.InUse(index)) continue;
        const Particle& particle = system.particles[static_cast<std::size_t>(index)];
        if (particle.drawKind == modelParticle) DrawModelParticle(system, particle);
        if (particle.drawKind == spriteParticle &&
            !SpriteTooNearTheEye(particle, camera.eye, camera.zoom, system.clearOfTheEye)) {
            DrawSprite(particle);
        }
    }
}

void ParticleDrawer::DrawModelParticle(const ParticleSystem& system, const Particle& particle) {
    Model* model = engine->modelEngine->ModelAt(particle.model);
    if (model == nullptr) return;
    model->ShowAllGroups();
    renderer->models->DrawModel(particle.model, particle.position, particle.rotation, particle.size, particle.color,
                                system.lit, particle.mode, particle.value, system.shadowType, system.shadowSize, -1,
                                0.0f);
}

void ParticleDrawer::DrawSprite(const Particle& particle) {
    TextureManager& textures = *renderer->textures;
    if (particle.texture < 0 || particle.texture > textures.lastIndex) return;
    const TextureEntry& texture = textures.entries[static_cast<std::size_t>(particle.texture)];
    if (texture.width <= 0 || texture.height <= 0) return;

    renderer->SetStates(true, true, false, true, false, false, false);
    glDepthMask(GL_FALSE);
    renderer->ApplyCamera();
    glTranslatef(particle.position.x, particle.position.y, particle.position.z);
    renderer->BindTexture(particle.texture);

    const float width = static_cast<float>(texture.width);
    const float height = static_cast<float>(texture.height);
    const float u0 = particle.cellColumn * particle.cellWidth / width;
    const float u1 = (particle.cellColumn + 1.0f) * particle.cellWidth / width;
    const float vTop = 1.0f - particle.cellRow * particle.cellHeight / height;
    const float vBottom = 1.0f - (particle.cellRow + 1.0f) * particle.cellHeight / height;
    const std::array<Vec3, 4> corners = SpriteCorners(particle, engine->room->camera.rotation);
    const float cell[4][2] = {{u0, vTop}, {u1, vTop}, {u1, vBottom}, {u0, vBottom}};
    auto quad = [&] {
        glBegin(GL_QUADS);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2f(cell[k][0], cell[k][1]);
            glVertex3f(corners[k].x, corners[k].y, corners[k].z);
        }
        glEnd();
    };
    std::int16_t mode = particle.mode;
    if (mode == BLEND_DARKEN_THEN_ADD) {
        renderer->SetBlend(BLEND_DARKEN, 1.0f, 1.0f, 1.0f, particle.value);
        quad();
        mode = BLEND_ADD;
    }
    renderer->SetBlend(mode, particle.color.x, particle.color.y, particle.color.z, particle.value);
    quad();
    glDepthMask(GL_TRUE);
}

}  // namespace pelra
