/*
 * Draws models and room geometry with fixed-function OpenGL. DrawModel, RecordModel and
 * DrawRecorded look up a loaded model; Place applies the camera, chooses lights and sets the model
 * transform; DrawGroups then sends each visible group's triangles with its material, skin and
 * optional detail texture. Static draws copy vertex positions into the reused skinned buffer,
 * while animated draws evaluate and skin the animation first and add the model's scale. An entity
 * draws its shadow, then either its compiled display list or the full path. CompileRoom records
 * entity models and the lightmapped room quads into display lists, and FreeRoomLists releases
 * them.
 */
#include "graphics/ModelRenderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/platform/Window.h"
#include "graphics/Model.h"
#include "graphics/ModelEngine.h"
#include "graphics/Renderer.h"
#include "graphics/SceneRenderer.h"
#include "graphics/TextureManager.h"
#include "world/Entity.h"
#include "world/Room.h"

namespace pelra {

namespace {

// OpenGL 1.x guarantees at least eight lights, GL_LIGHT0 to GL_LIGHT7.
constexpr int glLightCount = 8;

// A position with w = 0 gives a directional light, w = 1 a point light attenuated by the three
// factors.
void SetLight(int index, const GLfloat ambient[4], const GLfloat diffuse[4], const GLfloat position[4],
              const GLfloat specular[4], float constant, float linear, float quadratic) {
    const GLenum light = GL_LIGHT0 + static_cast<GLenum>(index);
    glLightfv(light, GL_AMBIENT, ambient);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_SPECULAR, specular);
    glLightf(light, GL_CONSTANT_ATTENUATION, constant);
    glLightf(light, GL_LINEAR_ATTENUATION, linear);
    glLightf(light, GL_QUADRATIC_ATTENUATION, quadratic);
    glEnable(light);
}

}  // namespace

Model* ModelRenderer::CheckedModel(std::int16_t modelIndex) {
    // A negative index is reported; an out-of-range or unloaded slot gives null silently.
    if (modelIndex < 0) {
        engine->ReportError("GL_MODEL", "No model specified!");
        return nullptr;
    }
    Model* model = engine->modelEngine->ModelAt(modelIndex);
    return model != nullptr && model->loaded ? model : nullptr;
}

void ModelRenderer::SetUpLights(bool lit, Vec3 centre, float sizeXZ, float sizeUp, float sizeDown) {
    // Unlit models still get shading, from one fixed white directional light; all other lights are
    // turned off.
    if (!lit) {
        const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
        const GLfloat position[4] = {0.0f, 0.7f, 0.7f, 0.0f}, specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glEnable(GL_LIGHTING);
        SetLight(0, ambient, diffuse, position, specular, 1.0f, 0.0f, 0.0f);
        for (int k = 1; k < glLightCount; ++k) glDisable(GL_LIGHT0 + static_cast<GLenum>(k));
        return;
    }
    const Room& room = *engine->room;
    const RoomHeader& header = room.header;
    int used = 0;
    // A room whose diffuse colour is black has no sun; otherwise it takes light 0, with the
    // ambient colour also used as specular.
    if (!Equal(header.diffuseColor, Vec3{})) {
        const Vec3 a = header.ambientColor, d = header.diffuseColor, p = header.lightPosition;
        const GLfloat ambient[4] = {a.x, a.y, a.z, 1.0f}, diffuse[4] = {d.x, d.y, d.z, 1.0f};
        const GLfloat position[4] = {p.x, p.y, p.z, 0.0f};
        glEnable(GL_LIGHTING);
        SetLight(0, ambient, diffuse, position, ambient, 1.0f, 0.0f, 0.0f);
        used = 1;
    }
    // Every light from the first free one is switched off before room lights switch them back on
    // one at a time, so lights from the previous model do not linger.
    for (int k = used; k < glLightCount; ++k) glDisable(GL_LIGHT0 + static_cast<GLenum>(k));
    // Room lights fill the free lights in order; once all eight are used the rest are ignored.
    for (int index = 0; index <= room.lastLight && used < glLightCount; ++index) {
        const Light& light = room.lights[index];
        if (!light.IsUsed() || !light.IsEnabled() || light.range <= 0.0f) continue;
        // The model's box is enlarged by 1 on each extent before testing reach.
        if (!light.ReachesBox(centre, sizeXZ + 1.0f, sizeUp + 1.0f, sizeDown + 1.0f)) continue;
        const Vec3 c = light.currentColor, p = light.position;
        const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f}, colour[4] = {c.x, c.y, c.z, 1.0f};
        const GLfloat position[4] = {p.x, p.y, p.z, 1.0f};
        // Only quadratic attenuation, 1 / range: for range 4 the light is at full strength at
        // distance 2 and a quarter at distance 4.
        SetLight(used++, black, colour, position, colour, 0.0f, 0.0f, 1.0f / light.range);
    }
}

