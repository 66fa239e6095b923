#pragma once

#include <array>
#include <cstdint>

#include "graphics/GlName.h"
#include "graphics/GlHandle.h"
#include "graphics/ParticleDrawer.h"

namespace pelra {

class Engine;
class Renderer;
class Entity;

// Draws one frame of the 3D world in the playing states, and owns the
// room-wide effects that are not models: sky box, fog, water, storm, fade.
class SceneRenderer {
public:
    // How far the water's waves rise above and fall below its level: six
    // times as far in a storm.
    static float WaveAmplitude(std::int16_t weather) { return weather == 1 ? 0.6f : 0.1f; }

    Engine* engine = nullptr;
    Renderer* renderer = nullptr;
    ParticleDrawer particles;

    void DrawScene();
    void StartFade(std::int16_t mode);
    // Every room's storm starts anew: no flash or thunder carried in.
    void ResetStorm();

    struct DrawEntry {
        Entity* entity = nullptr;
        float distance = 0.0f;
    };
    std::array<DrawEntry, 128> drawTable{};
    float lightningTimer = 0.0f;
    float thunderTimer = 0.0f;
    float flash = 0.0f;
    GlHandle<DisplayListFreer, noGlName> quadList;
    float fadeValue = 1.0f;
    std::int16_t fadeMode = 0;

private:
    void StormStep();
    void FogStep();
    void DrawSkyBox();
    void DrawWorldQuads();
    int SortEntities();
    int DrawSolidModels(int count);
    void DrawEntities(int solid, int count);
    void WaterStep();
    void WaterPass(float p, float q);
    float WaterHeight(int i, int j) const;
    void FadeStep();
};

}  // namespace pelra
