/*
 * Interprets a JSON list of paint steps onto a Canvas. Paint calls PaintSteps with the whole
 * picture as the clip and t = 0. PaintSteps passes each step through Resolve, which replaces every
 * {"from","to"} pair with its value at t. It then looks the step up by "kind" in the Painters
 * table and runs it with a Step holding the resolved JSON, the canvas, a Place, the blend mode and
 * the opacity. Painters work in local coordinates measured from the Place origin and paint only
 * inside its clip. Frames calls PaintSteps again once per cell, with a new origin, clip and t.
 */
#include "Recipes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace pelra::texgen {

namespace {

using nlohmann::json;

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// Where a step paints: its origin (a frame cell, or the picture) and the
// pixels it may touch.
struct Place {
    float originX = 0.0f;
    float originY = 0.0f;
    Area clip;
};

// Holds the resolved source by reference: PaintSteps keeps that JSON alive only for the painter
// call, so a Step must not outlive it. Missing optional fields take their fallback; a missing
// required field raises an error naming the step's kind.
struct Step {
    const json& source;
    Canvas& canvas;
    Place place;
    BlendKind blend = BlendKind::Over;
    // Multiplied into the alpha of every colour read through ColourOf; it does not touch coverage.
    float opacity = 1.0f;

    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("step '" + source.value("kind", std::string("?")) + "': " + what);
    }
    bool Has(const char* field) const { return source.contains(field); }
    float Number(const char* field, float fallback) const {
        return source.contains(field) ? source.at(field).get<float>() : fallback;
    }
    float Number(const char* field) const {
        if (!source.contains(field)) Fail(std::string("needs \"") + field + "\"");
        return source.at(field).get<float>();
    }
    // A pair [x, y], or one number used for both.
    Point Pair(const char* field, Point fallback) const {
        if (!source.contains(field)) return fallback;
        const json& v = source.at(field);
        // A bare number applies to both axes: "radius": 8 gives (8, 8).
        if (v.is_number()) return {v.get<float>(), v.get<float>()};
        if (!v.is_array() || v.size() != 2) Fail(std::string("\"") + field + "\" must be [x, y]");
        return {v[0].get<float>(), v[1].get<float>()};
    }
    Point Pair(const char* field) const {
        if (!source.contains(field)) Fail(std::string("needs \"") + field + "\"");
        // The presence check comes first, because the fallback overload would otherwise quietly
        // return (0, 0).
        return Pair(field, {});
    }
    Rgba ColourOf(const json& v) const {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Fail("a colour is [r, g, b] or [r, g, b, a], 0 to 255");
        // Channels are given as 0 to 255 and divided by 255 without clamping. Alpha defaults to
        // opaque and is then scaled by opacity: [255, 0, 0, 128] at opacity 0.5 gives an alpha of
        // about 0.25.
        Rgba c{v[0].get<float>() / 255.0f, v[1].get<float>() / 255.0f, v[2].get<float>() / 255.0f,
               v.size() == 4 ? v[3].get<float>() / 255.0f : 1.0f};
        c.a *= opacity;
        return c;
    }
    Rgba Colour(const char* field) const {
        if (!source.contains(field)) Fail(std::string("needs \"") + field + "\"");
        return ColourOf(source.at(field));
    }
    std::array<Rgba, 2> TwoColours() const {
        if (!source.contains("colors") || !source.at("colors").is_array() || source.at("colors").size() != 2) {
            Fail("needs \"colors\": [first, second]");
        }
        return {ColourOf(source.at("colors")[0]), ColourOf(source.at("colors")[1])};
    }
    // Local position of a pixel's centre.
    Point Local(int x, int y) const {
        // Each pixel is sampled at its centre, so with origin (32, 0) pixel 32 has local x 0.5.
        return {static_cast<float>(x) + 0.5f - place.originX, static_cast<float>(y) + 0.5f - place.originY};
    }
    // The clip, narrowed to a box in local coordinates.
    Area Bounds(float x0, float y0, float x1, float y1) const {
        Area a;
        a.x0 = std::max(place.clip.x0, static_cast<int>(std::floor(x0 + place.originX)));
        a.y0 = std::max(place.clip.y0, static_cast<int>(std::floor(y0 + place.originY)));
        a.x1 = std::min(place.clip.x1, static_cast<int>(std::ceil(x1 + place.originX)) + 1);
        a.y1 = std::min(place.clip.y1, static_cast<int>(std::ceil(y1 + place.originY)) + 1);
        return a;
    }
    template <typename F>
    void ForEach(const Area& area, F&& paint) const {
        for (int y = area.y0; y < area.y1; ++y) {
            for (int x = area.x0; x < area.x1; ++x) paint(x, y, Local(x, y));
        }
    }
    // Every painter writes through here, so the step's blend mode applies to all of its pixels.
    void Put(int x, int y, const Rgba& colour, float coverage) const { canvas.Put(x, y, colour, coverage, blend); }
    float ClipWidth() const { return static_cast<float>(place.clip.x1 - place.clip.x0); }
    float ClipHeight() const { return static_cast<float>(place.clip.y1 - place.clip.y0); }
};

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

