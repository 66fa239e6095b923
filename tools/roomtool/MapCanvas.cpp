/*
 * Draws shapes onto a canvas of float RGB colours, and labels with the game's font atlas, then
 * turns the canvas into an RGB byte image. Each shape asks Within for the pixel rows and columns
 * its bounds touch. For each pixel it measures how far the pixel's centre lies inside the shape's
 * edge and turns that distance into coverage over one pixel. It then lays its colour over the
 * pixel through Blend, scaled by that coverage. Text uses the same Blend: each glyph is sampled
 * bilinearly from its atlas cell, with a dark halo drawn first. Colours stay floats until ToImage
 * clamps and rounds them to bytes.
 */
#include "MapCanvas.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/FileIO.h"

namespace pelra::roomtool {

namespace {

constexpr float pi = 3.14159265f;
// The side in pixels of each glyph's square cell in the atlas, and the text size at which the
// stored glyph widths apply unscaled. Load refuses an atlas that is not exactly this many cells
// across and down.
constexpr int glyphCell = 32;

// How much of a pixel an edge this far from its centre covers: soft over one
// pixel, so lines and rings are not jagged.
float EdgeCoverage(float distanceInside) { return std::clamp(distanceInside + 0.5f, 0.0f, 1.0f); }

// Returns the distance from (px, py) to the nearest point of the segment. The projection t is
// clamped to [0, 1], so points past an end measure to that end, and a zero-length segment measures
// to its single point. For (2, 1) and the segment from (0, 0) to (4, 0), t is 0.5 and the distance
// is 1.
float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float lengthSquared = dx * dx + dy * dy;
    const float t = lengthSquared > 0.0f ? std::clamp(((px - x0) * dx + (py - y0) * dy) / lengthSquared, 0.0f, 1.0f)
                                         : 0.0f;
    return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// Pixel rows or columns from low to high, within [0, size): non-finite or
// far-off coordinates draw nothing rather than loop without end.
struct Span {
    // The defaults make an empty span, so a loop from first to last runs zero times.
    int first = 0;
    int last = -1;
};

// Widens the range to whole pixels and clips it to the canvas. For example, low -3.2, high 5.7 and
// size 4 give first max(-4, 0) = 0 and last min(6, 3) = 3.
Span Within(float low, float high, int size) {
    if (!std::isfinite(low) || !std::isfinite(high)) return {};
    const float first = std::max(std::floor(low), 0.0f);
    const float last = std::min(std::ceil(high), static_cast<float>(size - 1));
    if (first > last) return {};
    return {static_cast<int>(first), static_cast<int>(last)};
}

// Clamps to [0, 1] and rounds to the nearest of 0 to 255, so 0.5 gives 128 (127.5 rounded away
// from zero).
std::uint8_t Byte(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// Pixels are stored row after row, all starting as the background colour. The sizes are multiplied
// as size_t, so the product is not limited to the range of int.
MapCanvas::MapCanvas(int width, int height, MapColour background)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background) {}

void MapCanvas::Blend(int x, int y, MapColour colour, float alpha) {
    // Pixels off the canvas and non-positive alpha are ignored, so shapes may reach past the
    // edges; alpha above 1 is capped at 1.
    if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0.0f) return;
    MapColour& pixel = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    const float a = std::min(alpha, 1.0f);
    // Moves each channel towards colour by a. For example, a channel at 0.2 blended with 1.0 at
    // alpha 0.25 becomes 0.4.
    pixel.r += (colour.r - pixel.r) * a;
    pixel.g += (colour.g - pixel.g) * a;
    pixel.b += (colour.b - pixel.b) * a;
}

void MapCanvas::FillRect(float x0, float y0, float x1, float y1, MapColour colour, float alpha) {
    // The two corners may be given in any order.
    const float left = std::min(x0, x1), right = std::max(x0, x1), top = std::min(y0, y1), bottom = std::max(y0, y1);
    const Span rows = Within(top, bottom, height), columns = Within(left, right, width);
    for (int y = rows.first; y <= rows.last; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        // Coverage along each axis is the distance of the pixel's centre from the nearer edge,
        // plus 0.5, clamped to [0, 1]. With right at 10.25, pixel 10 (centre 10.5) gets 0.25. The
        // two axes multiply, so corner pixels fade in both directions.
        const float coverY = std::clamp(std::min(cy - top, bottom - cy) + 0.5f, 0.0f, 1.0f);
        for (int x = columns.first; x <= columns.last; ++x) {
            const float cx = static_cast<float>(x) + 0.5f;
            const float coverX = std::clamp(std::min(cx - left, right - cx) + 0.5f, 0.0f, 1.0f);
            Blend(x, y, colour, alpha * coverX * coverY);
        }
    }
}

void MapCanvas::Rect(float x0, float y0, float x1, float y1, MapColour colour, float lineWidth, float alpha) {
    // Draws four lines centred on the outline, each reaching half its width inside and outside.
    // The pixels at each corner are blended by both of the lines that meet there.
    Line(x0, y0, x1, y0, colour, lineWidth, alpha);
    Line(x1, y0, x1, y1, colour, lineWidth, alpha);
    Line(x1, y1, x0, y1, colour, lineWidth, alpha);
    Line(x0, y1, x0, y0, colour, lineWidth, alpha);
}

void MapCanvas::Line(float x0, float y0, float x1, float y1, MapColour colour, float lineWidth, float alpha) {
    const float half = lineWidth / 2.0f;
    // The bounds grow by half the width plus one pixel, so the soft edge is not cut off.
    const Span rows = Within(std::min(y0, y1) - half - 1.0f, std::max(y0, y1) + half + 1.0f, height);
    const Span columns = Within(std::min(x0, x1) - half - 1.0f, std::max(x0, x1) + half + 1.0f, width);
    for (int y = rows.first; y <= rows.last; ++y) {
        for (int x = columns.first; x <= columns.last; ++x) {
            const float d = SegmentDistance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, x0, y0, x1, y1);
            // A pixel centre lying exactly on the line's edge (d equal to half) gets coverage 0.5;
            // half a pixel further in gives 1, and half a pixel further out gives 0.
            Blend(x, y, colour, alpha * EdgeCoverage(half - d));
        }
    }
}

