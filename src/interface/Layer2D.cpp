#include "interface/Layer2D.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "engine/Engine.h"
#include "engine/DataFiles.h"
#include "engine/FileIO.h"
#include "engine/Game.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "interface/Console.h"
#include "interface/Hud.h"
#include "interface/InventoryScreen.h"
#include "interface/MessageBox.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

namespace {

// Where OpenGL would put a point drawn now: its window x, y and depth, from
// the current matrices and viewport, which it hands back too. False when the
// point lies outside the view volume, where a drawn point is clipped away.
// (Asking OpenGL itself through feedback mode costs Mesa's software drivers
// memory at every switch of the render mode.)
bool WindowPoint(Vec3 point, double window[3], GLint viewport[4]) {
    GLdouble model[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double in[4] = {point.x, point.y, point.z, 1.0};
    double eye[4] = {}, clip[4] = {};
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < 4; ++k) eye[row] += model[k * 4 + row] * in[k];
    }
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < 4; ++k) clip[row] += projection[k * 4 + row] * eye[k];
    }
    const double w = clip[3];
    if (!(w > 0.0) || std::fabs(clip[0]) > w || std::fabs(clip[1]) > w || std::fabs(clip[2]) > w) return false;
    window[0] = viewport[0] + (clip[0] / w + 1.0) * 0.5 * viewport[2];
    window[1] = viewport[1] + (clip[1] / w + 1.0) * 0.5 * viewport[3];
    window[2] = (clip[2] / w + 1.0) * 0.5;
    return true;
}

// One textured quad per glyph, on the single bound texture.
void DrawGlyphQuads(const std::vector<GlyphQuad>& quads) {
    glBegin(GL_QUADS);
    for (const GlyphQuad& q : quads) {
        glTexCoord2f(q.sLeft, q.tTop);
        glVertex2f(q.left, q.top);
        glTexCoord2f(q.sRight, q.tTop);
        glVertex2f(q.right, q.top);
        glTexCoord2f(q.sRight, q.tBottom);
        glVertex2f(q.right, q.bottom);
        glTexCoord2f(q.sLeft, q.tBottom);
        glVertex2f(q.left, q.bottom);
    }
    glEnd();
}

constexpr float glowAlphaFactor = 1.5f;

constexpr float panelBodyOpacity = 0.7f;
constexpr float panelBevelOpacity = 0.4f;
// Pattern scroll speed in screen units per time unit.
constexpr float patternSpeedX = -5.0f;
constexpr float patternSpeedY = 2.0f;

constexpr Colour frameColours[] = {{1.0f, 1.0f, 1.0f}, {0.1f, 0.3f, 1.5f}};

// A frame piece in frame coordinates; each measure is a constant plus a
// multiple of the frame's width W or height H.
struct FramePiece {
    WellKnownTexture texture;
    float x, xOfW;
    float y, yOfH;
    float width, widthOfW;
    float height, heightOfH;
};

constexpr FramePiece framePieces[] = {
    {TEXTURE_FRAME_HORIZONTAL, 64, 0, 0, 0, -96, 1, 32, 0},
    {TEXTURE_FRAME_HORIZONTAL, 32, 0, -32, 1, -64, 1, 32, 0},
    {TEXTURE_FRAME_VERTICAL, 0, 0, 32, 0, 32, 0, -64, 1},
    {TEXTURE_FRAME_VERTICAL, -32, 1, 32, 0, 32, 0, -64, 1},
    {TEXTURE_FRAME_TOP_LEFT, 0, 0, 0, 0, 64, 0, 32, 0},
    {TEXTURE_FRAME_TOP_RIGHT, -32, 1, 0, 0, 32, 0, 32, 0},
    {TEXTURE_FRAME_BOTTOM_LEFT, 0, 0, -32, 1, 32, 0, 32, 0},
    {TEXTURE_FRAME_BOTTOM_RIGHT, -32, 1, -32, 1, 32, 0, 32, 0},
};

// The panel pattern's coordinates at a screen point. The scroll is taken
// modulo one repeat so the coordinates stay small however long a room runs.
void PatternCoord(float x, float y, float time, float& s, float& t) {
    const float scrollX = std::fmod(patternSpeedX * time, Layer2D::patternRepeat);
    const float scrollY = std::fmod(patternSpeedY * time, Layer2D::patternRepeat);
    s = (x + scrollX) / Layer2D::patternRepeat;
    // Upright: screen y grows downwards, texture t upwards.
    t = -(y + scrollY) / Layer2D::patternRepeat;
}

void SetWrap(GLint mode) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

}  // namespace