void ModelRenderer::Place(const Model& model, Vec3 position, Vec3 rotation, bool lit) {
    renderer->ApplyCamera();
    SetUpLights(lit, position, model.extentXZ, model.extentUp, model.extentDown);
    glTranslatef(position.x, position.y, position.z);
    // Applied to vertices in reverse order: roll about Z, then pitch about X, then yaw about Y
    // turned by 180 degrees; pitch and roll are negated.
    glRotatef(rotation.y + 180.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(-rotation.x, 1.0f, 0.0f, 0.0f);
    glRotatef(-rotation.z, 0.0f, 0.0f, 1.0f);
}

void ModelRenderer::DrawGroups(Model& model, const std::vector<Vec3>& positions, float drawScale, Vec3 colour,
                               std::int16_t blend, float alpha, DrawKind kind) {
    TextureManager& textures = *renderer->textures;
    for (const Model::Group& group : model.groups) {
        if (!group.visible) continue;
        // States are set again for every group, because the animated blend pass of an earlier
        // group changes them.
        renderer->SetStates(blend == 0, false, true, false, model.cullFace, true, true);
        if (blend != 0) {
            // Blended groups do not write depth; the mask is restored only after the last group.
            glDepthMask(GL_FALSE);
            renderer->SetBlend(blend, colour.x, colour.y, colour.z, alpha);
        }
        // A group with no material uses material 0; a group whose material does not exist is not
        // drawn.
        const std::size_t materialIndex = group.material < 0 ? 0 : static_cast<std::size_t>(group.material);
        if (materialIndex >= model.materials.size()) continue;
        const Model::Material& material = model.materials[materialIndex];
        // The skin index is reduced modulo skinCount, so index 10 uses skin 2.
        const std::uint32_t skin = model.skins[static_cast<std::size_t>(material.skinIndex) % Model::skinCount];
        // The detail map needs a textured material and multitexturing; its coordinates are the
        // skin's scaled by detailScale.
        const bool twoUnits = material.hasTexture && model.detailMap && renderer->multitexturing;
        if (twoUnits) {
            textures.SetLayerId(skin, 0, 0);
            textures.SetLayerId(model.detailTexture, 1, 1);
        } else if (material.hasTexture && skin != noGlName) {
            renderer->BindTextureId(skin);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        glMaterialfv(GL_FRONT, GL_AMBIENT, material.ambient.data());
        glMaterialfv(GL_FRONT, GL_DIFFUSE, material.diffuse.data());
        glMaterialfv(GL_FRONT, GL_SPECULAR, material.specular.data());
        glMaterialf(GL_FRONT, GL_SHININESS, material.shininess);
        glMaterialfv(GL_FRONT, GL_EMISSION, material.emissive.data());
        // The caller's colour tints the material's diffuse colour; alpha comes straight from the
        // caller.
        glColor4f(colour.x * material.diffuse[0], colour.y * material.diffuse[1], colour.z * material.diffuse[2], alpha);
        // An animated model with its own blend mode is drawn darkening, overriding the caller's
        // blend for this group, with depth writes off for the remaining groups.
        if (kind == DrawKind::Animated && material.hasTexture && model.blendMode != 0) {
            glDepthMask(GL_FALSE);
            renderer->SetStates(true, true, false, true, true, false, false);
            renderer->SetBlend(BLEND_DARKEN, 1.0f, 1.0f, 1.0f, alpha);
        }
        if (material.hasTexture && model.alphaTest) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, model.alphaRef);
        }
        glBegin(GL_TRIANGLES);
        for (std::uint16_t triangleIndex : group.triangles) {
            // Triangle and vertex indices past the arrays are skipped.
            if (triangleIndex >= model.triangles.size()) continue;
            const Model::Triangle& triangle = model.triangles[triangleIndex];
            for (int corner = 0; corner < 3; ++corner) {
                const std::uint16_t vertex = triangle.vertices[corner];
                if (vertex >= positions.size()) continue;
                const Vec3 normal = triangle.normals[corner];
                glNormal3f(normal.x, normal.y, normal.z);
                const float s = triangle.s[corner], t = triangle.t[corner];
                if (twoUnits) {
                    textures.MultiTexCoord(s, t, s * model.detailScale, t * model.detailScale);
                } else {
                    glTexCoord2f(s, t);
                }
                const Vec3 p = positions[vertex];
                // For animated models drawScale already includes model.scale, since
                // skinnedVertices is built from unscaled vertices.
                glVertex3f(p.x * drawScale, p.y * drawScale, p.z * drawScale);
            }
        }
        glEnd();
        // Alpha test and the second texture layer are turned off after each group, so the next
        // group starts without them.
        glDisable(GL_ALPHA_TEST);
        textures.DisableSecondLayer();
    }
    glDepthMask(GL_TRUE);
}