float SegmentDistance(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    float t = lengthSquared > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return Length(p.x - (a.x + dx * t), p.y - (a.y + dy * t));
}

void Fill(const Step& s) {
    const Rgba colour = s.Colour("color");
    // Paints every pixel of the clip with one colour at full coverage.
    s.ForEach(s.place.clip, [&](int x, int y, Point) { s.Put(x, y, colour, 1.0f); });
}

void Gradient(const Step& s) {
    const Rgba from = s.ColourOf(s.source.at("from"));
    const Rgba to = s.ColourOf(s.source.at("to"));
    const std::string direction = s.source.value("direction", std::string("vertical"));
    if (direction != "vertical" && direction != "horizontal") s.Fail("direction is vertical or horizontal");
    const bool vertical = direction == "vertical";
    s.ForEach(s.place.clip, [&](int x, int y, Point) {
        // t is taken at pixel centres across the clip. A clip 4 rows high gives 0.125, 0.375,
        // 0.625 and 0.875, so neither end colour is reached exactly.
        const float t = vertical ? (static_cast<float>(y - s.place.clip.y0) + 0.5f) / s.ClipHeight()
                                 : (static_cast<float>(x - s.place.clip.x0) + 0.5f) / s.ClipWidth();
        s.Put(x, y, Mix(from, to, t), 1.0f);
    });
}

void Checker(const Step& s) {
    const Point cell = s.Pair("cell");
    const auto colours = s.TwoColours();
    if (cell.x < 1 || cell.y < 1) s.Fail("cell must be at least 1 x 1");
    s.ForEach(s.place.clip, [&](int x, int y, Point p) {
        // floor keeps alternation correct for negative local coordinates. & 1 of the summed cell
        // indices picks the colour and also yields 1 for odd negatives.
        const int odd = (static_cast<int>(std::floor(p.x / cell.x)) + static_cast<int>(std::floor(p.y / cell.y))) & 1;
        s.Put(x, y, colours[static_cast<std::size_t>(odd)], 1.0f);
    });
}