Layer2D::Layer2D()
    : console(std::make_unique<Console>()),
      messageBox(std::make_unique<MessageBox>()),
      hud(std::make_unique<Hud>()),
      inventory(std::make_unique<InventoryScreen>()) {}

Layer2D::~Layer2D() = default;

void Layer2D::Init() {
    LoadGlyphWidths();
    console->Create();
}

void Layer2D::ConnectParts() {
    console->engine = engine;
    console->renderer = renderer;
    console->layer2D = this;
    messageBox->engine = engine;
    messageBox->renderer = renderer;
    messageBox->layer2D = this;
    hud->engine = engine;
    hud->renderer = renderer;
    hud->layer2D = this;
    inventory->engine = engine;
    inventory->renderer = renderer;
    inventory->layer2D = this;
}

void Layer2D::Shutdown() {}

void Layer2D::LoadGlyphWidths() {
    const std::string path = engine->folders.font + fontWidthFile;
    if (!engine->FileExists(path, true)) return;
    FileHandle file(path, "r");
    glyphs.Read(file.get());
}

void Layer2D::ParseGlyphWidthLine(int row, const std::string& line) { glyphs.ParseLine(row, line); }

void Layer2D::Begin2D() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, screenWidth, screenHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void Layer2D::End2D() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glLoadIdentity();
}

float Layer2D::TextWidth(float scale, const std::string& text) const { return glyphs.TextWidth(scale, text); }

std::vector<std::string> Layer2D::WrapText(float scale, const std::string& text, float width) const {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        const std::string longer = line.empty() ? word : line + " " + word;
        // A single word too wide for a line gets a line of its own.
        if (!line.empty() && TextWidth(scale, longer) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<GlyphQuad> Layer2D::LayoutText(const TextStyle& style, std::int32_t textureWidth,
                                           std::int32_t textureHeight) const {
    // A font entry without an image still gets finite coordinates.
    const float width = static_cast<float>(textureWidth > 0 ? textureWidth : glyphCell * glyphColumns);
    const float height = static_cast<float>(textureHeight > 0 ? textureHeight : glyphCell * glyphRows);
    const float cell = static_cast<float>(glyphCell);
    float x = style.x;
    if (style.alignment == ALIGN_CENTRE) {
        x -= TextWidth(style.scale, style.text) / 2.0f;
    } else if (style.alignment == ALIGN_RIGHT) {
        x -= TextWidth(style.scale, style.text);
    }
    const float half = cell * style.scale / 2.0f;
    std::vector<GlyphQuad> quads;
    quads.reserve(style.text.size());
    for (const char c : style.text) {
        const unsigned code = static_cast<unsigned char>(c);
        const float advance = static_cast<float>(glyphs.widths[code]) * style.scale;
        x += advance / 2.0f;
        const auto row = static_cast<float>(code / glyphColumns);
        const auto column = static_cast<float>(code % glyphColumns);
        GlyphQuad quad;
        quad.left = x - half;
        quad.right = x + half;
        quad.top = style.y - half;
        quad.bottom = style.y + half;
        quad.sLeft = cell * column / width;
        quad.sRight = cell * (column + 1.0f) / width;
        quad.tBottom = 1.0f - cell * (row + 1.0f) / height;
        quad.tTop = 1.0f - cell * row / height;
        quads.push_back(quad);
        x += advance / 2.0f;
    }
    return quads;
}

void Layer2D::DrawText(const TextStyle& style) {
    if (style.style < FONT_PLAIN || style.style > FONT_GLOW) {
        engine->ReportError(module, "Undefined font style!");
        return;
    }
    TextureManager& textures = *renderer->textures;
    renderer->SetStates(false, true, false, true, false, false, false);
    renderer->SetBlend(BLEND_ADD, style.red, style.green, style.blue, style.alpha);
    const std::int16_t font = textures.WellKnown(style.style == FONT_DIGITAL ? TEXTURE_DIGITAL_FONT : TEXTURE_FONT);
    // A missing font was reported when the texture list was read.
    if (font < 0) return;
    const TextureEntry& entry = textures.entries[static_cast<std::size_t>(font)];
    const std::vector<GlyphQuad> quads = LayoutText(style, entry.width, entry.height);

    // The shadow darkens the scene in the glyph shapes, so the colour pass
    // reads on bright backgrounds too.
    renderer->BindTexture(font);
    renderer->SetBlend(BLEND_DARKEN, 1.0f, 1.0f, 1.0f, style.alpha);
    DrawGlyphQuads(quads);

    if (style.style == FONT_GLOW) {
        renderer->SetBlend(BLEND_ADD, style.red, style.green, style.blue, style.alpha * glowAlphaFactor);
        textures.SetTwoTextures(textures.GlName(textures.WellKnown(TEXTURE_FRAME_PATTERN)), textures.GlName(font));
        const float time = engine->room->roomTime;
        auto corner = [&](float x, float y, float s, float t) {
            float patternS = 0.0f, patternT = 0.0f;
            PatternCoord(x, y, time, patternS, patternT);
            textures.MultiTexCoord(patternS, patternT, s, t);
            glVertex2f(x, y);
        };
        glBegin(GL_QUADS);
        for (const GlyphQuad& q : quads) {
            corner(q.left, q.top, q.sLeft, q.tTop);
            corner(q.right, q.top, q.sRight, q.tTop);
            corner(q.right, q.bottom, q.sRight, q.tBottom);
            corner(q.left, q.bottom, q.sLeft, q.tBottom);
        }
        glEnd();
    } else {
        renderer->SetBlend(BLEND_ADD, style.red, style.green, style.blue, style.alpha);
        DrawGlyphQuads(quads);
    }
    textures.DisableSecondLayer();
}

void Layer2D::DrawRect(float x1, float y1, float x2, float y2, std::int16_t blendMode, float red, float green,
                       float blue) {
    renderer->SetStates(false, true, false, false, false, false, false);
    renderer->SetBlend(blendMode, red, green, blue, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(x1, y1);
    glVertex2f(x2, y1);
    glVertex2f(x2, y2);
    glVertex2f(x1, y2);
    glEnd();
}

void Layer2D::DrawPicture(std::int16_t texture, float x1, float y1, float x2, float y2) {
    // A missing texture was reported when it was looked up.
    if (renderer->textures->GlName(texture) == noGlName) return;
    renderer->BindTexture(texture);
    // Clamped, so the edges do not pick up the opposite side when filtered.
    SetWrap(GL_CLAMP_TO_EDGE);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x1, y1);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x2, y1);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x2, y2);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x1, y2);
    glEnd();
    SetWrap(GL_REPEAT);
}