void ModelRenderer::DrawModel(std::int16_t modelIndex, Vec3 position, Vec3 rotation, float scale, Vec3 colour,
                              bool lit, std::int16_t blend, float alpha, std::int16_t /*shadowType*/,
                              float /*shadowSize*/, std::int16_t animIndex, float animTime) {
    Model* model = CheckedModel(modelIndex);
    if (model == nullptr) return;
    // Animation indices outside the model's animations draw its vertex positions unchanged;
    // resizing the shared buffer allocates only when a model has more vertices than any drawn
    // before.
    if (animIndex < 0 || animIndex >= static_cast<std::int16_t>(model->animations.size())) {
        skinned.resize(model->vertices.size());
        for (std::size_t k = 0; k < model->vertices.size(); ++k) skinned[k] = model->vertices[k].position;
        Place(*model, position, rotation, lit);
        DrawGroups(*model, skinned, scale, colour, blend, alpha, DrawKind::Static);
        return;
    }
    // Must precede SkinVertices, which uses the final matrices as last evaluated.
    model->EvaluateAnimation(animIndex, animTime);
    model->SkinVertices(animIndex);
    Place(*model, position, rotation, lit);
    DrawGroups(*model, model->skinnedVertices, scale * model->scale, colour, blend, alpha, DrawKind::Animated);
}

// Applies no camera, lights or transform, so the geometry stays in model space; DrawRecorded
// applies Place before calling the list.
void ModelRenderer::RecordModel(std::int16_t modelIndex, float scale, Vec3 colour, std::int16_t blend, float alpha) {
    Model* model = CheckedModel(modelIndex);
    if (model == nullptr) return;
    skinned.resize(model->vertices.size());
    for (std::size_t k = 0; k < model->vertices.size(); ++k) skinned[k] = model->vertices[k].position;
    DrawGroups(*model, skinned, scale, colour, blend, alpha, DrawKind::Recorded);
}

void ModelRenderer::DrawRecorded(std::int16_t modelIndex, std::uint32_t list, Vec3 position, Vec3 rotation, bool lit) {
    Model* model = CheckedModel(modelIndex);
    if (model == nullptr) return;
    Place(*model, position, rotation, lit);
    glCallList(list);
}

void ModelRenderer::DrawEntity(Entity& entity) {
    DrawEntityShadow(entity);
    DrawEntityModel(entity);
}

bool ModelRenderer::IsSolid(const Entity& entity) const {
    // Solid only when neither the entity nor its loaded model blends; no model or an unloaded one
    // is not solid.
    if (entity.modelIndex < 0 || entity.blendMode != 0) return false;
    const Model* model = engine->modelEngine->ModelAt(entity.modelIndex);
    return model != nullptr && model->loaded && model->blendMode == 0;
}

void ModelRenderer::DrawEntityShadow(const Entity& entity) {
    // Only shadow type 1 draws a shadow, and only for entities with a model.
    if (entity.modelIndex >= 0 && entity.shadowType == 1) DrawShadow(entity.position.x, entity.position.z, entity.shadowSize);
}

void ModelRenderer::DrawEntityModel(Entity& entity) {
    if (entity.modelIndex < 0) return;
    // The compiled list is used only when one exists, the entity runs no animation (index exactly
    // -1) and the renderer uses display lists; otherwise the full path runs.
    if (entity.displayList != noGlName && entity.animState.animIndex == -1 && renderer->displayLists) {
        DrawRecorded(entity.modelIndex, entity.displayList, entity.position, entity.rotation, entity.lit);
        return;
    }
    // All groups are shown before PreDraw runs, so changes PreDraw makes to the model apply to
    // this draw.
    if (Model* model = engine->modelEngine->ModelAt(entity.modelIndex)) model->ShowAllGroups();
    entity.PreDraw();
    DrawModel(entity.modelIndex, entity.position, entity.rotation, entity.scale, entity.color, entity.lit,
              entity.blendMode, entity.alpha, entity.shadowType, entity.shadowSize, entity.animState.animIndex,
              entity.animState.time);
}