// Bricks (shift 0.5) or tiles (shift 0): each with its own shade, mortar lines
// on the top and left of every piece, so the pattern tiles seamlessly.
void Bricks(const Step& s) {
    const Point brick = s.Pair("brick");
    const float mortar = s.Number("mortar", 2.0f);
    const float shift = s.Number("shift", 0.5f);
    const float variation = s.Number("variation", 0.1f);
    const auto seed = static_cast<std::uint32_t>(s.Number("seed", 1.0f));
    const auto colours = s.TwoColours();
    if (brick.x < 2 || brick.y < 2) s.Fail("brick must be at least 2 x 2");
    // columns is the number of bricks across the clip, rounded. Brick shades repeat every columns
    // bricks, so the shading tiles horizontally; a 64-wide clip with 20-wide bricks gives
    // lround(3.2) = 3.
    const int columns = std::max(1, static_cast<int>(std::lround(s.ClipWidth() / brick.x)));
    s.ForEach(s.place.clip, [&](int x, int y, Point p) {
        const int row = static_cast<int>(std::floor(p.y / brick.y));
        // Each row is slid by row * shift * brick width before the column is found, so with shift
        // 0.5 alternate rows are offset by half a brick.
        const float shifted = p.x + static_cast<float>(row) * shift * brick.x;
        const int column = static_cast<int>(std::floor(shifted / brick.x));
        const float inX = shifted - static_cast<float>(column) * brick.x;
        const float inY = p.y - static_cast<float>(row) * brick.y;
        // The first mortar pixels of each brick, on its left and top, are painted in the second
        // colour.
        if (inX < mortar || inY < mortar) {
            s.Put(x, y, colours[1], 1.0f);
            return;
        }
        // Wraps the column into 0 to columns-1, negatives included, so a brick hashes like its
        // counterpart one period away.
        const int wrapped = ((column % columns) + columns) % columns;
        // shade lies within 1 ± variation: a hash of 0.75 with variation 0.1 gives 1.05, which
        // brightens the first colour by 5%.
        const float shade = 1.0f + variation * (Hash01(static_cast<std::uint32_t>(wrapped), static_cast<std::uint32_t>(row), seed) * 2.0f - 1.0f);
        Rgba c = colours[0];
        c.r = std::clamp(c.r * shade, 0.0f, 1.0f);
        c.g = std::clamp(c.g * shade, 0.0f, 1.0f);
        c.b = std::clamp(c.b * shade, 0.0f, 1.0f);
        s.Put(x, y, c, 1.0f);
    });
}

// Value noise between two colours that tiles over the clip area.
void Noise(const Step& s) {
    const auto colours = s.TwoColours();
    const Point scale = s.Pair("scale", {16.0f, 16.0f});
    // octaves is clamped to 1..8. Each octave doubles the frequency and halves the weight, and sum
    // / weight brings the total back to 0..1.
    const int octaves = std::clamp(static_cast<int>(s.Number("octaves", 4.0f)), 1, 8);
    const auto seed = static_cast<std::uint32_t>(s.Number("seed", 1.0f));
    const float contrast = s.Number("contrast", 1.0f);
    if (scale.x < 1 || scale.y < 1) s.Fail("scale must be at least 1");
    s.ForEach(s.place.clip, [&](int x, int y, Point) {
        float sum = 0.0f, weight = 0.0f, amplitude = 1.0f, frequency = 1.0f;
        const float lx = static_cast<float>(x - s.place.clip.x0) + 0.5f;
        const float ly = static_cast<float>(y - s.place.clip.y0) + 0.5f;
        for (int o = 0; o < octaves; ++o) {
            // An octave's period is the clip size times frequency over scale, rounded and at least
            // 1, and the clip spans exactly that many cells, so the noise repeats seamlessly. A
            // clip of 64 with scale 16 gives periods 4, 8, 16 and 32 over four octaves.
            const int periodX = std::max(1, static_cast<int>(std::lround(s.ClipWidth() * frequency / scale.x)));
            const int periodY = std::max(1, static_cast<int>(std::lround(s.ClipHeight() * frequency / scale.y)));
            const float fx = lx * static_cast<float>(periodX) / s.ClipWidth();
            const float fy = ly * static_cast<float>(periodY) / s.ClipHeight();
            // Octave seeds are 101 apart, so the octaves are not copies of each other.
            sum += amplitude * TiledNoise(fx, fy, periodX, periodY, seed + static_cast<std::uint32_t>(o) * 101u);
            weight += amplitude;
            amplitude *= 0.5f;
            frequency *= 2.0f;
        }
        // contrast stretches values around 0.5: with contrast 2, an average of 0.6 becomes 0.7.
        // The result is clamped before mixing.
        const float n = std::clamp((sum / weight - 0.5f) * contrast + 0.5f, 0.0f, 1.0f);
        s.Put(x, y, Mix(colours[0], colours[1], n), 1.0f);
    });
}

