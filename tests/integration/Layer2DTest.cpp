// The 2D layer on a real OpenGL context: what its drawing does to the frame,
// projection to the virtual screen and the depth probe, and the text the
// running game shows.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GameRun.h"
#include "actors/Unit.h"
#include "engine/Engine.h"
#include "engine/Game.h"
#include "engine/Input.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Window.h"
#include "graphics/FrameCapture.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "interface/Console.h"
#include "interface/Layer2D.h"
#include "world/Room.h"

namespace pelra::test {
namespace {

class KeptDialogs : public platform::Dialogs {
public:
    void Show(const std::string&, const std::string& text, platform::DialogIcon) override { shown.push_back(text); }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    std::vector<std::string> shown;
};

class StillClock : public platform::Clock {
public:
    std::int32_t Milliseconds() override { return 0; }
};

class NoKeys : public platform::Keyboard {
public:
    bool Acquire() override { return true; }
    platform::KeyReadResult Read(platform::KeyState& keys) override {
        keys.fill(0);
        return platform::KeyReadResult::Ok;
    }
};

// The shipped configuration with another window size.
std::string ConfigWithSize(const GameFolder& game, int width, int height) {
    std::string config = game.Read("pelra.ini");
    const std::string shipped = "[DISPLAY_SETTINGS]\n800\n600\n";
    const auto at = config.find(shipped);
    if (at == std::string::npos) return config;
    return config.replace(at, shipped.size(),
                          "[DISPLAY_SETTINGS]\n" + std::to_string(width) + "\n" + std::to_string(height) + "\n");
}

// The engine started as the game starts it, in a copy of the generated game
// folder, on a window of the configured size.
class LiveLayerTest : public testing::Test {
protected:
    ~LiveLayerTest() override {
        window.CloseWindow();
        if (started) engine.Shutdown();
        std::filesystem::current_path(previous);
    }

    void Start(int width = 800, int height = 600) {
        if (width != 800 || height != 600) game.Write("pelra.ini", ConfigWithSize(game, width, height));
        std::filesystem::current_path(game.path);
        engine.ReadConfig();
        ASSERT_EQ(engine.displayWidth, width);
        ASSERT_EQ(engine.displayHeight, height);
        ASSERT_TRUE(window.OpenWindow("layer", engine.displayWidth, engine.displayHeight, 32, false));
        ASSERT_TRUE(engine.Init(&window, &keys));
        started = true;
        ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front();
    }

