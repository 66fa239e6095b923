#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Vec3.h"

namespace pelra {
class Light;
}

namespace pelra::roomtool {

// A quad of the room as light sees it: four corners, in the order the room
// file gives them.
using QuadCorners = std::array<Vec3, 4>;

// Bakes the light falling on the room's quads: its ambient colour and its
// point lights, each blocked by the room's own quads, so walls cast shadows.
// Every texel is the mean of a few points spread over its area, so shadow
// edges come out soft instead of in steps.
class LightBaker {
public:
    LightBaker(Vec3 ambient, const std::vector<Light>& lights, std::vector<QuadCorners> occluders);

    // RGB bytes, row after row, for a lightmap of width x height over the
    // quad; its corners sit on the outer texel centres, as the game samples
    // them.
    std::vector<std::uint8_t> Bake(const QuadCorners& quad, int width, int height) const;

    // How many ray and triangle tests baking that lightmap takes, so that a
    // room can be refused before it would take hours.
    std::uint64_t Cost(const QuadCorners& quad, int width, int height) const;

private:
    // A light that reaches the quad, and the occluders that may stand
    // between them.
    struct Reach {
        const Light* lamp;
        std::vector<const QuadCorners*> occluders;
    };

    std::vector<Reach> ReachesOf(const QuadCorners& quad) const;
    Vec3 LightAt(Vec3 point, Vec3 normal, const std::vector<Reach>& reaches) const;

    Vec3 ambient;
    const std::vector<Light>& lights;
    std::vector<QuadCorners> occluders;
};

// Whether the straight way between two points crosses the quad.
bool CrossesQuad(Vec3 from, Vec3 to, const QuadCorners& quad);

// The lightmap side for an edge of the given length at texelsPerUnit: a texel
// every 1 / texelsPerUnit along it, at least two, at most the largest side.
int LightmapSide(float edgeLength, float texelsPerUnit);

}  // namespace pelra::roomtool