// A soft round (or oval) spot: full inside "inner" (a fraction of the
// radius), fading to nothing at the radius.
void Spot(const Step& s) {
    const Point centre = s.Pair("center");
    const Point radius = s.Pair("radius");
    const float falloff = s.Number("falloff", 1.0f);
    const float inner = std::clamp(s.Number("inner", 0.0f), 0.0f, 0.99f);
    const Rgba colour = s.Colour("color");
    if (radius.x <= 0 || radius.y <= 0) s.Fail("radius must be above 0");
    const Area area = s.Bounds(centre.x - radius.x, centre.y - radius.y, centre.x + radius.x, centre.y + radius.y);
    s.ForEach(area, [&](int x, int y, Point p) {
        // Distance in units of the radius along each axis, so the oval's edge lies at d = 1.
        const float d = Length((p.x - centre.x) / radius.x, (p.y - centre.y) / radius.y);
        if (d >= 1.0f) return;
        // Between inner and 1, coverage falls as (1 - u)^falloff, where u is the position across
        // that band. With inner 0.5, d 0.75 and falloff 2 this gives 0.5² = 0.25. Clamping inner
        // to 0.99 keeps the divisor above zero.
        const float cover = d <= inner ? 1.0f : std::pow(1.0f - (d - inner) / (1.0f - inner), falloff);
        s.Put(x, y, colour, cover);
    });
}

void Ring(const Step& s) {
    const Point centre = s.Pair("center");
    const float radius = s.Number("radius");
    const float width = s.Number("width", 2.0f);
    const float falloff = s.Number("falloff", 1.0f);
    const Rgba colour = s.Colour("color");
    if (width <= 0) s.Fail("width must be above 0");
    const float reach = radius + width;
    const Area area = s.Bounds(centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach);
    s.ForEach(area, [&](int x, int y, Point p) {
        // Distance from the ring's circle. Coverage falls from 1 on the circle to 0 at width on
        // either side, so the band is 2 * width across.
        const float d = std::fabs(Length(p.x - centre.x, p.y - centre.y) - radius);
        if (d >= width) return;
        s.Put(x, y, colour, std::pow(1.0f - d / width, falloff));
    });
}

// A straight stroke with round ends and an optional soft glow around it.
void Line(const Step& s) {
    const Point from = s.Pair("from");
    const Point to = s.Pair("to");
    const float half = s.Number("width", 1.0f) / 2.0f;
    const float glow = s.Number("glow", 0.0f);
    const Rgba colour = s.Colour("color");
    // One pixel beyond the core and the glow, so the anti-aliased fringe falls inside the visited
    // box.
    const float reach = half + glow + 1.0f;
    const Area area = s.Bounds(std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach,
                               std::max(from.x, to.x) + reach, std::max(from.y, to.y) + reach);
    s.ForEach(area, [&](int x, int y, Point p) {
        const float d = SegmentDistance(p, from, to);
        // Anti-aliased core: full coverage up to half - 0.5 from the segment, falling to zero at
        // half + 0.5. Width 2 (half 1) gives 0.5 at distance 1.
        float cover = std::clamp(half - d + 0.5f, 0.0f, 1.0f);
        // Beyond the core, the glow fades quadratically from 0.5 at the core's edge to 0 at glow
        // past it; the larger of the two coverages wins.
        if (glow > 0.0f && d > half) {
            const float g = std::max(0.0f, 1.0f - (d - half) / glow);
            cover = std::max(cover, 0.5f * g * g);
        }
        if (cover > 0.0f) s.Put(x, y, colour, cover);
    });
}

// A filled box (pixel centres inside, so edges stay hard) or its outline.
void Rect(const Step& s) {
    if (!s.Has("rect") || !s.source.at("rect").is_array() || s.source.at("rect").size() != 4) {
        s.Fail("needs \"rect\": [x0, y0, x1, y1]");
    }
    const json& r = s.source.at("rect");
    const float x0 = r[0].get<float>(), y0 = r[1].get<float>(), x1 = r[2].get<float>(), y1 = r[3].get<float>();
    const float outline = s.Number("outline", 0.0f);
    const Rgba colour = s.Colour("color");
    s.ForEach(s.Bounds(x0, y0, x1, y1), [&](int x, int y, Point p) {
        // All-or-nothing by pixel centre, with x1 and y1 exclusive: [0, 0, 4, 2] at origin 0 fills
        // 4 x 2 pixels.
        if (p.x < x0 || p.x >= x1 || p.y < y0 || p.y >= y1) return;
        // With an outline, pixels at least outline away from every edge are skipped, which leaves
        // a frame outline thick.
        if (outline > 0.0f && p.x >= x0 + outline && p.x < x1 - outline && p.y >= y0 + outline && p.y < y1 - outline) {
            return;
        }
        s.Put(x, y, colour, 1.0f);
    });
}

