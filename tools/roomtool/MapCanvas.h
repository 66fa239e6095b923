#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/PngImage.h"
#include "graphics/TgaImage.h"
#include "interface/GlyphWidths.h"

namespace pelra::roomtool {

struct MapColour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// A picture drawn with soft-edged shapes, in pixels from the top left.
class MapCanvas {
public:
    MapCanvas(int width, int height, MapColour background);

    int Width() const { return width; }
    int Height() const { return height; }

    void FillRect(float x0, float y0, float x1, float y1, MapColour colour, float alpha);
    void Rect(float x0, float y0, float x1, float y1, MapColour colour, float lineWidth, float alpha);
    void Line(float x0, float y0, float x1, float y1, MapColour colour, float lineWidth, float alpha);
    // dash: 0 for a whole ring, else the length of each dash and gap.
    void Circle(float cx, float cy, float radius, MapColour colour, float lineWidth, float alpha, float dash = 0.0f);
    void FillCircle(float cx, float cy, float radius, MapColour colour, float alpha);
    // Corners in order, convex.
    void FillPolygon(const std::vector<std::pair<float, float>>& corners, MapColour colour, float alpha);
    // Lays colour over one pixel.
    void Blend(int x, int y, MapColour colour, float alpha);

    RgbImage ToImage() const;

private:
    int width;
    int height;
    std::vector<MapColour> pixels;
};

// The game's font atlas and widths, for labels drawn the way the game draws
// its text.
class MapFont {
public:
    // False when the game folder has no font (art/font/font.tga and font.ini).
    bool Load(const std::string& gameFolder);

    // The width in pixels of text drawn size pixels high.
    float Width(const std::string& text, float size) const;
    // Text from its left edge at x, centred on y, over a dark halo so that it
    // reads over any ground.
    void Draw(MapCanvas& canvas, float x, float y, const std::string& text, float size, MapColour colour) const;

private:
    void DrawGlyphs(MapCanvas& canvas, float x, float y, const std::string& text, float size, MapColour colour,
                    float alpha) const;
    float Coverage(int code, float u, float v) const;

    TgaImage atlas;
    GlyphWidths widths;
};

}  // namespace pelra::roomtool
