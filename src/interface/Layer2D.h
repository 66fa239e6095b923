#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Vec3.h"
#include "interface/GlyphWidths.h"

namespace pelra {

class Engine;
class Renderer;
class Console;
class Hud;
class InventoryScreen;
class MessageBox;

// Which font DrawText draws a line in.
enum FontStyle : std::int16_t {
    FONT_PLAIN = 0,
    FONT_DIGITAL = 1,
    FONT_GLOW = 2,  // the plain font with a glow
};

// Which point of a line of text its x gives.
enum TextAlignment : std::int16_t {
    ALIGN_LEFT = 0,  // the left edge
    ALIGN_CENTRE = 1,
    ALIGN_RIGHT = 2,  // the right edge
};

// How DrawText places and colours a line of text.
struct TextStyle {
    std::int16_t style = FONT_PLAIN;
    float x = 0.0f;
    float y = 0.0f;  // vertical centre of the line
    float scale = 1.0f;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
    std::int16_t alignment = ALIGN_LEFT;
    std::string text;
};

// One character of a laid-out line: its quad on the virtual screen and its
// cell in the font texture (tTop belongs to the quad's upper edge).
struct GlyphQuad {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float sLeft = 0.0f;
    float sRight = 0.0f;
    float tBottom = 0.0f;
    float tTop = 0.0f;
};

// All screen-space drawing on a virtual screen of 640 x 480 units, origin at
// the top left.
class Layer2D {
public:
    static constexpr float screenWidth = 640.0f;
    static constexpr float screenHeight = 480.0f;
    static constexpr const char* module = "QB_2D";
    // Font textures are 16 x 16 cells of this many pixels; a cell is this
    // many units high at scale 1.
    static constexpr int glyphCell = 32;
    static constexpr int glyphRows = GlyphWidths::rows;
    static constexpr int glyphColumns = GlyphWidths::columns;
    // Panel frame patterns repeat every this many screen units.
    static constexpr float patternRepeat = 128.0f;

    Layer2D();
    ~Layer2D();

    Engine* engine = nullptr;
    Renderer* renderer = nullptr;
    std::unique_ptr<Console> console;
    std::unique_ptr<MessageBox> messageBox;
    std::unique_ptr<Hud> hud;
    std::unique_ptr<InventoryScreen> inventory;

    void Init();
    // Gives the console, message box and HUD their back pointers.
    void ConnectParts();
    void Shutdown();

    // Reads the font width file of the art folder into glyphs.
    void LoadGlyphWidths();
    // Fills the widths of glyph row row (0 to 15) from one line of the file.
    void ParseGlyphWidthLine(int row, const std::string& line);
    // Where the glyphs of a line go, for a font texture of the given size.
    std::vector<GlyphQuad> LayoutText(const TextStyle& style, std::int32_t textureWidth,
                                      std::int32_t textureHeight) const;

    void Begin2D();
    void End2D();
    float TextWidth(float scale, const std::string& text) const;
    // Lines of whole words no wider than width at the scale.
    std::vector<std::string> WrapText(float scale, const std::string& text, float width) const;
    void DrawText(const TextStyle& style);
    void DrawRect(float x1, float y1, float x2, float y2, std::int16_t blendMode, float red, float green, float blue);
    void DrawPicture(std::int16_t texture, float x1, float y1, float x2, float y2);
    void DrawPanel(float x1, float y1, float x2, float y2, float alpha, std::int16_t frameStyle);
    void DrawScreenTint();
    // A world point on the virtual screen; visible false (and the centre)
    // when it does not project.
    bool ProjectToScreen(Vec3 worldPoint, float& x, float& y);
    bool PointUnoccluded(Vec3 worldPoint);
    // The HUD, console and message box over the 3D scene.
    void DrawHudLayer();
    void DrawSavingNotice();
    // The notice's opacity at the game's state timer t.
    static float SavingNoticeOpacity(float t);
    void DrawInventory();

    GlyphWidths glyphs;
};

}  // namespace pelra