void Triangle(const Step& s) {
    if (!s.Has("points") || !s.source.at("points").is_array() || s.source.at("points").size() != 3) {
        s.Fail("needs \"points\": three [x, y]");
    }
    std::array<Point, 3> v;
    for (std::size_t i = 0; i < 3; ++i) v[i] = {s.source.at("points")[i].at(0).get<float>(), s.source.at("points")[i].at(1).get<float>()};
    const Rgba colour = s.Colour("color");
    // Twice the signed area; its sign gives the winding, and multiplying by it makes edge
    // distances positive inside whatever the point order.
    const float area2 = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
    if (area2 == 0.0f) s.Fail("the points lie on one line");
    const float sign = area2 > 0 ? 1.0f : -1.0f;
    const Area bounds = s.Bounds(std::min({v[0].x, v[1].x, v[2].x}) - 1, std::min({v[0].y, v[1].y, v[2].y}) - 1,
                                 std::max({v[0].x, v[1].x, v[2].x}) + 1, std::max({v[0].y, v[1].y, v[2].y}) + 1);
    s.ForEach(bounds, [&](int x, int y, Point p) {
        float inside = 1e9f;  // distance to the nearest edge, positive inside
        for (std::size_t i = 0; i < 3; ++i) {
            const Point a = v[i], b = v[(i + 1) % 3];
            const float ex = b.x - a.x, ey = b.y - a.y;
            // Signed distance of the pixel centre from this edge's line, divided by the edge
            // length so it is in pixels.
            const float d = sign * (ex * (p.y - a.y) - ey * (p.x - a.x)) / Length(ex, ey);
            inside = std::min(inside, d);
        }
        // The minimum over the three edges is the distance to the nearest edge. Adding 0.5 gives a
        // one-pixel soft border, where a centre lying exactly on an edge gets half coverage.
        const float cover = std::clamp(inside + 0.5f, 0.0f, 1.0f);
        if (cover > 0.0f) s.Put(x, y, colour, cover);
    });
}

void Grid(const Step& s) {
    const Point cell = s.Pair("cell");
    const float width = s.Number("width", 1.0f);
    const Rgba colour = s.Colour("color");
    if (cell.x < 1 || cell.y < 1) s.Fail("cell must be at least 1 x 1");
    s.ForEach(s.place.clip, [&](int x, int y, Point p) {
        // Position inside the cell, kept non-negative by floor. Lines width pixels thick run along
        // the top and left of each cell, so the grid tiles.
        const float inX = p.x - std::floor(p.x / cell.x) * cell.x;
        const float inY = p.y - std::floor(p.y / cell.y) * cell.y;
        if (inX < width || inY < width) s.Put(x, y, colour, 1.0f);
    });
}

// One box in each cell of a sheet whose index lies in first..last, cells
// numbered row by row; a stand-in for glyph sheets.
void Cells(const Step& s) {
    const Point cell = s.Pair("cell");
    const int columns = static_cast<int>(s.Number("columns"));
    const int first = static_cast<int>(s.Number("first", 0.0f));
    const int last = static_cast<int>(s.Number("last"));
    const Point inset = s.Pair("inset", {4.0f, 4.0f});
    const float outline = s.Number("outline", 0.0f);
    const Rgba colour = s.Colour("color");
    if (columns < 1 || cell.x < 1 || cell.y < 1) s.Fail("needs a cell size and at least one column");
    s.ForEach(s.place.clip, [&](int x, int y, Point p) {
        const int column = static_cast<int>(std::floor(p.x / cell.x));
        const int row = static_cast<int>(std::floor(p.y / cell.y));
        // Pixels beyond the sheet's column count are skipped, so index stays row * columns +
        // column.
        if (column >= columns) return;
        const int index = row * columns + column;
        if (index < first || index > last) return;
        const float inX = p.x - static_cast<float>(column) * cell.x;
        const float inY = p.y - static_cast<float>(row) * cell.y;
        // inBox is the cell shrunk by the inset on each side. With an outline, inHole removes its
        // interior, leaving a frame.
        const bool inBox = inX >= inset.x && inX < cell.x - inset.x && inY >= inset.y && inY < cell.y - inset.y;
        const bool inHole = inX >= inset.x + outline && inX < cell.x - inset.x - outline && inY >= inset.y + outline &&
                            inY < cell.y - inset.y - outline;
        if (inBox && !(outline > 0.0f && inHole)) s.Put(x, y, colour, 1.0f);
    });
}

