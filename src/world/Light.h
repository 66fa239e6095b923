#pragma once

#include <cstdint>
#include <string>

#include "engine/Vec3.h"

namespace pelra {

class Engine;
class Room;
class RecordVisitor;

// One of the room's point lights.
class Light {
public:
    Engine* engine = nullptr;
    Room* room = nullptr;

    void Reset();
    void Clear() { lightTypus = -1; }
    bool IsUsed() const { return lightTypus == 0; }
    bool IsEnabled() const { return enabled; }
    // The light's record in the room file.
    void DescribeRecord(RecordVisitor& record);

    std::string name = "LIGHT";
    std::int16_t lightTypus = -1;
    Vec3 position;
    float range = 4.0f;
    Vec3 color{1.0f, 1.0f, 1.0f};
    bool enabled = true;
    std::int16_t effect = 0;
    Vec3 color2;
    float effectSpeed = 0.0f;
    float effectPhase = 0.0f;
    std::int16_t flareType = 0;
    float flareSize = 0.0f;
    float flareIntensity = 0.0f;
    float flareHeight = 0.0f;
    Vec3 currentColor{1.0f, 1.0f, 1.0f};
    float blinkTimer = 0.0f;
    float flickerTimer = 0.0f;
    float flickerLength = 0.0f;
};

}  // namespace pelra