void MapCanvas::Circle(float cx, float cy, float radius, MapColour colour, float lineWidth, float alpha, float dash) {
    const float reach = radius + lineWidth + 1.0f;
    const Span rows = Within(cy - reach, cy + reach, height), columns = Within(cx - reach, cx + reach, width);
    for (int y = rows.first; y <= rows.last; ++y) {
        for (int x = columns.first; x <= columns.last; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            // This is the distance from the ring's centre line, so the ring straddles radius by
            // half the line width on each side.
            const float d = std::abs(std::hypot(dx, dy) - radius);
            if (dash > 0.0f) {
                // Adding pi turns atan2's range of -π to π into 0 to 2π. That makes along the arc
                // length measured from the ring's leftmost point, running from 0 to 2πr. With dash
                // 4, pixels whose along falls past 4 in each stretch of 8 are skipped.
                const float along = (std::atan2(dy, dx) + pi) * radius;
                if (std::fmod(along, 2.0f * dash) > dash) continue;
            }
            Blend(x, y, colour, alpha * EdgeCoverage(lineWidth / 2.0f - d));
        }
    }
}

void MapCanvas::FillCircle(float cx, float cy, float radius, MapColour colour, float alpha) {
    // The bounds reach one pixel past the radius, so the soft rim is not cut off.
    const float reach = radius + 1.0f;
    const Span rows = Within(cy - reach, cy + reach, height), columns = Within(cx - reach, cx + reach, width);
    for (int y = rows.first; y <= rows.last; ++y) {
        for (int x = columns.first; x <= columns.last; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            Blend(x, y, colour, alpha * EdgeCoverage(radius - d));
        }
    }
}