// Scattered small points of light of hashed size and brightness.
void Stars(const Step& s) {
    const int count = static_cast<int>(s.Number("count"));
    const auto seed = static_cast<std::uint32_t>(s.Number("seed", 1.0f));
    const float largest = s.Number("radius", 1.5f);
    const Rgba colour = s.Colour("color");
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        // Centres are hashed across the clip and converted to local coordinates, which Bounds and
        // Local shift back by the origin. Hash rows 1 to 4 give each star its own x, y, size and
        // brightness.
        const float cx = static_cast<float>(s.place.clip.x0) + Hash01(n, 1, seed) * s.ClipWidth() - s.place.originX;
        const float cy = static_cast<float>(s.place.clip.y0) + Hash01(n, 2, seed) * s.ClipHeight() - s.place.originY;
        // The radius spans 0.6 up to the given radius; the next line scales alpha by 0.4 to 1.
        const float radius = 0.6f + Hash01(n, 3, seed) * (largest - 0.6f);
        Rgba c = colour;
        c.a *= 0.4f + 0.6f * Hash01(n, 4, seed);
        s.ForEach(s.Bounds(cx - radius, cy - radius, cx + radius, cy + radius), [&](int x, int y, Point p) {
            const float d = Length(p.x - cx, p.y - cy) / radius;
            // Coverage (1 - d)² peaks at the centre and fades to nothing at the radius.
            if (d < 1.0f) s.Put(x, y, c, (1.0f - d) * (1.0f - d));
        });
    }
}

void PaintSteps(Canvas& canvas, const json& steps, const Place& place, float t);

// Replaces every {"from": a, "to": b} in a step by its value at t (numbers,
// or arrays of numbers element by element).
json Resolve(const json& value, float t) {
    // Only an object with exactly the two keys from and to is a tween; any other object is walked
    // key by key.
    if (value.is_object() && value.size() == 2 && value.contains("from") && value.contains("to")) {
        const json& a = value.at("from");
        const json& b = value.at("to");
        // Linear interpolation: from 10 to 30 at t 0.25 gives 15.
        if (a.is_number() && b.is_number()) return a.get<float>() + (b.get<float>() - a.get<float>()) * t;
        if (a.is_array() && b.is_array() && a.size() == b.size()) {
            json out = json::array();
            // Arrays interpolate element by element by the same rule, so colours and nested arrays
            // work. Mismatched kinds or lengths reach the throw.
            for (std::size_t i = 0; i < a.size(); ++i) out.push_back(Resolve({{"from", a[i]}, {"to", b[i]}}, t));
            return out;
        }
        throw std::runtime_error("\"from\" and \"to\" must both be numbers or arrays of one length");
    }
    if (value.is_object()) {
        json out = json::object();
        // A nested "steps" list is copied unresolved, so a frames step can resolve its inner steps
        // with each cell's own t.
        for (const auto& [key, item] : value.items()) out[key] = key == "steps" ? item : Resolve(item, t);
        return out;
    }
    if (value.is_array()) {
        json out = json::array();
        for (const json& item : value) out.push_back(Resolve(item, t));
        return out;
    }
    return value;
}

