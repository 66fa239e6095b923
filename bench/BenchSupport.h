#pragma once

// Stand-ins for the platform that benchmarks give an engine: a clock that
// never moves and error boxes nobody sees.

#include <cstdint>
#include <string>

#include "engine/platform/Clock.h"
#include "engine/platform/Dialogs.h"

namespace pelra::bench {

class StillClock : public platform::Clock {
public:
    std::int32_t Milliseconds() override { return 0; }
};

class SilentDialogs : public platform::Dialogs {
public:
    void Show(const std::string&, const std::string&, platform::DialogIcon) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
};

}  // namespace pelra::bench
