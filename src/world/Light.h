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
    // This frame's colour from the effect.
    void Update();
    // Whether the light reaches a sphere of radius r, or a box r to each side,
    // up above and down below point.
    bool Reaches(Vec3 point, float r) const;
    bool ReachesBox(Vec3 point, float r, float up, float down) const;

    enum Effect : std::int16_t { STEADY = 0, PULSE = 1, FADE = 2, FAILING = 3, BLINK = 4, FAILING_BLINK = 5 };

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

private:
    // Share of the base colour of the fade at room time t, 0 to 1.
    float FadeShare(float t) const;
    void Fail();
    void Blink();
};

}  // namespace pelra