    // A grey frame of the given level to draw on.
    void ClearTo(float level) {
        glClearColor(level, level, level, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The frame so far, also kept in the game folder (PELRA_KEEP_RUNS keeps
    // the folder) to be looked at.
    RgbImage Shot(const std::string& name = "") {
        RgbImage shot = CaptureFrame(window.DrawableWidth(), window.DrawableHeight());
        if (!name.empty()) WritePng((game.path / (name + ".png")).string(), shot);
        return shot;
    }
    // The pixel under a point of the virtual screen.
    const std::uint8_t* At(const RgbImage& shot, float x, float y) const {
        return shot.Pixel(static_cast<int>(x * shot.width / 640.0f), static_cast<int>(y * shot.height / 480.0f));
    }
    Layer2D& Layer() { return *engine.renderer->layer2D; }

    std::filesystem::path previous = std::filesystem::current_path();
    GameFolder game;
    KeptDialogs dialogs;
    StillClock clock;
    NoKeys keys;
    platform::SdlWindow window{dialogs};
    Engine engine{clock, dialogs};
    bool started = false;
};

void ExpectGrey(const std::uint8_t* pixel, int level, int tolerance, const std::string& where) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel[c], level, tolerance) << where << " channel " << c;
}

struct WindowSize {
    const char* name;
    int width;
    int height;
    // A larger drawable area the picture is fitted into between bars; 0 for none.
    int drawableWidth = 0;
    int drawableHeight = 0;
};

class LayerProjectionTest : public LiveLayerTest, public testing::WithParamInterface<WindowSize> {};

TEST_P(LayerProjectionTest, WorldPointsLandOnTheVirtualScreenWhateverTheWindowSize) {
    const WindowSize& size = GetParam();
    Start(size.width, size.height);
    if (size.drawableWidth > 0) platform::ResizeView(size.drawableWidth, size.drawableHeight, size.width, size.height);
    ViewCamera& camera = engine.room->camera;
    camera.eye = {1.0f, 2.0f, 3.0f};
    camera.rotation = {0.0f, 0.0f, 0.0f};
    engine.renderer->SetProjection(camera.zoom);
    float x = 0.0f, y = 0.0f;

    ASSERT_TRUE(Layer().ProjectToScreen({1.0f, 2.0f, -7.0f}, x, y));
    EXPECT_NEAR(x, 320.0f, 0.5f);
    EXPECT_NEAR(y, 240.0f, 0.5f);

    // Half way to the right edge, and half way up: y grows downwards.
    const float reach = 10.0f * std::tan(22.5f * 3.14159265f / 180.0f);
    const float aspect = static_cast<float>(size.width) / static_cast<float>(size.height);
    ASSERT_TRUE(Layer().ProjectToScreen({1.0f + 0.5f * reach * aspect, 2.0f, -7.0f}, x, y));
    EXPECT_NEAR(x, 480.0f, 0.5f);
    EXPECT_NEAR(y, 240.0f, 0.5f);
    ASSERT_TRUE(Layer().ProjectToScreen({1.0f, 2.0f + 0.5f * reach, -7.0f}, x, y));
    EXPECT_NEAR(x, 320.0f, 0.5f);
    EXPECT_NEAR(y, 120.0f, 0.5f);

    // Behind the eye and beyond the far plane nothing projects.
    for (const Vec3 hidden : {Vec3{1.0f, 2.0f, 13.0f}, Vec3{1.0f, 2.0f, -120.0f}}) {
        x = y = -1.0f;
        EXPECT_FALSE(Layer().ProjectToScreen(hidden, x, y));
        EXPECT_EQ(x, 320.0f);
        EXPECT_EQ(y, 240.0f);
    }

    // The camera transform is applied: turned by 90 degrees, the eye looks
    // along -x.
    camera.rotation = {0.0f, 90.0f, 0.0f};
    ASSERT_TRUE(Layer().ProjectToScreen({-9.0f, 2.0f, 3.0f}, x, y));
    EXPECT_NEAR(x, 320.0f, 0.5f);
    EXPECT_NEAR(y, 240.0f, 0.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Windows, LayerProjectionTest,
                         testing::Values(WindowSize{"shipped800x600", 800, 600}, WindowSize{"size1024x768", 1024, 768},
                                         WindowSize{"wide1000x500", 1000, 500},
                                         WindowSize{"betweenSideBars", 800, 600, 1000, 600},
                                         WindowSize{"betweenTopAndBottomBars", 800, 600, 800, 700}),
                         [](const testing::TestParamInfo<WindowSize>& info) { return info.param.name; });

TEST_F(LiveLayerTest, PointUnoccludedComparesWithTheDepthBuffer) {
    Start();
    ViewCamera& camera = engine.room->camera;
    camera.eye = {0.0f, 2.0f, 0.0f};
    camera.rotation = {0.0f, 0.0f, 0.0f};
    engine.renderer->SetProjection(camera.zoom);
    ClearTo(0.0f);
    EXPECT_TRUE(Layer().PointUnoccluded({0.0f, 2.0f, -8.0f}));
    EXPECT_TRUE(Layer().PointUnoccluded({2.0f, 3.0f, -8.0f}));

    // A wall 4 units ahead, across the left half of the view only.
    engine.renderer->ApplyCamera();
    engine.renderer->SetStates(true, false, false, false, false, false, false);
    glDepthMask(GL_TRUE);
    glBegin(GL_QUADS);
    glVertex3f(-20.0f, -20.0f, -4.0f);
    glVertex3f(0.5f, -20.0f, -4.0f);
    glVertex3f(0.5f, 20.0f, -4.0f);
    glVertex3f(-20.0f, 20.0f, -4.0f);
    glEnd();
    EXPECT_FALSE(Layer().PointUnoccluded({0.0f, 2.0f, -8.0f}));   // behind the wall
    EXPECT_TRUE(Layer().PointUnoccluded({0.0f, 2.0f, -2.0f}));    // in front of it
    EXPECT_TRUE(Layer().PointUnoccluded({3.0f, 2.0f, -8.0f}));    // beside it
    EXPECT_FALSE(Layer().PointUnoccluded({0.0f, 2.0f, 8.0f}));    // behind the eye
    EXPECT_FALSE(Layer().PointUnoccluded({-60.0f, 2.0f, -8.0f}));  // off screen
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LiveLayerTest, RectanglesAddOrDarkenInTheirBlendMode) {
    Start();
    ClearTo(0.5f);
    Layer().Begin2D();
    Layer().DrawRect(0.0f, 0.0f, 320.0f, 240.0f, BLEND_DARKEN, 0.4f, 0.4f, 0.4f);
    Layer().DrawRect(320.0f, 0.0f, 640.0f, 240.0f, BLEND_ADD, 0.25f, 0.5f, 0.0f);
    Layer().End2D();
    const RgbImage shot = Shot();
    ExpectGrey(At(shot, 100.0f, 100.0f), 77, 2, "darkened");
    const std::uint8_t* added = At(shot, 500.0f, 100.0f);
    EXPECT_NEAR(added[0], 128 + 64, 2);
    EXPECT_EQ(added[1], 255);
    EXPECT_NEAR(added[2], 128, 1);
    ExpectGrey(At(shot, 320.0f, 400.0f), 128, 1, "outside");
}

TEST_F(LiveLayerTest, ScreenTintMultipliesTheFrameUnlessItIsWhite) {
    Start();
    ClearTo(0.5f);
    Layer().Begin2D();
    Layer().DrawScreenTint();  // white: nothing
    Layer().End2D();
    ExpectGrey(At(Shot(), 320.0f, 240.0f), 128, 1, "white tint");

    engine.room->camera.tint = {0.5f, 1.0f, 0.25f};
    Layer().Begin2D();
    Layer().DrawScreenTint();
    Layer().End2D();
    const RgbImage shot = Shot();
    for (const auto& [x, y] : {std::pair{1.0f, 1.0f}, std::pair{320.0f, 240.0f}, std::pair{639.0f, 479.0f}}) {
        const std::uint8_t* p = At(shot, x, y);
        EXPECT_NEAR(p[0], 64, 2);
        EXPECT_NEAR(p[1], 128, 1);
        EXPECT_NEAR(p[2], 32, 2);
    }
}

TEST_F(LiveLayerTest, PictureShowsTheWholeTextureWithItsTopAtY1) {
    Start();
    const std::int16_t font = engine.renderer->textures->WellKnown(TEXTURE_FONT);
    ClearTo(0.0f);
    Layer().Begin2D();
    engine.renderer->SetStates(false, true, false, true, false, false, false);
    engine.renderer->SetBlend(BLEND_ADD, 1.0f, 1.0f, 1.0f, 1.0f);
    // Cells of 32 x 30 units.
    Layer().DrawPicture(font, 64.0f, 0.0f, 576.0f, 480.0f);
    Layer().End2D();
    const RgbImage shot = Shot();
    auto inkIn = [&](float left, float top, float right, float bottom) {
        int ink = 0;
        for (float y = top; y < bottom; y += 0.8f) {
            for (float x = left; x < right; x += 0.8f) ink += At(shot, x, y)[0] > 100 ? 1 : 0;
        }
        return ink;
    };
    EXPECT_EQ(inkIn(64.0f, 0.0f, 576.0f, 60.0f), 0);       // codes 0 to 31
    EXPECT_GT(inkIn(96.0f, 120.0f, 128.0f, 150.0f), 20);   // 'A': row 4, column 1
    EXPECT_EQ(inkIn(0.0f, 0.0f, 63.0f, 480.0f), 0);        // left of the picture
    EXPECT_GT(inkIn(64.0f, 450.0f, 576.0f, 480.0f), 200);  // the last row, at the bottom
    // Texture wrap is back to repeat.
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);
}

// The extent of bright pixels in a virtual-screen rectangle.
struct Extent {
    float left = 1e9f, right = -1e9f;
    int count = 0;
};
Extent BrightExtent(const RgbImage& shot, float left, float top, float right, float bottom, int channel = 0,
                    int threshold = 200) {
    Extent extent;
    const int x0 = static_cast<int>(left * shot.width / 640.0f), x1 = static_cast<int>(right * shot.width / 640.0f);
    const int y0 = static_cast<int>(top * shot.height / 480.0f), y1 = static_cast<int>(bottom * shot.height / 480.0f);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (shot.Pixel(x, y)[channel] < threshold) continue;
            const float vx = (x + 0.5f) * 640.0f / shot.width;
            extent.left = std::min(extent.left, vx);
            extent.right = std::max(extent.right, vx);
            ++extent.count;
        }
    }
    return extent;
}

TEST_F(LiveLayerTest, TextIsDrawnInItsColourOverItsShadow) {
    Start();
    ClearTo(0.5f);
    Layer().Begin2D();
    TextStyle style;
    style.x = 320.0f;
    style.y = 100.0f;
    style.alignment = ALIGN_CENTRE;
    style.red = 1.0f, style.green = 0.0f, style.blue = 0.0f;
    style.text = "HHHH";
    Layer().DrawText(style);
    Layer().End2D();
    const RgbImage shot = Shot();
    const Extent red = BrightExtent(shot, 0.0f, 80.0f, 640.0f, 120.0f, 0);
    ASSERT_GT(red.count, 100);
    // Centred on 320 within the glyphs' side bearings.
    const float width = Layer().TextWidth(1.0f, style.text);
    EXPECT_NEAR((red.left + red.right) / 2.0f, 320.0f, 2.0f);
    EXPECT_GT(red.right - red.left, width - 12.0f);
    EXPECT_LT(red.right - red.left, width);
    // Where a glyph is fully inked the shadow has removed the grey.
    int pure = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const std::uint8_t* p = shot.Pixel(x, y);
            if (p[0] > 240 && p[1] < 20 && p[2] < 20) ++pure;
        }
    }
    EXPECT_GT(pure, 50);
    ExpectGrey(At(shot, 320.0f, 300.0f), 128, 1, "below the text");
}

