#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "engine/platform/GamePad.h"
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

// How the direction actions steer the hero outside combat: turn and walk as
// the hero faces, or walk the way pushed as the active camera shows it.
enum ControlScheme : std::int16_t { CONTROL_TANK = 0, CONTROL_CAMERA = 1 };

struct KeyBinding {
    std::int16_t action;
    std::uint8_t key;  // DirectInput code
};

// Keyboard and controller actions read from a per-frame snapshot, with
// auto-repeat for one-shot presses, and the switch that takes the hero away
// from the player. A controller presses the keys of the actions it stands for,
// so the game never asks which device it was.
class Input {
public:
    static constexpr float repeatDelay = 3.5f;
    // How far a stick is pushed before it counts as a direction.
    static constexpr float stickThreshold = 0.5f;
    static constexpr std::size_t bindingCount = 22;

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
    int KeyOf(std::int16_t action) const;
    // The action a player's name stands for ("turn_left"), -1 for another name.
    static int ActionFromName(std::string_view name);
    static const char* ActionName(std::int16_t action);
    // One binding line, "ACTION KEY"; false with the reason when it is refused
    // and the binding stays as it was.
    bool Bind(std::string_view line, std::string& problem);
    // The lines of a [KEY_BINDINGS] section, up to an empty line or the next
    // section's keyword, which is left for its own reader.
    void ReadBindings(std::FILE* stream);
    // The line of a [CONTROL_SCHEME] section: TANK or CAMERA.
    void ReadControlScheme(std::FILE* stream);

    platform::Keyboard* keyboard = nullptr;
    platform::GamePad* pad = nullptr;
    platform::KeyState keyboardKeys = FilledKeyState();
    platform::KeyState keys = FilledKeyState();
    platform::PadState padState;
    std::array<float, 256> repeatTimers{};
    std::array<KeyBinding, bindingCount> bindings = DefaultBindings();
    ControlScheme controlScheme = CONTROL_TANK;
    bool controlEnabled = true;
    bool windowKeysHeld = false;

private:
    static platform::KeyState FilledKeyState();
    static std::array<KeyBinding, bindingCount> DefaultBindings();
    void AdvanceRepeatTimers();
    void Poll();
    void ReadKeyboard();
    void SwitchWindowOnAltReturn();
    void PressPadActions();
};

}  // namespace pelra
