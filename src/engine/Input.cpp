/*
 * Turns the keyboard and game pad into one per-key held array and answers action queries through a
 * table of key bindings. Update first advances the repeat timers against the previous frame's
 * keys, then polls: the keyboard snapshot is copied into keys, Alt+Return is stripped, and each
 * held pad button or pushed axis marks the key bound to its action. Down reports whether an
 * action's key is held; Pressed fires once and again only after repeatDelay, and actions sharing a
 * key share its timer. ReadBindings and ReadControlScheme read configuration sections; the engine
 * pointer must be set before Init.
 */
#include "engine/Input.h"

#include <cctype>
#include <string>

#include "actors/Unit.h"
#include "engine/Engine.h"
#include "engine/platform/KeyCodes.h"
#include "engine/platform/Window.h"
#include "world/Room.h"

namespace pelra {

namespace {

using platform::PadAxis;
using platform::PadButton;

// In the order the repeat timers are advanced.
constexpr std::array<KeyBinding, Input::bindingCount> defaultKeyBindings{{
    {ACTION_FORWARD, 200},    {ACTION_BACK, 208},          {ACTION_TURN_LEFT, 203},   {ACTION_TURN_RIGHT, 205},
    {ACTION_ATTACK, 29},      {ACTION_COMBAT_MODE, 57},    {ACTION_USE, 28},          {ACTION_INVENTORY, 15},
    {ACTION_CONFIRM, 28},     {ACTION_CANCEL, 1},          {ACTION_ESCAPE_2, 1},      {ACTION_CONSOLE, 41},
    {ACTION_ESCAPE_3, 1},     {ACTION_WIREFRAME, 63},      {ACTION_FLAT_SHADE, 64},   {ACTION_SKYBOX, 65},
    {ACTION_ANTI_ALIASING, 66}, {ACTION_GAME_SPEED, 67},   {ACTION_MULTITEXTURING, 61}, {ACTION_QUICK_LOAD, 62},
    {ACTION_DISPLAY_LISTS, 60},  {ACTION_DESIGNER_VIEW, 68},
}};

struct NamedAction {
    std::int16_t action;
    const char* name;
};

// The names players bind keys with. The two spare Escape actions are asked
// for by nothing, so they have none.
constexpr NamedAction actionNames[] = {
    {ACTION_FORWARD, "forward"},         {ACTION_BACK, "back"},
    {ACTION_TURN_LEFT, "turn_left"},     {ACTION_TURN_RIGHT, "turn_right"},
    {ACTION_ATTACK, "attack"},           {ACTION_COMBAT_MODE, "combat"},
    {ACTION_USE, "use"},                 {ACTION_INVENTORY, "inventory"},
    {ACTION_CONFIRM, "confirm"},         {ACTION_CANCEL, "cancel"},
    {ACTION_CONSOLE, "console"},         {ACTION_WIREFRAME, "wireframe"},
    {ACTION_FLAT_SHADE, "flat_shade"},   {ACTION_SKYBOX, "skybox"},
    {ACTION_ANTI_ALIASING, "anti_aliasing"}, {ACTION_GAME_SPEED, "game_speed"},
    {ACTION_MULTITEXTURING, "multitexturing"}, {ACTION_QUICK_LOAD, "quick_load"},
    {ACTION_DISPLAY_LISTS, "display_lists"}, {ACTION_DESIGNER_VIEW, "designer_view"},
};

// What each controller button stands for.
struct PadButtonAction {
    PadButton button;
    std::int16_t action;
};
// Pad input reaches actions only through their bound keys, so an action with no binding cannot be
// pressed from the pad; A presses both Use and Confirm.
constexpr PadButtonAction padButtonActions[] = {
    {PadButton::DpadUp, ACTION_FORWARD},       {PadButton::DpadDown, ACTION_BACK},
    {PadButton::DpadLeft, ACTION_TURN_LEFT},   {PadButton::DpadRight, ACTION_TURN_RIGHT},
    {PadButton::A, ACTION_USE},                {PadButton::A, ACTION_CONFIRM},
    {PadButton::B, ACTION_CANCEL},             {PadButton::Start, ACTION_CANCEL},
    {PadButton::X, ACTION_COMBAT_MODE},        {PadButton::Y, ACTION_INVENTORY},
    {PadButton::Back, ACTION_INVENTORY},       {PadButton::RightShoulder, ACTION_ATTACK},
};

// A stick or trigger pushed past the threshold, with the sign it must have.
struct PadAxisAction {
    PadAxis axis;
    float sign;
    std::int16_t action;
};
// The axis value times the sign must exceed stickThreshold: a LeftY of -0.8 gives 0.8 for forward
// and -0.8 for back.
constexpr PadAxisAction padAxisActions[] = {
    {PadAxis::LeftY, -1.0f, ACTION_FORWARD},   {PadAxis::LeftY, 1.0f, ACTION_BACK},
    {PadAxis::LeftX, -1.0f, ACTION_TURN_LEFT}, {PadAxis::LeftX, 1.0f, ACTION_TURN_RIGHT},
    {PadAxis::RightTrigger, 1.0f, ACTION_ATTACK},
};

constexpr int keyReturn = 0x1C;
constexpr int keyNumpadEnter = 0x9C;
constexpr int keyLeftAlt = 0x38;
constexpr int keyRightAlt = 0xB8;

// ASCII case-insensitive equality; lengths must match, so 'Forward' equals 'forward' but not
// 'forward '.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The result views the same characters as text, so it lives only as long as they do.
std::string_view Trimmed(std::string_view text) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// One line of a configuration section, without its line break; false at the
// end of the file.
bool ReadSectionLine(std::FILE* stream, std::string& line) {
    // A final line without a line break still counts; a carriage return stays in the line, and
    // callers remove it by trimming.
    line.clear();
    int c = std::fgetc(stream);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::fgetc(stream)) line.push_back(static_cast<char>(c));
    return true;
}

}  // namespace

