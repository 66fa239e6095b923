/*
 * Draws the particles of one system in slot order. A model particle goes straight to
 * ModelRenderer::DrawModel. A sprite particle is queued in the member run, four corners built by
 * SpriteCorners, and the run is drawn as one quad batch by DrawRun when the sprite look changes,
 * when a model particle comes next, or at the end. DrawParticles clears the run first and flushes
 * it last, so no sprite is carried over from an earlier call.
 */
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
    // Without billboarding, the half turn about the local plane lays the atlas cell along the
    // particle's own forward direction.
    float turn = 180.0f;
    if (particle.billboard) {
        facing = particle.upright ? Vec3{0.0f, viewRotation.y, 0.0f} : viewRotation;
        turn = 90.0f;
    }
    const float s = particle.size;
    std::array<Vec3, 4> corners{Vec3{0.0f, s, -s}, Vec3{0.0f, s, s}, Vec3{0.0f, -s, s}, Vec3{0.0f, -s, -s}};
    // The cell rotation, with tilt negated, runs first, so tilt spins the square in its own plane
    // before the facing rotation turns it.
    const MathService::Rotation toCell({-particle.tilt, turn, 0.0f}), toFacing(facing);
    for (Vec3& corner : corners) corner = toFacing(toCell(corner));
    return corners;
}

bool SpriteTooNearTheEye(const Particle& particle, Vec3 eye, float zoom, float sizes) {
    // For example, size 0.5, zoom 0.8 (raised to 1) and sizes 4 give nearest 2. Squared lengths
    // are compared, so no square root is taken.
    const float nearest = particle.size * std::max(zoom, 1.0f) * sizes;
    const Vec3 d{particle.position.x - eye.x, particle.position.y - eye.y, particle.position.z - eye.z};
    return d.x * d.x + d.y * d.y + d.z * d.z < nearest * nearest;
}

// Sprites are drawn in runs that share a texture, blend mode, colour and
// strength, one draw a run: a draw costs the software rasterizer more than
// a small sprite's pixels. Within a run the order stays; a two-pass sprite's
// passes go run by run, which only differs where two of its sprites overlap.
void ParticleDrawer::DrawParticles(const ParticleSystem& system) {
    const ViewCamera& camera = engine->room->camera;
    run.vertices.clear();
    // lastParticle is inclusive. Free slots below it are skipped.
    for (int index = 0; index <= system.lastParticle; ++index) {
        if (!system.InUse(index)) continue;
        const Particle& particle = system.particles[static_cast<std::size_t>(index)];
        if (particle.drawKind == modelParticle) {
            // Pending sprites are drawn before the model so the slot order stays the drawing
            // order.
            DrawRun();
            DrawModelParticle(system, particle);
        }
        // A drawKind that is neither of the two values draws nothing.
        if (particle.drawKind == spriteParticle &&
            !SpriteTooNearTheEye(particle, camera.eye, camera.zoom, system.clearOfTheEye)) {
            AddSprite(particle);
        }
    }
    DrawRun();
}

void ParticleDrawer::DrawModelParticle(const ParticleSystem& system, const Particle& particle) {
    Model* model = engine->modelEngine->ModelAt(particle.model);
    if (model == nullptr) return;
    model->ShowAllGroups();
    renderer->models->DrawModel(particle.model, particle.position, particle.rotation, particle.size, particle.color,
                                system.lit, particle.mode, particle.value, system.shadowType, system.shadowSize, -1,
                                0.0f);
}

void ParticleDrawer::AddSprite(const Particle& particle) {
    TextureManager& textures = *renderer->textures;
    // An index outside the texture table or a texture with no size is skipped. A zero width or
    // height would divide by zero below.
    if (particle.texture < 0 || particle.texture > textures.lastIndex) return;
    const TextureEntry& texture = textures.entries[static_cast<std::size_t>(particle.texture)];
    if (texture.width <= 0 || texture.height <= 0) return;
    const SpriteLook look{particle.texture, particle.mode, particle.color, particle.value};
    // A new look ends the current run. The first sprite into an empty run only sets the look.
    if (!run.vertices.empty() && !(run.look == look)) DrawRun();
    run.look = look;

    const float width = static_cast<float>(texture.width);
    const float height = static_cast<float>(texture.height);
    // For example, cellColumn 2, cellWidth 64 and width 256 give u0 0.5 and u1 0.75. For v, row 0
    // with cellHeight 64 and height 256 gives vTop 1 and vBottom 0.75, since v is measured from
    // the bottom.
    const float u0 = particle.cellColumn * particle.cellWidth / width;
    const float u1 = (particle.cellColumn + 1.0f) * particle.cellWidth / width;
    const float vTop = 1.0f - particle.cellRow * particle.cellHeight / height;
    const float vBottom = 1.0f - (particle.cellRow + 1.0f) * particle.cellHeight / height;
    const std::array<Vec3, 4> corners = SpriteCorners(particle, engine->room->camera.rotation);
    const float cell[4][2] = {{u0, vTop}, {u1, vTop}, {u1, vBottom}, {u0, vBottom}};
    // Corners and cell coordinates share one order, so each corner gets its matching cell corner.
    for (int k = 0; k < 4; ++k) {
        run.vertices.push_back({cell[k][0], cell[k][1], MathService::Add(corners[k], particle.position)});
    }
}

void ParticleDrawer::DrawRun() {
    if (run.vertices.empty()) return;
    renderer->SetStates(true, true, false, true, false, false, false);
    // Depth writes stay off while the run is drawn and are turned back on at the end.
    glDepthMask(GL_FALSE);
    renderer->ApplyCamera();
    renderer->BindTexture(run.look.texture);
    const auto quads = [this] {
        glBegin(GL_QUADS);
        for (const SpriteVertex& vertex : run.vertices) {
            glTexCoord2f(vertex.u, vertex.v);
            glVertex3f(vertex.position.x, vertex.position.y, vertex.position.z);
        }
        glEnd();
    };
    const SpriteLook& look = run.look;
    std::int16_t mode = look.mode;
    // The first pass darkens with white at the look's strength. The second pass adds with the
    // look's colour.
    if (mode == BLEND_DARKEN_THEN_ADD) {
        renderer->SetBlend(BLEND_DARKEN, 1.0f, 1.0f, 1.0f, look.value);
        quads();
        mode = BLEND_ADD;
    }
    renderer->SetBlend(mode, look.colour.x, look.colour.y, look.colour.z, look.value);
    quads();
    glDepthMask(GL_TRUE);
    // Clearing keeps the vector's capacity for the next run.
    run.vertices.clear();
}

}  // namespace pelra