void Layer2D::DrawPanel(float x1, float y1, float x2, float y2, float alpha, std::int16_t frameStyle) {
    if (frameStyle < 0 || frameStyle >= static_cast<std::int16_t>(std::size(frameColours))) {
        engine->ReportError(module, "Undefined frame style!");
        return;
    }
    renderer->SetStates(false, true, false, false, false, false, false);

    // Body. A fan from its first corner covers the outline exactly: every
    // other corner is in sight of it, though the outline is not convex.
    renderer->SetBlend(BLEND_DARKEN, 1.0f, 1.0f, 1.0f, panelBodyOpacity * alpha);
    glBegin(GL_TRIANGLE_FAN);
    glVertex2f(x1 + 7.0f, y1 + 37.0f);
    glVertex2f(x1, y1 + 30.0f);
    glVertex2f(x1, y1 - 7.0f);
    glVertex2f(x1 + 37.0f, y1 - 7.0f);
    glVertex2f(x1 + 44.0f, y1);
    glVertex2f(x2, y1);
    glVertex2f(x2, y2 - 13.0f);
    glVertex2f(x2 - 13.0f, y2);
    glVertex2f(x1 + 7.0f, y2);
    glEnd();

    // Bevels: shaded at the tab, fading out along the edge. In the darkening
    // blend a colour of 0 leaves the scene as it is.
    const float bevel = panelBevelOpacity * alpha;
    glBegin(GL_QUADS);
    glColor4f(bevel, bevel, bevel, bevel);
    glVertex2f(x1, y1 + 30.0f);
    glVertex2f(x1 + 7.0f, y1 + 37.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glVertex2f(x1 + 7.0f, y2);
    glVertex2f(x1, y2);
    glColor4f(bevel, bevel, bevel, bevel);
    glVertex2f(x1 + 37.0f, y1 - 7.0f);
    glVertex2f(x1 + 44.0f, y1);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glVertex2f(x2, y1);
    glVertex2f(x2, y1 - 7.0f);
    glEnd();

    // Frame pieces: the scrolling pattern on unit 0, the piece on unit 1.
    const Colour& colour = frameColours[frameStyle];
    renderer->SetBlend(BLEND_ADD, colour.red, colour.green, colour.blue, alpha);
    TextureManager& textures = *renderer->textures;
    const std::uint32_t pattern = textures.GlName(textures.WellKnown(TEXTURE_FRAME_PATTERN));
    const float originX = x1 - 1.0f;
    const float originY = y1 - 4.0f;
    const float frameWidth = x2 - x1 + 12.0f;
    const float frameHeight = y2 - y1 + 19.0f;
    const float time = engine->room->roomTime;
    for (const FramePiece& piece : framePieces) {
        const float left = originX + piece.x + piece.xOfW * frameWidth;
        const float top = originY + piece.y + piece.yOfH * frameHeight;
        const float right = left + piece.width + piece.widthOfW * frameWidth;
        const float bottom = top + piece.height + piece.heightOfH * frameHeight;
        textures.SetTwoTextures(pattern, textures.GlName(textures.WellKnown(piece.texture)));
        // Unit 1 is selected: the piece is stretched once, not repeated.
        SetWrap(GL_CLAMP_TO_EDGE);
        auto corner = [&](float x, float y, float s, float t) {
            float patternS = 0.0f, patternT = 0.0f;
            PatternCoord(x, y, time, patternS, patternT);
            textures.MultiTexCoord(patternS, patternT, s, t);
            glVertex2f(x, y);
        };
        glBegin(GL_QUADS);
        corner(left, top, 0.0f, 1.0f);
        corner(right, top, 1.0f, 1.0f);
        corner(right, bottom, 1.0f, 0.0f);
        corner(left, bottom, 0.0f, 0.0f);
        glEnd();
        SetWrap(GL_REPEAT);
    }
    textures.DisableSecondLayer();
}

void Layer2D::DrawScreenTint() {
    const Vec3 tint = engine->room->camera.tint;
    if (tint.x == 1.0f && tint.y == 1.0f && tint.z == 1.0f) return;
    renderer->SetStates(false, true, false, false, false, false, false);
    // Darkening by (1 - tint) multiplies the scene by the tint.
    renderer->SetBlend(BLEND_DARKEN, 1.0f - tint.x, 1.0f - tint.y, 1.0f - tint.z, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(screenWidth, 0.0f);
    glVertex2f(screenWidth, screenHeight);
    glVertex2f(0.0f, screenHeight);
    glEnd();
}

bool Layer2D::ProjectToScreen(Vec3 worldPoint, float& x, float& y) {
    x = screenWidth / 2.0f;
    y = screenHeight / 2.0f;
    renderer->ApplyCamera();
    double window[3] = {};
    GLint viewport[4] = {};
    if (!WindowPoint(worldPoint, window, viewport)) return false;
    // The picture may sit between bars in a larger window: its viewport is the virtual screen.
    if (viewport[2] <= 0 || viewport[3] <= 0) return false;
    x = static_cast<float>(window[0] - viewport[0]) * screenWidth / static_cast<float>(viewport[2]);
    y = screenHeight - static_cast<float>(window[1] - viewport[1]) * screenHeight / static_cast<float>(viewport[3]);
    return true;
}

bool Layer2D::PointUnoccluded(Vec3 worldPoint) {
    renderer->ApplyCamera();
    double window[3] = {};
    GLint viewport[4] = {};
    // Outside the view there is no depth to compare with.
    if (!WindowPoint(worldPoint, window, viewport)) return false;
    const auto pixelX = static_cast<GLint>(std::floor(window[0]));
    const auto pixelY = static_cast<GLint>(std::floor(window[1]));
    if (pixelX < viewport[0] || pixelY < viewport[1] || pixelX >= viewport[0] + viewport[2] ||
        pixelY >= viewport[1] + viewport[3]) {
        return false;
    }
    GLfloat stored = 0.0f;
    glReadPixels(pixelX, pixelY, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &stored);
    return window[2] < stored;
}

void Layer2D::DrawHudLayer() {
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    Begin2D();
    DrawScreenTint();
    messageBox->Frame();
    hud->Frame();
    console->Frame();
    End2D();
}

float Layer2D::SavingNoticeOpacity(float t) { return MathService::FadeWindow(3.0f, 7.0f, t); }

void Layer2D::DrawSavingNotice() {
    Begin2D();
    const float opacity = SavingNoticeOpacity(engine->game->stateTimer);
    constexpr std::int16_t plainFrame = 0;
    DrawPanel(200.0f, 210.0f, 440.0f, 270.0f, opacity, plainFrame);
    TextStyle style;
    style.x = 320.0f;
    style.y = 240.0f;
    style.alpha = opacity;
    style.alignment = ALIGN_CENTRE;
    style.text = "Saving game...";
    DrawText(style);
    End2D();
}

void Layer2D::DrawInventory() { inventory->Frame(); }

}  // namespace pelra
