/*
 * Draws the 3D world for one frame and runs the room's effects that are not models. DrawScene sets
 * the projection, steps the storm lighting when the room's weather is 1, and sets fog and the
 * clear colour. It then sorts entities by distance into drawTable and draws them in an order that
 * lets depth testing skip hidden work: the leading solid models nearest first, the world quads,
 * the sky box, then the remaining entities farthest first, water, lens flares and a screen fade.
 * SortEntities returns the count and DrawSolidModels returns the split index, and both index
 * drawTable. StartFade arms the fade that FadeStep advances at the end of each frame.
 */
#include "graphics/SceneRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "effects/ParticleSystem.h"
#include "effects/SoundSystem.h"
#include "engine/Engine.h"
#include "graphics/LensFlares.h"
#include "graphics/ModelRenderer.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "interface/Layer2D.h"
#include "world/Entity.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

namespace {

// Half the side of the sky cube, which is drawn around the eye. Its corners, about 17.3 away, must
// stay between the projection's near plane (0.2) and far plane (100) to avoid being clipped.
constexpr float skySize = 10.0f;
// Subtracted from the distance of a particle-category entity when sorting. Such an entity sorts as
// if 100 units nearer, so it is drawn after the other entities around it.
constexpr float particleNearer = 100.0f;

// offset is added to the room's skyTexture index to pick each face's texture, so a sky uses six
// consecutive texture entries. The corners are unit-cube vertices, scaled by skySize.
struct SkyFace {
    int offset;
    float corners[4][3];
    float texture[4][2];
};

// In drawing order; the floor comes before the top.
constexpr SkyFace skyFaces[] = {
    {0, {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
    {1, {{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
    {2, {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
    {3, {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
    {5, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
    {4, {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
};

}  // namespace

// Mode 1 starts from black (fadeValue 0) and brightens; mode 2 starts from the full picture (1)
// and darkens. Any other mode keeps the current value.
void SceneRenderer::StartFade(std::int16_t mode) {
    fadeMode = mode;
    if (mode == 1) fadeValue = 0.0f;
    if (mode == 2) fadeValue = 1.0f;
}

void SceneRenderer::DrawScene() {
    Room& room = *engine->room;
    renderer->SetProjection(room.camera.zoom);
    if (room.header.weather == 1) StormStep();
    FogStep();
    // Cleared after FogStep has set the clear colour, so background that nothing covers matches
    // the fog colour, or grey when there is no fog.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Solid models first, nearest first, so the world behind them is never
    // shaded; then the opaque world, and the sky fills only what both leave
    // open. What blends comes after, farthest first.
    const int count = SortEntities();
    const int solid = DrawSolidModels(count);
    DrawWorldQuads();
    DrawSkyBox();
    DrawEntities(solid, count);
    WaterStep();
    renderer->flares->DrawRoomFlares();
    FadeStep();
}

void SceneRenderer::ResetStorm() {
    lightningTimer = 0.0f;
    thunderTimer = 0.0f;
    flash = 0.0f;
}

// thunderTimer counts up from a negative value. When it passes 0, a far-thunder sound numbered by
// RandomInteger(1, 6) plays and the timer restarts at -50. lightningTimer fires at 10 and is
// pushed back by 20 to 40: from 10.5, minus 30 gives -19.5, or 29.5 time units until the next
// strike. A strike sets flash to 100, which falls by 50 per time unit.
void SceneRenderer::StormStep() {
    const float step = engine->TimeStep();
    RoomHeader& header = engine->room->header;
    thunderTimer += step;
    if (thunderTimer > 0.0f) {
        thunderTimer = -50.0f;
        engine->soundSystem->PlayFlat("world/weather/storm/farthunder" + std::to_string(engine->math->RandomInteger(1, 6)), 100);
    }
    lightningTimer += step;
    if (lightningTimer >= 10.0f) {
        lightningTimer -= engine->math->RandomRange(20.0f, 40.0f);
        flash = 100.0f;
        engine->soundSystem->PlayFlat("world/weather/storm/lighting" + std::to_string(engine->math->RandomInteger(1, 3)), 100);
    }
    // While a flash lasts, the ambient colour goes negative and the diffuse colour doubles, e.g.
    // flash 100 gives ambient -100 and diffuse 200. At 0 or below, both return to zero,
    // overwriting the header's colours on every stormy frame.
    if (flash > 0.0f) {
        header.ambientColor = {-flash, -flash, -flash};
        header.diffuseColor = {2.0f * flash, 2.0f * flash, 2.0f * flash};
        flash -= 50.0f * step;
    } else {
        header.ambientColor = {};
        header.diffuseColor = {};
    }
}

// Runs every frame from the room header, so fog changes apply at once. fogMode 1, 2 and 3 select
// linear, exp and exp2, and 0 means no fog. This function only ever enables GL_FOG; SetStates
// turns it off per pass while roomFog is false.
void SceneRenderer::FogStep() {
    const RoomHeader& header = engine->room->header;
    renderer->roomFog = header.fogMode != 0;
    if (renderer->roomFog) glEnable(GL_FOG);
    switch (header.fogMode) {
        case 1: glFogi(GL_FOG_MODE, GL_LINEAR); break;
        case 2: glFogi(GL_FOG_MODE, GL_EXP); break;
        case 3: glFogi(GL_FOG_MODE, GL_EXP2); break;
        default: break;
    }
    glFogf(GL_FOG_START, header.fogStart);
    glFogf(GL_FOG_END, header.fogEnd);
    glFogf(GL_FOG_DENSITY, header.fogDensity);
    const GLfloat colour[4] = {header.fogColor.x, header.fogColor.y, header.fogColor.z, 1.0f};
    glFogfv(GL_FOG_COLOR, colour);
    // With fog, the background clears to the fog colour, so fogged distance and empty background
    // match.
    if (header.fogMode != 0) {
        glClearColor(header.fogColor.x, header.fogColor.y, header.fogColor.z, 1.0f);
        return;
    }
    // Without fog, the background is grey and linear fog starts far beyond the far plane (100), so
    // a pass that still has fog on shows none.
    glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 3990.0f);
    glFogf(GL_FOG_END, 4000.0f);
}

// The sky lies behind everything: at the far end of the depth range, tested
// against the world drawn before it and writing no depth, so covered pixels
// cost nothing and what is drawn later sees the world's depths only.
void SceneRenderer::DrawSkyBox() {
    const Room& room = *engine->room;
    // Nothing is drawn when the room has no sky texture (a negative index) or the skybox setting
    // is off.
    if (room.skyTexture < 0 || !renderer->drawSkybox) return;
    renderer->ApplyCamera();
    // Cancels the camera's translation, so the cube stays centred on the eye and only the rotation
    // applies; the sky never comes nearer.
    glTranslatef(room.camera.eye.x, room.camera.eye.y, room.camera.eye.z);
    renderer->SetStates(true, false, false, true, false, false, false);
    glDepthMask(GL_FALSE);
    glDepthRange(1.0, 1.0);
    glColor3f(1.0f, 1.0f, 1.0f);
    // The texture replaces the vertex colour, so nothing tints the sky.
    renderer->textures->TextureColourOnly(true);
    for (const SkyFace& face : skyFaces) {
        renderer->BindTexture(static_cast<std::int16_t>(room.skyTexture + face.offset));
        // Clamped, so a face's edge does not sample the opposite border and show a seam. Wrap
        // settings belong to the texture object, so they are set back to repeat afterwards.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBegin(GL_QUADS);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2f(face.texture[k][0], face.texture[k][1]);
            glVertex3f(face.corners[k][0] * skySize, face.corners[k][1] * skySize, face.corners[k][2] * skySize);
        }
        glEnd();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    renderer->textures->TextureColourOnly(false);
    glDepthRange(0.0, 1.0);
    glDepthMask(GL_TRUE);
}

// With display lists on and a list present, the list is replayed after the camera is set. While
// quadList is still noGlName, or with the setting off, ModelRenderer draws the quads directly.
void SceneRenderer::DrawWorldQuads() {
    if (renderer->displayLists && quadList != noGlName) {
        renderer->ApplyCamera();
        glCallList(quadList);
    } else {
        renderer->models->DrawQuads(true);
    }
}

// Farthest first; an entity moves ahead only past strictly nearer ones, so
// equal distances keep slot order.
int SceneRenderer::SortEntities() {
    const Room& room = *engine->room;
    int count = 0;
    // Takes every slot from 0 to lastEntity, live or not; liveness is checked when drawing.
    // drawTable has 128 entries, so lastEntity must stay below 128.
    for (int index = 0; index <= room.lastEntity; ++index) {
        Entity& entity = room.Slot(index);
        float distance = MathService::Distance(room.camera.eye, entity.position);
        if (entity.IsCategory(CATEGORY_PARTICLES)) distance -= particleNearer;
        int at = count++;
        // Insertion sort: nearer entries move down one place. Inserting distances 5 then 9 gives
        // [5], then 9 shifts 5 down and lands first: [9, 5].
        while (at > 0 && drawTable[at - 1].distance < distance) {
            drawTable[at] = drawTable[at - 1];
            --at;
        }
        drawTable[at] = {&entity, distance};
    }
    return count;
}

// The leading run of solid models in drawing order: nothing drawn before
// them in that order shows through, so they may go before the world. The
// run ends at the first thing that blends or draws without depth testing.
int SceneRenderer::DrawSolidModels(int count) {
    ModelRenderer& models = *renderer->models;
    int solid = 0;
    for (; solid < count; ++solid) {
        const Entity& entity = *drawTable[solid].entity;
        // A dead or hidden entity does not end the run; it is skipped.
        if (!entity.IsAlive() || !entity.IsVisible()) continue;
        if (entity.IsCategory(CATEGORY_PARTICLES) || dynamic_cast<const ParticleSystem*>(&entity) != nullptr) break;
        // An entity with no model (a negative modelIndex) continues the run.
        if (entity.modelIndex >= 0 && !models.IsSolid(entity)) break;
    }
    // Drawn in reverse order, from the end of the run back to the start of the table.
    for (int k = solid - 1; k >= 0; --k) {
        Entity& entity = *drawTable[k].entity;
        if (entity.IsAlive() && entity.IsVisible()) models.DrawEntityModel(entity);
    }
    return solid;
}

// The solid models already stand; only their shadows, which blend over the
// ground, are left of them.
void SceneRenderer::DrawEntities(int solid, int count) {
    // Walks the whole table, farthest first. A particle system is drawn wherever it sorts. Entries
    // inside the solid run get only their shadow. A particle-category entity that is not a
    // ParticleSystem draws nothing here.
    for (int k = 0; k < count; ++k) {
        Entity& entity = *drawTable[k].entity;
        if (!entity.IsAlive() || !entity.IsVisible()) continue;
        // Particle systems get their own drawer.
        if (const auto* system = dynamic_cast<const ParticleSystem*>(&entity)) {
            particles.DrawParticles(*system);
        } else if (k < solid) {
            renderer->models->DrawEntityShadow(entity);
        } else if (!entity.IsCategory(CATEGORY_PARTICLES)) {
            renderer->models->DrawEntity(entity);
        }
    }
}

// A wave over grid cell (i, j). The angle grows by 6 per unit of roomTime, and neighbouring cells
// differ by 300 in i and 200 in j, or by 90 and 60 in a storm, so storm waves are broader as well
// as taller. At roomTime 10, cell (1, 0) without a storm gets angle 60 + 300 = 360.
float SceneRenderer::WaterHeight(int i, int j) const {
    const RoomHeader& header = engine->room->header;
    const bool storm = header.weather == 1;
    const float k = storm ? 0.3f : 1.0f;
    const float angle = engine->room->roomTime * 6.0f + static_cast<float>(i) * 300.0f * k + static_cast<float>(j) * 200.0f * k;
    return MathService::SinDeg(angle) * WaveAmplitude(header.weather) + header.waterLevel;
}

// Draws two blended passes over the same grid. First comes the water texture with alpha blending
// and no depth writes, so it hides nothing beneath it. Then the second texture is added, scrolling
// the opposite way, with depth writes on, so anything drawn later sits behind the surface. q moves
// at 0.67 of p, so the pattern drifts diagonally.
void SceneRenderer::WaterStep() {
    const RoomHeader& header = engine->room->header;
    if (header.waterEnabled == 0) return;
    TextureManager& textures = *renderer->textures;
    float p = engine->room->roomTime * 0.005f;
    float q = p * 0.67f;
    renderer->ApplyCamera();
    renderer->SetStates(true, true, false, true, false, false, false);
    renderer->SetBlend(BLEND_ALPHA, 1.0f, 1.0f, 1.0f, 1.0f);
    glDepthMask(GL_FALSE);
    renderer->BindTexture(textures.WellKnown(TEXTURE_WATER));
    WaterPass(p, q);
    glDepthMask(GL_TRUE);
    renderer->BindTexture(textures.WellKnown(TEXTURE_WATER_2));
    renderer->SetBlend(BLEND_ADD, 1.0f, 1.0f, 1.0f, 1.0f);
    RoomHeader& shaded = engine->room->header;
    const Vec3 colour = shaded.waterColor;
    // WaterPass reads its colour from the header, so the colour is cut to a fifth for the additive
    // pass and restored afterwards; that pass only brightens a little.
    shaded.waterColor = MathService::Scale(colour, 0.2f);
    WaterPass(-p, -q);
    shaded.waterColor = colour;
    glDepthMask(GL_TRUE);
}

// waterArea's bounds are halved into cells. Cell i spans x = 2i - 30 to 2i - 28, e.g. a bound of
// 10 gives cell 5 starting at x = -20. The bounds are inclusive, giving (s1 - s0 + 1) × (t1 - t0 +
// 1) quads. Vertex brightness scales with height above the level plus 1, so crests are brighter
// and troughs darker.
void SceneRenderer::WaterPass(float p, float q) {
    const RoomHeader& header = engine->room->header;
    const int s0 = header.waterArea[0] / 2, t0 = header.waterArea[1] / 2;
    const int s1 = header.waterArea[2] / 2, t1 = header.waterArea[3] / 2;
    const auto corner = [&](int i, int j) {
        const float f = WaterHeight(i, j) - header.waterLevel + 1.0f;
        glColor4f(f * header.waterColor.x, f * header.waterColor.y, f * header.waterColor.z, header.waterAlpha);
        glTexCoord2f(0.5f * static_cast<float>(i) + p, 0.5f * static_cast<float>(j) + q);
        glVertex3f(2.0f * static_cast<float>(i) - 30.0f, WaterHeight(i, j), 2.0f * static_cast<float>(j) - 30.0f);
    };
    glBegin(GL_QUADS);
    for (int s = s0; s <= s1; ++s) {
        for (int t = t0; t <= t1; ++t) {
            corner(s, t);
            corner(s + 1, t);
            corner(s + 1, t + 1);
            corner(s, t + 1);
        }
    }
    glEnd();
}

// Mode 1 raises fadeValue by 0.05 per time unit, taking 20 units from black to clear; mode 2
// lowers it. A full-screen darkening quad with alpha 1 - fadeValue keeps fadeValue of the picture,
// e.g. 0.25 keeps 25%. Other non-zero modes draw at the current value without changing it.
void SceneRenderer::FadeStep() {
    if (fadeMode == 0) return;
    if (fadeMode == 1) fadeValue += 0.05f * engine->TimeStep();
    if (fadeMode == 2) fadeValue -= 0.05f * engine->TimeStep();
    Layer2D& layer = *renderer->layer2D;
    layer.Begin2D();
    renderer->SetStates(false, true, false, false, false, false, false);
    renderer->SetBlend(BLEND_DARKEN, 1.0f, 1.0f, 1.0f, 1.0f - fadeValue);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(Layer2D::screenWidth, 0.0f);
    glVertex2f(Layer2D::screenWidth, Layer2D::screenHeight);
    glVertex2f(0.0f, Layer2D::screenHeight);
    glEnd();
    layer.End2D();
    // Once fadeValue leaves 0..1, the mode returns to 0, and later frames draw no fade quad at
    // all.
    if (fadeValue < 0.0f || fadeValue > 1.0f) fadeMode = 0;
}

}  // namespace pelra
