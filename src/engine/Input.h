#pragma once

#include <array>
#include <cstdint>

#include "engine/platform/Keyboard.h"

namespace pelra {

class Engine;
class Game;

// Actions the game asks for; each maps to one key, several may share one.
enum Action : std::int16_t {
    ACTION_FORWARD = 0,
    ACTION_BACK = 1,
    ACTION_TURN_LEFT = 2,
    ACTION_TURN_RIGHT = 3,
    ACTION_ATTACK = 10,
    ACTION_COMBAT_MODE = 11,
    ACTION_USE = 12,
    ACTION_INVENTORY = 13,
    ACTION_CONFIRM = 101,
    ACTION_CANCEL = 102,
    ACTION_ESCAPE_2 = 103,
    ACTION_CONSOLE = 104,
    ACTION_ESCAPE_3 = 105,
    ACTION_WIREFRAME = 1001,
    ACTION_FLAT_SHADE = 1002,
    ACTION_SKYBOX = 1003,
    ACTION_ANTI_ALIASING = 1004,
    ACTION_GAME_SPEED = 1005,
    ACTION_MULTITEXTURING = 1006,
    ACTION_QUICK_LOAD = 1007,
    ACTION_DISPLAY_LISTS = 1008,
    ACTION_DESIGNER_VIEW = 1009,
};

// Keyboard actions read from a per-frame snapshot, with auto-repeat for
// one-shot presses, and the switch that takes the hero away from the player.
class Input {
public:
    static constexpr float repeatDelay = 3.5f;

    Engine* engine = nullptr;
    Game* game = nullptr;

    void Init();
    void Update();
    bool Down(std::int16_t action) const;
    bool Pressed(std::int16_t action);
    void SetControl(bool on);
    bool ControlEnabled() const { return controlEnabled; }
    void Shutdown();

    // The key code of an action, -1 for an unmapped one.
    static int KeyOf(std::int16_t action);

    platform::Keyboard* keyboard = nullptr;
    platform::KeyState keys = FilledKeyState();
    std::array<float, 256> repeatTimers{};
    bool controlEnabled = true;

private:
    static platform::KeyState FilledKeyState();
    void AdvanceRepeatTimers();
    void Poll();
};

}  // namespace pelra
