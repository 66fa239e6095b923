/*
 * Sets a room light's colour on each update from its effect kind, and answers whether the light
 * reaches a point or a box. Update turns room time, or the light's own timers, into currentColor
 * by mixing between color2 and color. The failing and blinking effects keep their state in
 * flickerTimer and blinkTimer across frames. Reset clears a light for reuse while keeping its
 * engine and room pointers.
 */
#include "world/Light.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Record.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

void Light::Reset() {
    Engine* keptEngine = engine;
    Room* keptRoom = room;
    *this = Light{};
    engine = keptEngine;
    room = keptRoom;
}

void Light::DescribeRecord(RecordVisitor& record) {
    record.ShortText("name", name);
    record.Int16("lightTypus", lightTypus);
    record.Vector("position", position);
    record.Float("range", range);
    record.Vector("color", color);
    record.Flag("enabled", enabled);
    record.Int16("effect", effect);
    record.Vector("color2", color2);
    record.Float("effectSpeed", effectSpeed);
    record.Float("effectPhase", effectPhase);
    record.Int16("flareType", flareType);
    record.Float("flareSize", flareSize);
    record.Float("flareIntensity", flareIntensity);
    record.Float("flareHeight", flareHeight);
}

namespace {

Vec3 Mix(Vec3 a, Vec3 b, float f) {
    return {(1.0f - f) * a.x + f * b.x, (1.0f - f) * a.y + f * b.y, (1.0f - f) * a.z + f * b.z};
}

}  // namespace

void Light::Update() {
    const float t = room->roomTime;
    switch (effect) {
        case STEADY: currentColor = color; return;
        case PULSE: {
            // The sine is mapped from -1..1 to 0..1, so the colour swings fully between color2 and
            // color.
            const float f = MathService::SinDeg((t + effectPhase) * effectSpeed * 10.0f) * 0.5f + 0.5f;
            currentColor = Mix(color2, color, f);
            return;
        }
        case FADE: {
            currentColor = Mix(color2, color, FadeShare(t));
            return;
        }
        case FAILING: Fail(); return;
        case BLINK: Blink(); return;
        case FAILING_BLINK:
            Fail();
            if (flickerTimer < 1.0f) {
                Blink();
                if (flickerTimer < -1.0f) currentColor = {currentColor.x / 2.0f, currentColor.y / 2.0f, currentColor.z / 2.0f};
            }
            return;
        default: engine->ReportError("QB_LIGHT", "Undefined light effect (" + Engine::FormatInt(effect) + ") !");
    }
}

// A triangle wave of 100 steps. The step count is kept whole and wide, and
// its remainder never negative, so the colour stays between the two colours
// however long the room runs and whatever the phase.
float Light::FadeShare(float t) const {
    const double steps = std::trunc((static_cast<double>(t) + effectPhase) * effectSpeed * 10.0);
    if (!std::isfinite(steps)) return 0.0f;
    double inWave = std::fmod(steps, 100.0);
    if (inWave < 0.0) inWave += 100.0;
    const float f = static_cast<float>(inWave) / 100.0f;
    // Example: 130 steps leave 30, so f is 0.3 and the share 0.6; 75 steps give f 0.75 and share
    // 0.5. The share climbs from 0 to 1 over 50 steps and falls back over the next 50.
    return 2.0f * (f >= 0.5f ? 1.0f - f : f);
}

void Light::Fail() {
    engine->Advance(flickerTimer);
    currentColor = color;
    // The timer runs up from a negative wait; from 1 the lamp shows color2 until the timer reaches
    // flickerLength + 1, and then a new wait and length are drawn.
    if (flickerTimer >= 1.0f) currentColor = color2;
    if (flickerTimer < flickerLength + 1.0f) return;
    // Without a speed the lamp would wait for ever: it stays lit instead.
    if (effectSpeed <= 0.0f) {
        flickerTimer = 0.0f;
        flickerLength = 0.0f;
        currentColor = color;
        return;
    }
    // With speed 1 the timer restarts at -4 to -12 and the failure lasts 0 to 2; higher speeds
    // shorten both.
    flickerTimer = -(1.0f / effectSpeed) * engine->math->RandomRange(20.0f, 60.0f) * 0.2f;
    flickerLength = (1.0f / effectSpeed) * engine->math->RandomRange(0.0f, 10.0f) * 0.2f;
}

void Light::Blink() {
    engine->Advance(blinkTimer);
    const float factor = blinkTimer > 1.0f ? 0.95f : 1.0f;
    // The lamp dims to 95% in the second half of each two-unit cycle; subtracting 2 rather than
    // zeroing keeps the overshoot.
    if (blinkTimer >= 2.0f) blinkTimer -= 2.0f;
    currentColor = {factor * color.x, factor * color.y, factor * color.z};
}

bool Light::Reaches(Vec3 point, float r) const { return MathService::Distance(position, point) <= r + range; }

bool Light::ReachesBox(Vec3 point, float r, float up, float down) const {
    // A box test: x and z within r + range, and y strictly between down below and up above the
    // point, with both bounds widened by range.
    return std::fabs(position.x - point.x) <= r + range && std::fabs(position.z - point.z) <= r + range &&
           position.y < point.y + up + range && position.y > point.y - down - range;
}

}  // namespace pelra
