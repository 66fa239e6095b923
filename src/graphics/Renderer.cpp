/*
 * Drives each frame's drawing. DrawFrame reads the setting keys, applies shading and polygon
 * smoothing, picks what to draw from the game state, and reports any GL error left afterwards. The
 * constructor creates the sub-renderers. ConnectParts must then give each of them the engine and
 * renderer pointers before Init, which logs the GL strings and initialises the 2D layer, the
 * textures and the menus. CheckExtensions loads the multitexture entry points only when both
 * required extensions are listed. The other helpers set GL state shared by the sub-renderers:
 * capability switches, blend modes, texture binding, the projection and the camera's modelview.
 */
#include "graphics/Renderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "engine/Engine.h"
#include "engine/Game.h"
#include "engine/Input.h"
#include "graphics/DebugOverlay.h"
#include "graphics/LensFlares.h"
#include "graphics/ModelRenderer.h"
#include "graphics/SceneRenderer.h"
#include "graphics/TextureManager.h"
#include "interface/Layer2D.h"
#include "interface/Menus.h"
#include "world/Room.h"

namespace pelra {

namespace {

// glGetString returns null when it fails, for example when no context is current, and a
// std::string cannot be built from null, so null becomes an empty string.
std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

// Maps one flag onto glEnable or glDisable, so SetStates can set each capability in one line.
void Enable(GLenum capability, bool on) {
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

// Indexed by antiAliasing. The cycle in HandleSettingKeys steps it through 0, 1, 2 and back to 0.
constexpr const char* antiAliasingNames[] = {"Off", "Fast", "Nice"};

}  // namespace

Renderer::Renderer()
    : scene(std::make_unique<SceneRenderer>()),
      layer2D(std::make_unique<Layer2D>()),
      textures(std::make_unique<TextureManager>()),
      flares(std::make_unique<LensFlares>()),
      models(std::make_unique<ModelRenderer>()),
      menus(std::make_unique<Menus>()),
      overlay(std::make_unique<DebugOverlay>()) {}

Renderer::~Renderer() = default;

// Runs after construction and before Init. TextureManager::Init, for one, logs through engine, so
// the pointers must already be set. The renderer's own engine must be set first, because it is
// passed on unchecked.
void Renderer::ConnectParts() {
    layer2D->engine = engine;
    layer2D->renderer = this;
    layer2D->ConnectParts();
    scene->engine = engine;
    scene->renderer = this;
    // The particle drawer is a member of SceneRenderer rather than a separately owned part, so it
    // is wired through scene.
    scene->particles.engine = engine;
    scene->particles.renderer = this;
    textures->engine = engine;
    textures->renderer = this;
    flares->engine = engine;
    flares->renderer = this;
    models->engine = engine;
    models->renderer = this;
    menus->engine = engine;
    menus->renderer = this;
    overlay->engine = engine;
    overlay->renderer = this;
}

// Logs the GL vendor, renderer and version strings, which come out empty when no context is
// current.
void Renderer::Init() {
    layer2D->Init();
    engine->LogLine(" ");
    engine->LogLine("Initializing GL...");
    engine->LogLine(" Vendor:     " + GlString(GL_VENDOR));
    engine->LogLine(" Renderer:   " + GlString(GL_RENDERER));
    engine->LogLine(" Version:    " + GlString(GL_VERSION));
    engine->LogLine(" ");
    textures->Init();
    menus->Init();
    engine->LogLine("GL Initialization complete!");
}

void Renderer::CheckExtensions() {
    // Reports only the first missing extension. Only when both are present are the multitexture
    // entry points loaded; otherwise TextureManager's SelectUnit, MultiTexCoord and
    // DisableSecondLayer find them null and fall back to unit 0.
    const std::string extensions = " " + GlString(GL_EXTENSIONS);
    if (extensions.find("GL_ARB_multitexture") == std::string::npos) {
        engine->ReportError("QB_GL", "GL Extension 'GL_ARB_multitexture' not found!");
    } else if (extensions.find("GL_EXT_texture_env_combine") == std::string::npos) {
        engine->ReportError("QB_GL", "GL Extension 'GL_EXT_texture_env_combine' not found!");
    } else {
        textures->LoadExtensions();
    }
}

// The three parts that hold GL resources release them while every part still exists; then all
// parts are destroyed. Afterwards every part pointer is null, so the renderer must not draw again.
void Renderer::Shutdown() {
    layer2D->Shutdown();
    textures->Shutdown();
    menus->Shutdown();
    scene.reset();
    layer2D.reset();
    textures.reset();
    flares.reset();
    models.reset();
    menus.reset();
    overlay.reset();
}

// Order within a frame: setting keys, then GL state, then the display-list toggle, then drawing.
// glGetError then catches an error raised by this frame's drawing or left over from earlier.
void Renderer::DrawFrame() {
    HandleSettingKeys();
    ApplySettings();
    // Comes after the settings and counts for this frame's drawing already.
    if (engine->game->input->Pressed(ACTION_DISPLAY_LISTS)) Toggle(displayLists, "Display Lists: ", "ON", "OFF");
    DrawForGameState(engine->game->gameState);
    if (glGetError() != GL_NO_ERROR) engine->ReportError("QB_GL", "GL_ERROR detected!");
}

// Flips the flag and logs the label plus the word for its new state, e.g. "Wireframe Mode: ON"
// after wireframe is turned on.
void Renderer::Toggle(bool& setting, const char* label, const char* on, const char* off) {
    setting = !setting;
    engine->LogLine(std::string(label) + (setting ? on : off));
}

void Renderer::HandleSettingKeys() {
    Input& input = *engine->game->input;
    if (input.Pressed(ACTION_WIREFRAME)) Toggle(wireframe, "Wireframe Mode: ", "ON", "OFF");
    if (input.Pressed(ACTION_FLAT_SHADE)) Toggle(flatShade, "Flatshade Mode: ", "ON", "OFF");
    if (input.Pressed(ACTION_SKYBOX)) Toggle(drawSkybox, "Draw Skybox: ", "ON", "OFF");
    if (input.Pressed(ACTION_ANTI_ALIASING)) {
        // Steps 0 → 1 → 2 → 0; any value of 2 or more wraps to 0.
        antiAliasing = antiAliasing >= 2 ? 0 : antiAliasing + 1;
        engine->LogLine(std::string("Anti Aliasing: ") + antiAliasingNames[antiAliasing]);
    }
    if (input.Pressed(ACTION_MULTITEXTURING)) Toggle(multitexturing, "Multitexturing: ", "ENABLED", "DISABLED");
    if (input.Pressed(ACTION_DESIGNER_VIEW)) Toggle(designerView, "Designer View: ", "ON", "OFF");
}

// Runs every frame, so a setting toggled this frame already applies. Anti-aliasing 1 asks for
// GL_FASTEST and 2 for GL_NICEST; any other value turns polygon smoothing off.
void Renderer::ApplySettings() {
    glShadeModel(flatShade ? GL_FLAT : GL_SMOOTH);
    if (antiAliasing == 1 || antiAliasing == 2) {
        glEnable(GL_POLYGON_SMOOTH);
        glHint(GL_POLYGON_SMOOTH_HINT, antiAliasing == 1 ? GL_FASTEST : GL_NICEST);
    } else {
        glDisable(GL_POLYGON_SMOOTH);
    }
}

// The designer view goes over the scene but under the 2D layer, so the
// console and messages stay readable.
void Renderer::DrawWorld() {
    // Wireframe shows the room's geometry; what is drawn over it stays solid.
    glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
    scene->DrawScene();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (designerView) overlay->Draw();
}

// The HUD is drawn after the world, so it covers it.
void Renderer::DrawWorldWithHud() {
    DrawWorld();
    layer2D->DrawHudLayer();
}

// The play, no-interaction and message states draw the world plus the HUD. Saving adds the notice
// on top. The quit question draws the world without a HUD beneath the question. The menu-like
// states clear the screen and reset fog first. A state not listed draws nothing, and the buffers
// are left as they were.
void Renderer::DrawForGameState(std::int16_t gameState) {
    switch (gameState) {
        case STATE_PLAY:
        case STATE_PLAY_NO_INTERACTION:
        case STATE_MESSAGE: DrawWorldWithHud(); break;
        case STATE_LOAD_ROOM: DrawLoadingScreen("Loading room..."); break;
        case STATE_SAVING:
            DrawWorldWithHud();
            layer2D->DrawSavingNotice();
            break;
        case STATE_LOGO: ResetMenuFog(); menus->Logo(); break;
        case STATE_MAIN_MENU: ResetMenuFog(); menus->MainMenu(); break;
        case STATE_LOAD_MENU: ResetMenuFog(); menus->LoadMenu(); break;
        case STATE_NEW_GAME: ResetMenuFog(); menus->SlotMenu(); break;
        case STATE_INVENTORY: ResetMenuFog(); layer2D->DrawInventory(); break;
        case STATE_QUIT_QUESTION:
            DrawWorld();
            menus->QuitQuestion();
            break;
        default: break;
    }
}

// Sets all seven capabilities at once, so a pass never inherits them from the previous one. Fog
// comes on only when the caller asks for it and roomFog is set; SceneRenderer::FogStep sets
// roomFog each frame.
void Renderer::SetStates(bool depthTest, bool blend, bool fog, bool texture2D, bool cullFace, bool lighting,
                         bool colorMaterial) {
    Enable(GL_DEPTH_TEST, depthTest);
    Enable(GL_BLEND, blend);
    Enable(GL_FOG, fog && roomFog);
    Enable(GL_TEXTURE_2D, texture2D);
    Enable(GL_CULL_FACE, cullFace);
    Enable(GL_LIGHTING, lighting);
    Enable(GL_COLOR_MATERIAL, colorMaterial);
}

// Always enables blending. Alpha and darken-then-add share ordinary alpha blending, and add adds
// the alpha-scaled source. Darken multiplies the destination by one minus the source colour, so
// the colour is premultiplied by alpha: with r = g = b = 1 and a = 0.25 the source is 0.25 and the
// destination keeps 75%. An unknown mode leaves the blend function and colour as they were.
void Renderer::SetBlend(std::int16_t mode, float r, float g, float b, float a) {
    glEnable(GL_BLEND);
    switch (mode) {
        case BLEND_ALPHA:
        case BLEND_DARKEN_THEN_ADD: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case BLEND_ADD: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        case BLEND_DARKEN:
            glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
            glColor4f(r * a, g * a, b * a, a);
            return;
        case BLEND_SATURATE: glBlendFunc(GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_DST_ALPHA); break;
        default: return;
    }
    glColor4f(r, g, b, a);
}

// An index outside the table gets noGlName from GlName; an entry without an image gets 0, the
// default texture.
void Renderer::BindTexture(std::int16_t index) { BindTextureId(textures->GlName(index)); }

// Also enables 2D texturing, so binding alone is enough to texture what follows.
void Renderer::BindTextureId(std::uint32_t id) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id);
}

