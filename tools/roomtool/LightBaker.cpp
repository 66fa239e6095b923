#include "LightBaker.h"

#include <algorithm>
#include <cmath>

#include "world/Light.h"
#include "world/MathService.h"
#include "world/WorldQuad.h"

namespace pelra::roomtool {

namespace {

// Points a texel's light is averaged over, along each edge.
constexpr int samplesPerSide = 3;
// Rays start this far off their surface and stop this far short of the
// light, so a surface never shadows itself or the lamp's own fitting.
constexpr float surfaceGap = 0.01f;

// Sub(a, b) is b - a throughout.
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Where texel k of n lies along an edge: the corners sit on the outer texel
// centres, as the quad drawer samples them.
float TexelAlong(int k, int n) { return n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.5f; }

// The ray from origin along direction meets the triangle a, b, c between
// its ends (0 < t < 1).
bool CrossesTriangle(Vec3 origin, Vec3 direction, Vec3 a, Vec3 b, Vec3 c) {
    constexpr float parallel = 1e-9f;
    const Vec3 ab = MathService::Sub(a, b), ac = MathService::Sub(a, c);
    const Vec3 p = Cross(direction, ac);
    const float determinant = Dot(ab, p);
    if (std::abs(determinant) < parallel) return false;
    const float inverse = 1.0f / determinant;
    const Vec3 s = MathService::Sub(a, origin);
    const float u = Dot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f) return false;
    const Vec3 q = Cross(s, ab);
    const float v = Dot(direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f) return false;
    const float t = Dot(ac, q) * inverse;
    return t > 0.0f && t < 1.0f;
}

struct Box {
    Vec3 low{1e30f, 1e30f, 1e30f};
    Vec3 high{-1e30f, -1e30f, -1e30f};