void MapCanvas::FillPolygon(const std::vector<std::pair<float, float>>& corners, MapColour colour, float alpha) {
    if (corners.size() < 3) return;
    float left = corners[0].first, right = left, top = corners[0].second, bottom = top;
    for (const auto& [x, y] : corners) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    // Signed distance inside a convex outline: the least over its edges.
    const float turn = (corners[1].first - corners[0].first) * (corners[2].second - corners[0].second) -
                       (corners[1].second - corners[0].second) * (corners[2].first - corners[0].first);
    // turn is the cross product of the first two edges from corner 0, and its sign gives the
    // winding. Multiplying by sign makes inside distances positive whether the corners run
    // clockwise or counter-clockwise.
    const float sign = turn >= 0.0f ? 1.0f : -1.0f;
    const Span rows = Within(top - 1.0f, bottom + 1.0f, height), columns = Within(left - 1.0f, right + 1.0f, width);
    for (int y = rows.first; y <= rows.last; ++y) {
        for (int x = columns.first; x <= columns.last; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Starts far above any real distance, so the first edge sets it.
            float inside = 1e9f;
            for (std::size_t k = 0; k < corners.size(); ++k) {
                const auto [ax, ay] = corners[k];
                const auto [bx, by] = corners[(k + 1) % corners.size()];
                const float length = std::hypot(bx - ax, by - ay);
                // Repeated corners give zero-length edges, which are skipped rather than divided
                // by.
                if (length <= 0.0f) continue;
                // The cross product divided by the edge's length is the pixel's signed distance
                // from that edge's line. The least of these over all edges is the distance inside
                // the polygon. For example, a pixel 0.3 inside its nearest edge gets coverage 0.8.
                inside = std::min(inside, sign * ((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / length);
            }
            Blend(x, y, colour, alpha * EdgeCoverage(inside));
        }
    }
}

RgbImage MapCanvas::ToImage() const {
    RgbImage image;
    image.width = width;
    image.height = height;
    // Three bytes per pixel (red, green, blue), in the canvas's row-after-row order.
    image.pixels.reserve(pixels.size() * 3);
    for (const MapColour& pixel : pixels) {
        image.pixels.push_back(Byte(pixel.r));
        image.pixels.push_back(Byte(pixel.g));
        image.pixels.push_back(Byte(pixel.b));
    }
    return image;
}

bool MapFont::Load(const std::string& gameFolder) {
    const std::string folder = gameFolder + "/art/font/";
    FileHandle widthFile(folder + "font.ini", "r");
    // The widths file must open and the atlas must read as a TGA. The widths are read only once
    // the atlas also has exactly the expected size.
    if (!widthFile || ReadTga(folder + "font.tga", atlas) != TgaStatus::Ok) return false;
    if (atlas.width != glyphCell * GlyphWidths::columns || atlas.height != glyphCell * GlyphWidths::rows) return false;
    widths.Read(widthFile.get());
    return true;
}

// Stored widths apply to text glyphCell pixels high, so they are scaled by size / glyphCell; at
// size 16 each counts for half.
float MapFont::Width(const std::string& text, float size) const { return widths.TextWidth(size / glyphCell, text); }

void MapFont::Draw(MapCanvas& canvas, float x, float y, const std::string& text, float size, MapColour colour) const {
    // DrawGlyphs builds its pixel loops straight from these coordinates without Within, so
    // non-finite positions are stopped here.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    constexpr MapColour halo{0.0f, 0.0f, 0.0f};
    // The halo is the text drawn four times in black at alpha 0.8, shifted one pixel left, right,
    // up and down. The text itself is then drawn over it at full strength.
    for (const auto& [dx, dy] : {std::pair{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}}) {
        DrawGlyphs(canvas, x + dx, y + dy, text, size, halo, 0.8f);
    }
    DrawGlyphs(canvas, x, y, text, size, colour, 1.0f);
}

// Each glyph's cell is centred on its advance, as the game lays text out.
void MapFont::DrawGlyphs(MapCanvas& canvas, float x, float y, const std::string& text, float size, MapColour colour,
                         float alpha) const {
    // For example, at size 16 the scale is 0.5. A glyph stored 20 wide then advances 10 pixels,
    // and its 16-pixel box, centred at x + 5, covers x - 3 to x + 13.
    const float scale = size / glyphCell;
    const float half = size / 2.0f;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        const float advance = static_cast<float>(widths.widths[code]) * scale;
        const float centre = x + advance / 2.0f;
        for (int py = static_cast<int>(std::floor(y - half)); py <= static_cast<int>(std::ceil(y + half)); ++py) {
            for (int px = static_cast<int>(std::floor(centre - half)); px <= static_cast<int>(std::ceil(centre + half)); ++px) {
                // u and v map the pixel's centre back into the glyph's cell, measured in atlas
                // pixels.
                const float u = (static_cast<float>(px) + 0.5f - (centre - half)) / scale;
                const float v = (static_cast<float>(py) + 0.5f - (y - half)) / scale;
                canvas.Blend(px, py, colour, alpha * Coverage(code, u, v));
            }
        }
        // Glyphs follow one another by their advance, not by box width, so neighbouring boxes may
        // overlap.
        x += advance;
    }
}

// The glyph's ink at (u, v) in its cell's pixels from the top left, sampled
// between the four nearest pixels.
float MapFont::Coverage(int code, float u, float v) const {
    // Outside the cell there is no ink, so the rest of each glyph's box stays blank.
    if (u < 0.0f || v < 0.0f || u >= glyphCell || v >= glyphCell) return 0.0f;
    const auto ink = [&](int cx, int cy) -> float {
        // Neighbours are clamped to the cell, so sampling near its border never reads the next
        // glyph's pixels.
        cx = std::clamp(cx, 0, glyphCell - 1);
        cy = std::clamp(cy, 0, glyphCell - 1);
        // Cells run GlyphWidths::columns to a row, in code order: code c sits at column c %
        // columns and row c / columns.
        const int ax = (code % GlyphWidths::columns) * glyphCell + cx;
        const int ay = (code / GlyphWidths::columns) * glyphCell + cy;
        // The file's first row is the picture's bottom.
        const std::size_t at = (static_cast<std::size_t>(atlas.height - 1 - ay) * static_cast<std::size_t>(atlas.width) +
                                static_cast<std::size_t>(ax)) * static_cast<std::size_t>(atlas.Channels());
        // Only the first channel of the atlas pixel is read as ink.
        return atlas.pixels[at] / 255.0f;
    };
    // Shifting by half a pixel puts pixel centres at whole numbers. So u = 3.5 gives tx 0 and
    // exactly pixel 3's ink, while u = 4.0 gives an even mix of pixels 3 and 4.
    const float fu = u - 0.5f, fv = v - 0.5f;
    const int x0 = static_cast<int>(std::floor(fu)), y0 = static_cast<int>(std::floor(fv));
    const float tx = fu - static_cast<float>(x0), ty = fv - static_cast<float>(y0);
    const float top = ink(x0, y0) + (ink(x0 + 1, y0) - ink(x0, y0)) * tx;
    const float bottom = ink(x0, y0 + 1) + (ink(x0 + 1, y0 + 1) - ink(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

}  // namespace pelra::roomtool
