#include "graphics/ParticleDrawer.h"

#include <GL/gl.h>

#include "effects/ParticleSystem.h"
#include "engine/Engine.h"
#include "graphics/Model.h"
#include "graphics/ModelEngine.h"
#include "graphics/ModelRenderer.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "world/Room.h"

namespace pelra {

namespace {

constexpr std::int16_t modelParticle = 0;
constexpr std::int16_t spriteParticle = 1;
// Blend mode 2 darkens what is behind before adding the colour.
constexpr std::int16_t darkenThenAdd = 2;

}  // namespace

void ParticleDrawer::DrawParticles(const ParticleSystem& system) {
    for (int index = 0; index <= system.lastParticle; ++index) {
        if (!system.InUse(index)) continue;
        const Particle& particle = system.particles[static_cast<std::size_t>(index)];
        if (particle.drawKind == modelParticle) DrawModelParticle(system, particle);
        if (particle.drawKind == spriteParticle) DrawSprite(particle);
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
    const Vec3 view = engine->room->camera.rotation;
    if (particle.billboard) {
        glRotatef(view.x, 1.0f, 0.0f, 0.0f);
        glRotatef(view.y + 90.0f, 0.0f, 1.0f, 0.0f);
        glRotatef(view.z, 0.0f, 0.0f, 1.0f);
        if (particle.upright) glRotatef(-view.x, 1.0f, 0.0f, 0.0f);
    } else {
        glRotatef(particle.rotation.y + 180.0f, 0.0f, 1.0f, 0.0f);
        glRotatef(-particle.rotation.x, 1.0f, 0.0f, 0.0f);
        glRotatef(-particle.rotation.z, 0.0f, 0.0f, 1.0f);
    }
    glRotatef(-particle.tilt, 1.0f, 0.0f, 0.0f);
    renderer->BindTexture(particle.texture);

    const float width = static_cast<float>(texture.width);
    const float height = static_cast<float>(texture.height);
    const float u0 = particle.cellColumn * particle.cellWidth / width;
    const float u1 = (particle.cellColumn + 1.0f) * particle.cellWidth / width;
    const float vTop = 1.0f - particle.cellRow * particle.cellHeight / height;
    const float vBottom = 1.0f - (particle.cellRow + 1.0f) * particle.cellHeight / height;
    const float s = particle.size;
    auto quad = [&] {
        glBegin(GL_QUADS);
        glTexCoord2f(u0, vTop);
        glVertex3f(0.0f, s, -s);
        glTexCoord2f(u1, vTop);
        glVertex3f(0.0f, s, s);
        glTexCoord2f(u1, vBottom);
        glVertex3f(0.0f, -s, s);
        glTexCoord2f(u0, vBottom);
        glVertex3f(0.0f, -s, -s);
        glEnd();
    };
    std::int16_t mode = particle.mode;
    if (mode == darkenThenAdd) {
        renderer->SetBlend(BLEND_DARKEN, 1.0f, 1.0f, 1.0f, particle.value);
        quad();
        mode = BLEND_ADD;
    }
    renderer->SetBlend(mode, particle.color.x, particle.color.y, particle.color.z, particle.value);
    quad();
    glDepthMask(GL_TRUE);
}

}  // namespace pelra
