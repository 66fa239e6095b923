#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pelra {

class Engine;
class SceneRenderer;
class Layer2D;
class TextureManager;
class LensFlares;
class ModelRenderer;
class Menus;
class DebugOverlay;

enum BlendMode : std::int16_t {
    BLEND_ALPHA = 0,
    BLEND_ADD = 1,
    // Particles draw a darkening pass, then an additive one; SetBlend alone
    // blends it like BLEND_ALPHA.
    BLEND_DARKEN_THEN_ADD = 2,
    BLEND_DARKEN = 3,
    BLEND_SATURATE = 4,
};

// Owns the OpenGL state, the render settings and the graphics sub-objects,
// and draws each frame for the current game state.
class Renderer {
public:
    Renderer();
    ~Renderer();

    Engine* engine = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<Layer2D> layer2D;
    std::unique_ptr<TextureManager> textures;
    std::unique_ptr<LensFlares> flares;
    std::unique_ptr<ModelRenderer> models;
    std::unique_ptr<Menus> menus;
    std::unique_ptr<DebugOverlay> overlay;

    // Gives every sub-object its back pointers.
    void ConnectParts();
    void Init();
    void CheckExtensions();
    void DrawFrame();
    // Toggles the settings whose keys were pressed this frame; no GL calls.
    void HandleSettingKeys();
    void Shutdown();

    void SetStates(bool depthTest, bool blend, bool fog, bool texture2D, bool cullFace, bool lighting,
                   bool colorMaterial);
    void SetBlend(std::int16_t mode, float r, float g, float b, float a);
    void BindTexture(std::int16_t index);
    void BindTextureId(std::uint32_t id);
    void SetProjection(float zoom);
    void ApplyCamera();
    void DrawLoadingScreen(const std::string& text);
    void ResetMenuFog();

    bool wireframe = false;
    bool flatShade = false;
    bool drawSkybox = true;
    bool showConsole = false;
    std::int16_t antiAliasing = 0;
    bool multitexturing = true;
    // Whether the room has fog. A room without it draws with fog off: its
    // stand-in fog starts far beyond the far plane, so the picture is the
    // same, and the rasterizer saves the work for every pixel.
    bool roomFog = true;
    bool displayLists = true;
    bool designerView = false;  // the overlay of blocked ground, shapes, zones and use boxes
    // Used when the configuration leaves them unset: blood fades.
    bool keepBloodPools = false;
    bool keepBloodSplats = false;

private:
    void ApplySettings();
    void DrawForGameState(std::int16_t gameState);
    void DrawWorld();
    void DrawWorldWithHud();
    void Toggle(bool& setting, const char* label, const char* on, const char* off);
};

}  // namespace pelra
