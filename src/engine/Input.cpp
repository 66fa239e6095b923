#include "engine/Input.h"

#include "actors/Unit.h"
#include "engine/Engine.h"
#include "engine/platform/KeyCodes.h"
#include "world/Room.h"

namespace pelra {

namespace {

struct KeyBinding {
    std::int16_t action;
    std::uint8_t key;  // DirectInput code
};

// In the order the repeat timers are advanced.
constexpr KeyBinding keyBindings[] = {
    {ACTION_FORWARD, 200},    {ACTION_BACK, 208},          {ACTION_TURN_LEFT, 203},   {ACTION_TURN_RIGHT, 205},
    {ACTION_ATTACK, 29},      {ACTION_COMBAT_MODE, 57},    {ACTION_USE, 28},          {ACTION_INVENTORY, 15},
    {ACTION_CONFIRM, 28},     {ACTION_CANCEL, 1},          {ACTION_ESCAPE_2, 1},      {ACTION_CONSOLE, 41},
    {ACTION_ESCAPE_3, 1},     {ACTION_WIREFRAME, 63},      {ACTION_FLAT_SHADE, 64},   {ACTION_SKYBOX, 65},
    {ACTION_ANTI_ALIASING, 66}, {ACTION_GAME_SPEED, 67},   {ACTION_MULTITEXTURING, 61}, {ACTION_QUICK_LOAD, 62},
    {ACTION_DISPLAY_LISTS, 60},  {ACTION_DESIGNER_VIEW, 68},
};

}  // namespace

platform::KeyState Input::FilledKeyState() {
    platform::KeyState held;
    held.fill(platform::keyHeldValue);  // nothing fires before the first real snapshot
    return held;
}

int Input::KeyOf(std::int16_t action) {
    for (const KeyBinding& binding : keyBindings) {
        if (binding.action == action) return binding.key;
    }
    return -1;
}

void Input::Init() {
    engine->LogLine("Initializing DirectInput...");
    keyboard = engine->keyboard;
    if (keyboard == nullptr || !keyboard->Acquire()) {
        engine->ReportError("QB_CONTROL", "Unable to initialize Direct Input!");
        return;
    }
    engine->LogLine("DirectInput Initialization complete!");
    engine->LogLine(" ");
}

void Input::Update() {
    AdvanceRepeatTimers();
    Poll();
}

void Input::AdvanceRepeatTimers() {
    // A key shared by several actions is advanced once for each of them.
    for (const KeyBinding& binding : keyBindings) {
        float& timer = repeatTimers[binding.key];
        if (timer >= 0.0f) continue;
        engine->Advance(timer);
        if (keys[binding.key] == 0) timer = 0.0f;
    }
}

void Input::Poll() {
    if (keyboard == nullptr) return;
    keyboard->Acquire();
    platform::KeyState snapshot = keys;
    switch (keyboard->Read(snapshot)) {
        case platform::KeyReadResult::Ok: keys = snapshot; break;
        case platform::KeyReadResult::Lost:
            if (!keyboard->Acquire()) engine->ReportError("QB_CONTROL", "Keyboard has been lost!");
            break;
        case platform::KeyReadResult::Failed: break;
    }
}

bool Input::Down(std::int16_t action) const {
    const int key = KeyOf(action);
    return key >= 0 && keys[key] != 0;
}

bool Input::Pressed(std::int16_t action) {
    const int key = KeyOf(action);
    if (key < 0 || keys[key] == 0 || repeatTimers[key] < 0.0f) return false;
    repeatTimers[key] = -repeatDelay;
    return true;
}

void Input::SetControl(bool on) {
    controlEnabled = on;
    // Whatever the hero was doing under the player's hand stops here.
    if (auto* hero = dynamic_cast<Unit*>(engine->room->HeroEntity())) hero->ResetToIdle();
}

void Input::Shutdown() { keyboard = nullptr; }

}  // namespace pelra