void ModelRenderer::DrawShadow(float x, float z, float size) {
    const Room& room = *engine->room;
    renderer->SetStates(true, true, false, true, false, false, false);
    renderer->SetBlend(BLEND_DARKEN, 1.0f, 1.0f, 1.0f, 0.3f);
    renderer->BindTexture(renderer->textures->WellKnown(TEXTURE_SHADOW));
    renderer->ApplyCamera();
    // Lifted 0.02 so the shadow sits just above the ground it follows.
    glTranslatef(0.0f, 0.02f, 0.0f);
    glDepthMask(GL_FALSE);
    // Each corner is x, z, s, t; a size of 0.5 gives a 1 by 1 square around the entity, each
    // corner raised to the ground height beneath it.
    const float corners[4][4] = {{x - size, z - size, 0, 1}, {x + size, z - size, 1, 1}, {x + size, z + size, 1, 0},
                                 {x - size, z + size, 0, 0}};
    glBegin(GL_QUADS);
    for (const auto& corner : corners) {
        glTexCoord2f(corner[2], corner[3]);
        glVertex3f(corner[0], room.GroundHeight(corner[0], corner[1]), corner[1]);
    }
    glEnd();
    glDepthMask(GL_TRUE);
}

void ModelRenderer::DrawQuads(bool withCamera) {
    const Room& room = *engine->room;
    TextureManager& textures = *renderer->textures;
    textures.TextureColourOnly(true);
    for (int index = 0; index <= room.lastQuad; ++index) {
        const WorldQuad& quad = room.quads[index];
        if (!quad.IsUsed()) continue;
        // When compiling, the camera is left out so the list can be drawn under whatever camera is
        // current when called.
        if (withCamera) renderer->ApplyCamera();
        renderer->SetStates(true, false, true, true, true, false, false);
        // The current colour's alpha passes through both units: keep it neutral.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        textures.SetTwoTextures(quad.baseTexture, quad.lightmapTexture);
        glNormal3f(quad.normal.x, quad.normal.y, quad.normal.z);
        // The lightmap is sampled at its outer texel centres.
        const float w = quad.lightmapWidth > 0 ? quad.lightmapWidth : 1.0f;
        const float h = quad.lightmapHeight > 0 ? quad.lightmapHeight : 1.0f;
        glBegin(GL_QUADS);
        // Corners are sent in reverse order, 3 down to 0.
        for (int corner = 3; corner >= 0; --corner) {
            const QuadCorner& c = quad.corners[corner];
            // The lightmap coordinate depends only on the corner: for width 16, corners 0 and 3
            // use 0.5 / 16 = 0.03125, corners 1 and 2 use 0.96875.
            const float a = corner == 0 || corner == 3 ? 0.5f / w : 1.0f - 0.5f / w;
            const float b = corner == 0 || corner == 1 ? 0.5f / h : 1.0f - 0.5f / h;
            textures.MultiTexCoord(c.u, c.v, a, b);
            glVertex3f(c.position.x, c.position.y, c.position.z);
        }
        glEnd();
    }
    textures.DisableSecondLayer();
    textures.TextureColourOnly(false);
}

void ModelRenderer::CompileRoom() {
    // Display lists need a current GL context; without one nothing is compiled and the existing
    // lists stay as they are.
    if (!platform::GlContextCurrent()) return;
    Room& room = *engine->room;
    for (int index = 0; index <= room.lastEntity; ++index) {
        if (room.Slot(index).IsAlive()) room.Slot(index).CompileModel();
    }
    SceneRenderer& scene = *renderer->scene;
    // A room without quads keeps no quad list.
    if (room.lastQuad < 0) {
        scene.quadList = noGlName;
        return;
    }
    // The quads are recorded without the camera, so the list holds world positions only.
    scene.quadList = glGenLists(1);
    glNewList(scene.quadList, GL_COMPILE);
    DrawQuads(false);
    glEndList();
}

void ModelRenderer::FreeEntityList(Entity& entity) { entity.displayList.Reset(); }

void ModelRenderer::FreeRoomLists() {
    Room& room = *engine->room;
    // Every entity slot is freed, not only those up to lastEntity.
    for (int index = 0; index < Room::entityCount; ++index) FreeEntityList(room.Slot(index));
    renderer->scene->quadList.Reset();
}

}  // namespace pelra