platform::KeyState Input::FilledKeyState() {
    platform::KeyState held;
    held.fill(platform::keyHeldValue);  // nothing fires before the first real snapshot
    return held;
}

std::array<KeyBinding, Input::bindingCount> Input::DefaultBindings() { return defaultKeyBindings; }

// The first binding for the action wins; -1 when no binding names it.
int Input::KeyOf(std::int16_t action) const {
    for (const KeyBinding& binding : bindings) {
        if (binding.action == action) return binding.key;
    }
    return -1;
}

// -1 for any unknown name, including the two unnamed Escape actions.
int Input::ActionFromName(std::string_view name) {
    for (const NamedAction& entry : actionNames) {
        if (SameName(entry.name, name)) return entry.action;
    }
    return -1;
}

const char* Input::ActionName(std::int16_t action) {
    for (const NamedAction& entry : actionNames) {
        if (entry.action == action) return entry.name;
    }
    return "";
}

// The action name runs to the first space or tab, and the trimmed rest is the key name. A failure
// leaves every binding as it was; a success rebinds every entry for that action.
bool Input::Bind(std::string_view line, std::string& problem) {
    line = Trimmed(line);
    const std::size_t gap = line.find_first_of(" \t");
    const std::string_view actionName = line.substr(0, gap);
    const std::string_view keyName = gap == std::string_view::npos ? std::string_view() : Trimmed(line.substr(gap));
    const int action = ActionFromName(actionName);
    if (action < 0) {
        problem = "unknown action '" + std::string(actionName) + "'";
        return false;
    }
    const int key = platform::DirectInputCodeFromName(keyName);
    if (key <= 0) {
        problem = keyName.empty() ? "no key for '" + std::string(actionName) + "'"
                                  : "unknown key '" + std::string(keyName) + "'";
        return false;
    }
    for (KeyBinding& binding : bindings) {
        if (binding.action == action) binding.key = static_cast<std::uint8_t>(key);
    }
    return true;
}

void Input::ReadBindings(std::FILE* stream) {
    std::string line;
    // Each line's start is remembered so a section keyword can be pushed back; a blank line ends
    // the section, and a bad line is noted and skipped without undoing earlier bindings.
    for (long start = std::ftell(stream); ReadSectionLine(stream, line); start = std::ftell(stream)) {
        const std::string_view text = Trimmed(line);
        if (text.empty()) return;
        if (text.front() == '[') {
            std::fseek(stream, start, SEEK_SET);  // the next section's keyword
            return;
        }
        std::string problem;
        if (!Bind(text, problem)) {
            engine->NoteConfig("Configuration: key binding '" + std::string(text) + "': " + problem +
                               ", the default key stays!");
        }
    }
}

void Input::ReadControlScheme(std::FILE* stream) {
    std::string line;
    // Reads one line only; an unknown name leaves controlScheme unchanged, and an empty file
    // changes nothing.
    if (!ReadSectionLine(stream, line)) return;
    const std::string_view scheme = Trimmed(line);
    if (SameName(scheme, "TANK")) {
        controlScheme = CONTROL_TANK;
    } else if (SameName(scheme, "CAMERA")) {
        controlScheme = CONTROL_CAMERA;
    } else {
        engine->NoteConfig("Configuration: control scheme '" + std::string(scheme) +
                           "' is not TANK or CAMERA, TANK is used!");
    }
}