struct StyleCase {
    const char* name;
    std::int16_t style;
    std::int16_t alignment;
    float x;
    float bearing;  // most ink-free room before the first glyph's ink
};

class LayerTextStyleTest : public LiveLayerTest, public testing::WithParamInterface<StyleCase> {};

TEST_P(LayerTextStyleTest, EachStyleAndAlignmentDrawsTheLineWhereItBelongs) {
    const StyleCase& c = GetParam();
    Start();
    ClearTo(0.0f);
    engine.room->roomTime = 17.0f;
    Layer().Begin2D();
    TextStyle style;
    style.style = c.style;
    style.alignment = c.alignment;
    style.x = c.x;
    style.y = 240.0f;
    style.scale = 1.5f;
    style.text = "MMMM";
    Layer().DrawText(style);
    Layer().End2D();
    EXPECT_TRUE(dialogs.shown.empty());
    const RgbImage shot = Shot(c.name);
    Extent ink;
    for (int channel = 0; channel < 3; ++channel) {
        const Extent e = BrightExtent(shot, 0.0f, 200.0f, 640.0f, 280.0f, channel, 60);
        ink.left = std::min(ink.left, e.left);
        ink.right = std::max(ink.right, e.right);
        ink.count += e.count;
    }
    ASSERT_GT(ink.count, 100);
    const float width = Layer().TextWidth(style.scale, style.text);
    const float lineLeft = c.x - width * static_cast<float>(c.alignment) / 2.0f;
    // The ink starts after the first glyph's side bearing.
    EXPECT_GT(ink.left, lineLeft - 1.0f);
    EXPECT_LT(ink.left, lineLeft + c.bearing);
    EXPECT_LT(ink.right, lineLeft + width + 1.0f);
    EXPECT_EQ(BrightExtent(shot, 0.0f, 0.0f, 640.0f, 180.0f).count, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Styles, LayerTextStyleTest,
                         testing::Values(StyleCase{"fontLeft", FONT_PLAIN, ALIGN_LEFT, 100.0f, 6.0f},
                                         // A typewriter 'M' is narrower than the shared width.
                                         StyleCase{"digitalRight", FONT_DIGITAL, ALIGN_RIGHT, 500.0f, 10.0f},
                                         StyleCase{"glowCentre", FONT_GLOW, ALIGN_CENTRE, 320.0f, 6.0f}),
                         [](const testing::TestParamInfo<StyleCase>& info) { return info.param.name; });

TEST_F(LiveLayerTest, PanelDarkensItsBodyAndLightsItsFrame) {
    Start();
    const float x1 = 100.0f, y1 = 100.0f, x2 = 540.0f, y2 = 380.0f;
    auto draw = [&](float alpha, std::int16_t frameStyle) {
        ClearTo(0.5f);
        Layer().Begin2D();
        Layer().DrawPanel(x1, y1, x2, y2, alpha, frameStyle);
        Layer().End2D();
        return Shot();
    };
    const RgbImage white = draw(1.0f, 0);
    WritePng((game.path / "panel.png").string(), white);
    // The scene behind the body keeps 30 % of its brightness, including the
    // corners next to the cut ones and the tabs.
    for (const auto& [x, y] : {std::pair{x1 + 40.0f, y1 + 40.0f}, std::pair{x2 - 25.0f, y2 - 20.0f},
                               std::pair{320.0f, 240.0f}, std::pair{x2 - 25.0f, y1 + 30.0f},
                               std::pair{x1 + 40.0f, y2 - 20.0f}}) {
        ExpectGrey(At(white, x, y), 38, 3, "body");
    }
    for (const auto& [x, y] : {std::pair{x1 - 30.0f, 240.0f}, std::pair{320.0f, y2 + 30.0f},
                               std::pair{x2 + 30.0f, 240.0f}, std::pair{320.0f, y1 - 30.0f}}) {
        ExpectGrey(At(white, x, y), 128, 1, "outside");
    }
    // The frame adds light along the edges.
    EXPECT_GT(BrightExtent(white, x1 - 5.0f, y1 - 8.0f, x2 + 15.0f, y1 + 28.0f).count, 100);
    EXPECT_GT(BrightExtent(white, x1 - 5.0f, y2 - 15.0f, x2 + 15.0f, y2 + 20.0f).count, 100);

    // The blue frame is blue where the white one is white.
    const RgbImage blue = draw(1.0f, 1);
    const Extent blueFrame = BrightExtent(blue, x1 - 5.0f, y1 - 8.0f, x2 + 15.0f, y1 + 28.0f, 2);
    const Extent redFrame = BrightExtent(blue, x1 - 5.0f, y1 - 8.0f, x2 + 15.0f, y1 + 28.0f, 0);
    EXPECT_GT(blueFrame.count, 100);
    EXPECT_LT(redFrame.count, blueFrame.count / 4);

    // At alpha 0 nothing shows.
    const RgbImage clear = draw(0.0f, 0);
    for (int y = 0; y < clear.height; y += 7) {
        for (int x = 0; x < clear.width; x += 7) ASSERT_NEAR(clear.Pixel(x, y)[0], 128, 1) << x << "," << y;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LiveLayerTest, HudLayerShowsTheConsoleLinesOverADarkenedBand) {
    Start();
    Console& console = *Layer().console;
    // A first keyboard snapshot, as every game frame takes before drawing.
    engine.game->input->Update();
    console.visible = true;
    for (int k = 0; k < Console::lineCount; ++k) console.AddLine(white, "");
    for (int k = 0; k < 4; ++k) console.AddLine(white, "WWWWWWWW");
    ClearTo(0.5f);
    Layer().DrawHudLayer();
    const RgbImage shot = Shot("console");
    // Four lines: the band ends at 3 x 15 + 20 = 65, under a bar of 1.5.
    ExpectGrey(At(shot, 600.0f, 30.0f), 77, 2, "band");
    ExpectGrey(At(shot, 600.0f, 80.0f), 128, 1, "below the band");
    int bar = 0;
    for (int y = 80; y <= 84; ++y) bar = std::max<int>(bar, shot.Pixel(750, y)[0]);
    EXPECT_GT(bar, 200);
    // A line of text at y 10, 25, 40 and 55.
    for (const float y : {10.0f, 25.0f, 40.0f, 55.0f}) {
        EXPECT_GT(BrightExtent(shot, 0.0f, y - 4.0f, 300.0f, y + 4.0f).count, 20) << y;
    }

    // Hidden, it draws nothing.
    console.visible = false;
    ClearTo(0.5f);
    Layer().DrawHudLayer();
    ExpectGrey(At(Shot(), 600.0f, 30.0f), 128, 1, "hidden");
}

// The target marker: a square on the floor under the unit the hero aims at,
// its cross turning with the room's time; without a weapon ready the same
// view is the control.
TEST_F(LiveLayerTest, HudMarksTheAimedAtUnitWithATurningSquare) {
    Start();
    Room& room = *engine.room;
    room.camera.eye = {0.0f, 3.0f, 0.0f};
    room.camera.rotation = {-90.0f, 0.0f, 0.0f};  // straight down
    engine.renderer->SetProjection(room.camera.zoom);
    auto* hero = static_cast<Unit*>(room.SpawnEntity(TYPUS_UNIT, {0.0f, 0.0f, 3.0f}, {}, 1.0f));
    auto* target = static_cast<Unit*>(room.SpawnEntity(TYPUS_UNIT, {}, {}, 1.0f));
    target->hitPoints = 10;
    room.hero = room.RefTo(hero);
    hero->target = room.RefTo(target);
    engine.game->input->Update();
    const auto draw = [&](std::int16_t heroState, float roomTime) {
        hero->unitState = heroState;
        room.roomTime = roomTime;
        ClearTo(0.25f);
        Layer().DrawHudLayer();
        return Shot();
    };
    const auto level = [&](const RgbImage& shot, float x, float z) {
        float screenX = 0.0f, screenY = 0.0f;
        EXPECT_TRUE(Layer().ProjectToScreen({x, 0.1f, z}, screenX, screenY));
        return static_cast<int>(At(shot, screenX, screenY)[0]);
    };
    const RgbImage control = draw(UNIT_IDLE, 0.0f);
    const RgbImage still = draw(UNIT_COMBAT_FIRST, 0.0f);
    const RgbImage turned = draw(UNIT_COMBAT_FIRST, 4.5f);
    // The cross's arms end in the middle of the square's edges, and an eighth
    // of a turn later on its diagonals.
    constexpr float tip = 0.47f;
    const float diagonal = tip * std::sqrt(0.5f);
    for (const float sign : {-1.0f, 1.0f}) {
        for (const auto& [x, z] : {std::pair{sign * tip, 0.0f}, std::pair{0.0f, sign * tip}}) {
            EXPECT_NEAR(level(control, x, z), 64, 2) << x << ", " << z;
            EXPECT_GT(level(still, x, z), level(control, x, z) + 40) << x << ", " << z;
            EXPECT_LT(level(turned, x, z), level(control, x, z) + 15) << x << ", " << z;
        }
        for (const float other : {-1.0f, 1.0f}) {
            const float x = sign * diagonal, z = other * diagonal;
            EXPECT_LT(level(still, x, z), level(control, x, z) + 15) << x << ", " << z;
            EXPECT_GT(level(turned, x, z), level(control, x, z) + 40) << x << ", " << z;
        }
    }
    // Nothing beyond the square.
    EXPECT_NEAR(level(still, 0.8f, 0.0f), 64, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The mean of one channel over a virtual-screen rectangle.
double MeanLevel(const RgbImage& shot, float left, float top, float right, float bottom, int channel) {
    const int x0 = static_cast<int>(left * shot.width / 640.0f), x1 = static_cast<int>(right * shot.width / 640.0f);
    const int y0 = static_cast<int>(top * shot.height / 480.0f), y1 = static_cast<int>(bottom * shot.height / 480.0f);
    double sum = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) sum += shot.Pixel(x, y)[channel];
    }
    return sum / ((x1 - x0) * (y1 - y0));
}

TEST(HudLayerTest, ConsoleShownByTheConfigurationCoversTheTopOfTheRoom) {
    GameFolder game;
    auto shoot = [&](const std::string& name) {
        const std::string shot = (game.path / name).string();
        const RunResult run = game.Run({"--room", "intro/intro", "--marker", "MARKER YARD", "--frames", "8", "--step-ms", "20",
                                        "--screenshot", "6:" + shot});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors, "");
        const auto image = ReadPng(shot);
        EXPECT_TRUE(image);
        return image ? *image : RgbImage{};
    };
    const RgbImage plain = shoot("plain.png");
    std::string config = game.Read("pelra.ini");
    const std::string hidden = "[DISPLAY_PARAMETERS]\nFALSE\nFALSE\nTRUE\nFALSE\n";
    const auto at = config.find(hidden);
    ASSERT_NE(at, std::string::npos);
    game.Write("pelra.ini", config.replace(at, hidden.size(), "[DISPLAY_PARAMETERS]\nFALSE\nFALSE\nTRUE\nTRUE\n"));
    const RgbImage console = shoot("console.png");
    ASSERT_EQ(console.width, plain.width);

    // The room's loading filled all fifteen lines: the band reaches down to
    // 14 x 15 + 20 = 230, where the scene keeps 60 % of its brightness
    // (measured right of the text).
    for (int channel = 0; channel < 3; ++channel) {
        const double before = MeanLevel(plain, 480.0f, 10.0f, 640.0f, 220.0f, channel);
        EXPECT_NEAR(MeanLevel(console, 480.0f, 10.0f, 640.0f, 220.0f, channel), 0.6 * before, 2.0 + 0.03 * before);
        const double below = MeanLevel(plain, 0.0f, 260.0f, 640.0f, 480.0f, channel);
        EXPECT_NEAR(MeanLevel(console, 0.0f, 260.0f, 640.0f, 480.0f, channel), below, 1.0);
    }
    // White text on the left of the band.
    EXPECT_GT(BrightExtent(console, 0.0f, 0.0f, 300.0f, 225.0f).count,
              BrightExtent(plain, 0.0f, 0.0f, 300.0f, 225.0f).count + 2000);
}

TEST(LayerLoadingScreenTest, ShowsLoadingRoomAtTheBottomRight) {
    GameFolder game;
    const std::string shot = (game.path / "loading.png").string();
    const RunResult run = game.Run({"--room", "intro/intro", "--marker", "MARKER YARD", "--frames", "1", "--screenshot", "1:" + shot});
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(run.errors, "");
    const auto image = ReadPng(shot);
    ASSERT_TRUE(image);
    // "Loading room..." at (500, 460), scale 0.6: cells 19.2 units high.
    int inside = 0, outside = 0;
    float left = 1e9f, right = -1e9f;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            if (image->Pixel(x, y)[0] < 100) continue;
            const float vx = (x + 0.5f) * 640.0f / image->width, vy = (y + 0.5f) * 480.0f / image->height;
            if (vx >= 499.0f && vy >= 450.0f && vy <= 470.0f) {
                ++inside;
                left = std::min(left, vx);
                right = std::max(right, vx);
            } else {
                ++outside;
            }
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    EXPECT_LT(left, 503.0f);
    // The generated widths put the line's end about 101 units further on.
    EXPECT_GT(right, 590.0f);
    EXPECT_LT(right, 640.0f);
}

}  // namespace
}  // namespace pelra::test
