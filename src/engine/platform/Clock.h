#pragma once

#include <cstdint>

namespace pelra::platform {

// Milliseconds since the program started.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int32_t Milliseconds() = 0;
};

// The real clock.
class SystemClock : public Clock {
public:
    SystemClock();
    std::int32_t Milliseconds() override;

private:
    std::uint64_t start;
};

// A clock for automated runs: each pair of readings (the engine reads the
// clock twice per frame) sees time advance by exactly one step.
class FixedStepClock : public Clock {
public:
    explicit FixedStepClock(std::int32_t stepMs) : stepMs(stepMs) {}
    std::int32_t Milliseconds() override;

private:
    std::int32_t stepMs;
    std::int64_t readings = 0;
};

}  // namespace pelra::platform