void Input::Init() {
    engine->LogLine("Initializing DirectInput...");
    keyboard = engine->keyboard;
    pad = engine->gamePad;
    // A missing or unacquirable keyboard stops Init after the error; the pad may be null, which
    // PressPadActions handles.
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
    for (const KeyBinding& binding : bindings) {
        float& timer = repeatTimers[binding.key];
        if (timer >= 0.0f) continue;
        engine->Advance(timer);
        // A released key has its timer cleared, so the next press fires at once.
        if (keys[binding.key] == 0) timer = 0.0f;
    }
}

void Input::Poll() {
    ReadKeyboard();
    // A copy, so the stripped Return and pad presses last one frame while keyboardKeys keeps only
    // what the keyboard reported.
    keys = keyboardKeys;
    SwitchWindowOnAltReturn();
    // Pad actions come after the strip, so a pad action bound to the Return key still presses
    // while the window keys are held.
    PressPadActions();
}

void Input::ReadKeyboard() {
    if (keyboard == nullptr) return;
    keyboard->Acquire();
    // The read starts from the last snapshot, and only an Ok read replaces it, so a lost or failed
    // read keeps last frame's keys.
    platform::KeyState snapshot = keyboardKeys;
    switch (keyboard->Read(snapshot)) {
        case platform::KeyReadResult::Ok: keyboardKeys = snapshot; break;
        case platform::KeyReadResult::Lost:
            if (!keyboard->Acquire()) engine->ReportError("QB_CONTROL", "Keyboard has been lost!");
            break;
        case platform::KeyReadResult::Failed: break;
    }
}

// Alt+Return belongs to the window: the game never sees that Return, not even
// when Alt is let go first.
void Input::SwitchWindowOnAltReturn() {
    const bool returnHeld = keys[keyReturn] != 0 || keys[keyNumpadEnter] != 0;
    const bool altHeld = keys[keyLeftAlt] != 0 || keys[keyRightAlt] != 0;
    if (returnHeld && altHeld && !windowKeysHeld && engine->window != nullptr) engine->window->ToggleFullscreen();
    // The latch holds while Return stays down, even after Alt is let go, so the toggle fires once
    // per press; releasing Return clears it.
    windowKeysHeld = returnHeld && (altHeld || windowKeysHeld);
    if (!windowKeysHeld) return;
    keys[keyReturn] = 0;
    keys[keyNumpadEnter] = 0;
}

// Read fresh every frame, so a controller pulled out lets go of all it held.
void Input::PressPadActions() {
    const bool wasConnected = padState.connected;
    // Without a pad an empty PadState is read; a change in connection is logged once.
    padState = pad != nullptr ? pad->Read() : platform::PadState{};
    if (padState.connected != wasConnected) {
        engine->LogLine(padState.connected ? "Game controller connected" : "Game controller disconnected");
    }
    const auto press = [this](std::int16_t action) {
        if (const int key = KeyOf(action); key >= 0) keys[key] = platform::keyHeldValue;
    };
    for (const PadButtonAction& entry : padButtonActions) {
        if (padState.Held(entry.button)) press(entry.action);
    }
    for (const PadAxisAction& entry : padAxisActions) {
        if (padState.Axis(entry.axis) * entry.sign > stickThreshold) press(entry.action);
    }
}

bool Input::Down(std::int16_t action) const {
    const int key = KeyOf(action);
    return key >= 0 && keys[key] != 0;
}

bool Input::Pressed(std::int16_t action) {
    const int key = KeyOf(action);
    // Fires when the key is held and its timer is not negative, then sets the timer to
    // -repeatDelay, so a held key fires again once AdvanceRepeatTimers brings the timer back to 0
    // or above.
    if (key < 0 || keys[key] == 0 || repeatTimers[key] < 0.0f) return false;
    repeatTimers[key] = -repeatDelay;
    return true;
}

// The hero is reset to idle whether control is turned on or off; a room must exist.
void Input::SetControl(bool on) {
    controlEnabled = on;
    // Whatever the hero was doing under the player's hand stops here.
    if (auto* hero = dynamic_cast<Unit*>(engine->room->HeroEntity())) hero->ResetToIdle();
}

void Input::Shutdown() {
    keyboard = nullptr;
    pad = nullptr;
}

}  // namespace pelra