// The field of view is 45 divided by zoom, so zoom 2 gives 22.5 and a closer view. A zero display
// height counts as 1, so the aspect ratio never divides by zero. Modelview is left selected and
// reset.
void Renderer::SetProjection(float zoom) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double height = engine->displayHeight != 0 ? engine->displayHeight : 1;
    gluPerspective(45.0 / zoom, engine->displayWidth / height, 0.2, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Applies the inverse of the camera's transform: the rotations are undone in the order z, x, y,
// then the view moves by the negated eye, so world points land in camera space. Replaces the whole
// modelview matrix.
void Renderer::ApplyCamera() {
    const ViewCamera& camera = engine->room->camera;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-camera.rotation.z, 0.0f, 0.0f, 1.0f);
    glRotatef(-camera.rotation.x, 1.0f, 0.0f, 0.0f);
    glRotatef(-camera.rotation.y, 0.0f, 1.0f, 0.0f);
    glTranslatef(-camera.eye.x, -camera.eye.y, -camera.eye.z);
}

// Clears to black and draws only the given text through the 2D layer.
void Renderer::DrawLoadingScreen(const std::string& text) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    layer2D->Begin2D();
    TextStyle style;
    style.x = 500.0f;
    style.y = 460.0f;
    style.scale = 0.6f;
    style.text = text;
    layer2D->DrawText(style);
    layer2D->End2D();
}

// Clears to black and moves linear fog to start at 3990, far beyond the far plane of 100 that
// SetProjection uses. Menus therefore show no fog even when GL_FOG is still enabled.
void Renderer::ResetMenuFog() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 3990.0f);
    glFogf(GL_FOG_END, 4000.0f);
}

}  // namespace pelra

