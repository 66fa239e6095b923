#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Vec3.h"

namespace pelra {

class RecordVisitor;

// The room file's opening part: names, global light, fog, sky, sun, weather,
// water and the tile model names.
struct RoomHeader {
    static constexpr std::size_t blockSize = 96;
    static constexpr int tileModelCount = 32;

    // Everything before the tile model names.
    void Describe(RecordVisitor& record);

    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(blockSize, 0);  // not interpreted
    std::string name;
    std::string description;
    std::array<std::int16_t, 4> reserved1{};
    float reserved2 = 0.0f;
    std::array<std::int16_t, 3> reserved3{};
    Vec3 ambientColor;
    Vec3 diffuseColor;
    Vec3 lightPosition;
    std::int16_t fogMode = 0;
    float fogDensity = 0.0f;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    Vec3 fogColor;
    std::string skyTexture;
    std::int16_t weather = 0;
    std::int16_t sunFlare = 0;
    float sunFlareSize = 0.0f;
    float sunFlareIntensity = 0.0f;
    std::int16_t waterEnabled = 0;
    float waterLevel = 0.0f;
    Vec3 waterColor;
    float waterAlpha = 0.0f;
    std::array<std::int16_t, 4> waterArea{};  // x0, z0, x1, z1 in half-units
    std::array<std::string, tileModelCount> tileModels;
};

}  // namespace pelra