    void Add(Vec3 p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    bool Overlaps(const Box& other) const {
        return low.x <= other.high.x && other.low.x <= high.x && low.y <= other.high.y && other.low.y <= high.y &&
               low.z <= other.high.z && other.low.z <= high.z;
    }
    // How far a point lies outside the box.
    float Distance(Vec3 p) const {
        const float dx = std::max({low.x - p.x, 0.0f, p.x - high.x});
        const float dy = std::max({low.y - p.y, 0.0f, p.y - high.y});
        const float dz = std::max({low.z - p.z, 0.0f, p.z - high.z});
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
};

Box BoxOf(const QuadCorners& quad) {
    Box box;
    for (const Vec3& corner : quad) box.Add(corner);
    return box;
}

bool Lit(const Light& lamp) { return lamp.IsUsed() && lamp.enabled && lamp.range > 0.0f; }

std::uint8_t Channel(float value) {
    // fmax takes a NaN of corners at infinity as no light.
    return static_cast<std::uint8_t>(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f + 0.5f);
}

}  // namespace

bool CrossesQuad(Vec3 from, Vec3 to, const QuadCorners& c) {
    const Vec3 direction = MathService::Sub(from, to);
    return CrossesTriangle(from, direction, c[0], c[1], c[2]) || CrossesTriangle(from, direction, c[0], c[2], c[3]);
}

LightBaker::LightBaker(Vec3 ambient, const std::vector<Light>& lights, std::vector<QuadCorners> occluders)
    : ambient(ambient), lights(lights), occluders(std::move(occluders)) {}

// Only an occluder inside the box around the quad and the light can stand
// between them; a light whose reach (twice its range) ends short of the
// quad adds nothing.
std::vector<LightBaker::Reach> LightBaker::ReachesOf(const QuadCorners& quad) const {
    std::vector<Reach> reaches;
    const Box quadBox = BoxOf(quad);
    for (const Light& lamp : lights) {
        if (!Lit(lamp) || !(quadBox.Distance(lamp.position) < 2.0f * lamp.range)) continue;
        Box between = quadBox;
        between.Add(lamp.position);
        Reach& reach = reaches.emplace_back(Reach{&lamp, {}});
        for (const QuadCorners& occluder : occluders) {
            if (between.Overlaps(BoxOf(occluder))) reach.occluders.push_back(&occluder);
        }
    }
    return reaches;
}

Vec3 LightBaker::LightAt(Vec3 point, Vec3 normal, const std::vector<Reach>& reaches) const {
    Vec3 light = ambient;
    // The normal points to the side the quad is lit from.
    const Vec3 start = MathService::Add(point, MathService::Scale(normal, surfaceGap));
    for (const Reach& reach : reaches) {
        const Light& lamp = *reach.lamp;
        const Vec3 toLamp = MathService::Sub(point, lamp.position);
        const float distance = MathService::Length(toLamp);
        const float facing = distance > 0.0f ? std::max(0.0f, Dot(MathService::Scale(toLamp, 1.0f / distance), normal)) : 1.0f;
        const float fall = std::max(0.0f, 1.0f - distance / (2.0f * lamp.range));
        if (!(facing * fall > 0.0f)) continue;
        // Stopped short of the lamp: its own fitting does not shadow it.
        const Vec3 end = MathService::Add(lamp.position, MathService::Scale(toLamp, -surfaceGap / std::max(distance, surfaceGap)));
        const bool blocked = std::any_of(reach.occluders.begin(), reach.occluders.end(),
                                         [&](const QuadCorners* occluder) { return CrossesQuad(start, end, *occluder); });
        if (!blocked) light = MathService::Add(light, MathService::Scale(lamp.color, facing * fall * fall));
    }
    return light;
}

std::vector<std::uint8_t> LightBaker::Bake(const QuadCorners& c, int width, int height) const {
    const Vec3 edgeU = MathService::Sub(c[0], c[1]);
    const Vec3 edgeV = MathService::Sub(c[0], c[3]);
    const Vec3 normal = MathService::Normalize(Cross(edgeV, edgeU));
    const std::vector<Reach> reaches = ReachesOf(c);
    // A texel covers the span between its neighbours' centres.
    const float spanU = width > 1 ? 1.0f / static_cast<float>(width - 1) : 1.0f;
    const float spanV = height > 1 ? 1.0f / static_cast<float>(height - 1) : 1.0f;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            Vec3 sum{};
            for (int sv = 0; sv < samplesPerSide; ++sv) {
                for (int su = 0; su < samplesPerSide; ++su) {
                    const float offsetU = (static_cast<float>(su) + 0.5f) / samplesPerSide - 0.5f;
                    const float offsetV = (static_cast<float>(sv) + 0.5f) / samplesPerSide - 0.5f;
                    const float u = std::clamp(TexelAlong(column, width) + offsetU * spanU, 0.0f, 1.0f);
                    const float v = std::clamp(TexelAlong(row, height) + offsetV * spanV, 0.0f, 1.0f);
                    const Vec3 point =
                        MathService::Add(c[0], MathService::Add(MathService::Scale(edgeU, u), MathService::Scale(edgeV, v)));
                    sum = MathService::Add(sum, LightAt(point, normal, reaches));
                }
            }
            const Vec3 mean = MathService::Scale(sum, 1.0f / (samplesPerSide * samplesPerSide));
            for (const float channel : {mean.x, mean.y, mean.z}) pixels.push_back(Channel(channel));
        }
    }
    return pixels;
}

std::uint64_t LightBaker::Cost(const QuadCorners& quad, int width, int height) const {
    std::uint64_t tests = 0;
    for (const Reach& reach : ReachesOf(quad)) tests += 1 + 2 * reach.occluders.size();
    const auto samples = static_cast<std::uint64_t>(std::max(width, 0)) * static_cast<std::uint64_t>(std::max(height, 0)) *
                         samplesPerSide * samplesPerSide;
    return samples * tests;
}

int LightmapSide(float edgeLength, float texelsPerUnit) {
    const float texels = std::ceil(edgeLength * texelsPerUnit) + 1.0f;
    if (!(texels >= 2.0f)) return 2;  // also a NaN length
    return static_cast<int>(std::min(texels, static_cast<float>(WorldQuad::maxLightmapSide)));
}

}  // namespace pelra::roomtool
