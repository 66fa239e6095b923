#pragma once

#include <cstdint>
#include <vector>

#include "engine/Vec3.h"

namespace pelra {

class Engine;
class Renderer;
class Entity;
class Model;

// Draws models (static, skinned or from display lists) with the room's
// lights, entities with their ground shadows, and the room's world quads.
class ModelRenderer {
public:
    Engine* engine = nullptr;
    Renderer* renderer = nullptr;

    void DrawModel(std::int16_t modelIndex, Vec3 position, Vec3 rotation, float scale, Vec3 colour, bool lit,
                   std::int16_t blend, float alpha, std::int16_t shadowType, float shadowSize, std::int16_t animIndex,
                   float animTime);
    void RecordModel(std::int16_t modelIndex, float scale, Vec3 colour, std::int16_t blend, float alpha);
    void DrawRecorded(std::int16_t modelIndex, std::uint32_t list, Vec3 position, Vec3 rotation, bool lit);
    void DrawEntity(Entity& entity);
    // A solid model writes every pixel it covers with depth, so it may be
    // drawn before the world without changing the picture.
    bool IsSolid(const Entity& entity) const;
    void DrawEntityModel(Entity& entity);
    void DrawEntityShadow(const Entity& entity);
    void DrawShadow(float x, float z, float size);
    void SetUpLights(bool lit, Vec3 centre, float sizeXZ, float sizeUp, float sizeDown);
    void DrawQuads(bool withCamera);
    void CompileRoom();
    void FreeRoomLists();
    // Frees one entity's display list, as it leaves its slot.
    void FreeEntityList(Entity& entity);

private:
    enum class DrawKind { Static, Recorded, Animated };

    Model* CheckedModel(std::int16_t modelIndex);
    void Place(const Model& model, Vec3 position, Vec3 rotation, bool lit);
    void DrawGroups(Model& model, const std::vector<Vec3>& positions, float drawScale, Vec3 colour,
                    std::int16_t blend, float alpha, DrawKind kind);

    std::vector<Vec3> skinned;  // reused, so skinning allocates nothing per frame
};

}  // namespace pelra