// A sheet of animation frames: the inner steps are painted once per cell,
// with their {"from", "to"} values running from the first to the last cell.
void Frames(const Step& s) {
    const Point cell = s.Pair("cell");
    const int columns = static_cast<int>(s.Number("columns"));
    const int count = static_cast<int>(s.Number("count"));
    if (columns < 1 || count < 1 || cell.x < 1 || cell.y < 1) s.Fail("needs a cell, columns and a count");
    if (!s.Has("steps")) s.Fail("needs \"steps\"");
    for (int k = 0; k < count; ++k) {
        Place place;
        // Cell k sits at column k % columns and row k / columns, relative to the enclosing origin.
        // With 4 columns and 32 x 32 cells, k = 5 gives origin (32, 32).
        place.originX = s.place.originX + static_cast<float>(k % columns) * cell.x;
        place.originY = s.place.originY + static_cast<float>(k / columns) * cell.y;
        // The cell's box is intersected with the enclosing clip; a cell wholly outside it is
        // skipped.
        place.clip.x0 = std::max(s.place.clip.x0, static_cast<int>(place.originX));
        place.clip.y0 = std::max(s.place.clip.y0, static_cast<int>(place.originY));
        place.clip.x1 = std::min(s.place.clip.x1, static_cast<int>(place.originX + cell.x));
        place.clip.y1 = std::min(s.place.clip.y1, static_cast<int>(place.originY + cell.y));
        if (place.clip.x0 >= place.clip.x1 || place.clip.y0 >= place.clip.y1) continue;
        // t runs in equal steps from 0 at the first cell to 1 at the last, so a count of 5 gives
        // 0, 0.25, 0.5, 0.75 and 1. With a single frame, t stays 0.
        PaintSteps(s.canvas, s.source.at("steps"), place, count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.0f);
    }
}

const std::map<std::string, std::function<void(const Step&)>>& Painters() {
    // Built once, on first use, and shared by every step; a kind added here becomes usable in
    // recipes.
    static const std::map<std::string, std::function<void(const Step&)>> painters = {
        {"fill", Fill},   {"gradient", Gradient}, {"checker", Checker}, {"bricks", Bricks}, {"noise", Noise},
        {"spot", Spot},   {"ring", Ring},         {"line", Line},       {"rect", Rect},     {"triangle", Triangle},
        {"grid", Grid},   {"cells", Cells},       {"stars", Stars},     {"frames", Frames},
    };
    return painters;
}

BlendKind BlendOf(const json& source) {
    // A missing blend means over.
    const std::string blend = source.value("blend", std::string("over"));
    if (blend == "over") return BlendKind::Over;
    if (blend == "add") return BlendKind::Add;
    if (blend == "replace") return BlendKind::Replace;
    throw std::runtime_error("unknown blend '" + blend + "' (over, add or replace)");
}

void PaintSteps(Canvas& canvas, const json& steps, const Place& place, float t) {
    if (!steps.is_array()) throw std::runtime_error("\"paint\" must be a list of steps");
    for (const json& raw : steps) {
        // Each step is resolved at this level's t before anything else, so opacity and clip can be
        // tweened as well.
        const json source = Resolve(raw, t);
        const std::string kind = source.value("kind", std::string());
        const auto painter = Painters().find(kind);
        if (painter == Painters().end()) throw std::runtime_error("unknown step kind '" + kind + "'");
        // The Step gets its own copy of place, so a step's clip narrows only that step.
        Step step{source, canvas, place};
        step.blend = BlendOf(source);
        step.opacity = source.value("opacity", 1.0f);
        // The clip is in local coordinates: it is offset by the truncated origin and intersected
        // with the enclosing clip. An empty result skips the step without an error.
        if (source.contains("clip")) {
            const json& c = source.at("clip");
            if (!c.is_array() || c.size() != 4) step.Fail("\"clip\" must be [x0, y0, x1, y1]");
            step.place.clip.x0 = std::max(place.clip.x0, static_cast<int>(place.originX) + c[0].get<int>());
            step.place.clip.y0 = std::max(place.clip.y0, static_cast<int>(place.originY) + c[1].get<int>());
            step.place.clip.x1 = std::min(place.clip.x1, static_cast<int>(place.originX) + c[2].get<int>());
            step.place.clip.y1 = std::min(place.clip.y1, static_cast<int>(place.originY) + c[3].get<int>());
            if (step.place.clip.x0 >= step.place.clip.x1 || step.place.clip.y0 >= step.place.clip.y1) continue;
        }
        painter->second(step);
    }
}

}  // namespace

// Origin (0, 0), the whole canvas as the clip and t = 0, so top-level tweens take their from
// values.
void Paint(Canvas& canvas, const nlohmann::json& steps) {
    Place whole;
    whole.clip = canvas.Whole();
    PaintSteps(canvas, steps, whole, 0.0f);
}

}  // namespace pelra::texgen
