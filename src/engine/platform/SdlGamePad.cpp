/*
 * SdlGamePad reads the first SDL game controller. It opens one on a Read when none is open and
 * closes it when it is detached; in virtual-only mode it skips real devices and updates controller
 * state itself. TimelineGamePad owns a virtual-only SdlGamePad as its reader. On each Read it
 * attaches or detaches a virtual joystick to match the ScriptedKeyboard's Pad(), sets that
 * joystick's buttons and axes, and returns what the reader then sees. The timeline's SetFrame must
 * therefore run before TimelineGamePad::Read for the frame.
 */
#include "engine/platform/SdlGamePad.h"

#include <SDL.h>

#include <algorithm>

#include "engine/platform/ScriptedKeyboard.h"

namespace pelra::platform {

namespace {

constexpr float axisFull = 32767.0f;

// A raw -32768 gives slightly below -1 and is clamped to -1; 16384 gives about 0.5.
float AxisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / axisFull, -1.0f, 1.0f); }

// 1 gives 32767, -1 gives -32767, and 0.5 gives 16383, because the cast truncates toward zero.
Sint16 RawAxis(float value) { return static_cast<Sint16>(std::clamp(value, -1.0f, 1.0f) * axisFull); }

}  // namespace

SdlGamePad::SdlGamePad(bool onlyVirtual) : onlyVirtual(onlyVirtual) {
    // SDL drops controller input while no window of ours has focus, as the
    // keyboard does; a scripted run plays whether it has focus or not.
    if (onlyVirtual) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // If this fails, Read returns a default PadState and TimelineGamePad never attaches a device.
    started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlGamePad::~SdlGamePad() {
    Close();
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamePad::OpenFirst() {
    // The loop stops at the first controller that opens; one that fails to open leaves controller
    // null, and the next index is tried.
    for (int index = 0; index < SDL_NumJoysticks() && controller == nullptr; ++index) {
        if (!SDL_IsGameController(index)) continue;
        if (onlyVirtual && !SDL_JoystickIsVirtual(index)) continue;
        controller = SDL_GameControllerOpen(index);
    }
}

void SdlGamePad::Close() {
    if (controller == nullptr) return;
    SDL_GameControllerClose(controller);
    controller = nullptr;
}

PadState SdlGamePad::Read() {
    if (!started) return {};
    // The main loop's event pump updates real controllers; what a timeline
    // set on its virtual one this frame is taken in here, before it is read.
    if (onlyVirtual) SDL_GameControllerUpdate();
    // A controller that was pulled out is closed, and another one present is opened in this same
    // call.
    if (controller != nullptr && !SDL_GameControllerGetAttached(controller)) Close();
    if (controller == nullptr) OpenFirst();
    if (controller == nullptr) return {};
    PadState state;
    state.connected = true;
    for (std::size_t button = 0; button < padButtonCount; ++button) {
        // Button index i is read as SDL button i, so PadButton has to follow SDL's order; axes
        // below work the same way.
        state.buttons[button] =
            SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button)) != 0;
    }
    for (std::size_t axis = 0; axis < padAxisCount; ++axis) {
        state.axes[axis] = AxisValue(SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(axis)));
    }
    return state;
}

TimelineGamePad::~TimelineGamePad() { PullOut(); }

PadState TimelineGamePad::Read() {
    const PadState& wanted = timeline.Pad();
    // The device is attached or detached only when the wanted state and the current one differ.
    if (wanted.connected && device == nullptr) PlugIn();
    if (!wanted.connected && device != nullptr) PullOut();
    if (device != nullptr) Push(wanted);
    return reader.Read();
}

void TimelineGamePad::PlugIn() {
    if (!reader.Started()) return;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = padAxisCount;
    desc.nbuttons = padButtonCount;
    desc.button_mask = (1u << padButtonCount) - 1;
    desc.axis_mask = (1u << padAxisCount) - 1;
    desc.name = "Key timeline controller";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    // If attaching fails, device stays null and the next Read tries again while the timeline still
    // wants the controller plugged in.
    if (index >= 0) device = SDL_JoystickOpen(index);
}

void TimelineGamePad::PullOut() {
    if (device == nullptr) return;
    // The instance id is taken before closing, because the handle is gone afterwards and detaching
    // needs the device index found by that id.
    const SDL_JoystickID id = SDL_JoystickInstanceID(device);
    SDL_JoystickClose(device);
    device = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
    }
}

void TimelineGamePad::Push(const PadState& state) {
    for (std::size_t button = 0; button < padButtonCount; ++button) {
        SDL_JoystickSetVirtualButton(device, static_cast<int>(button), state.buttons[button] ? 1 : 0);
    }
    for (std::size_t axis = 0; axis < padAxisCount; ++axis) {
        // A trigger's raw axis spans the whole range: released is its lowest end.
        const bool trigger = axis == static_cast<std::size_t>(PadAxis::LeftTrigger) ||
                             axis == static_cast<std::size_t>(PadAxis::RightTrigger);
        // A trigger's 0 to 1 becomes -1 to 1: 0 gives -1 and raw -32767, 0.5 gives 0, and 1 gives
        // 32767.
        const float value = trigger ? state.axes[axis] * 2.0f - 1.0f : state.axes[axis];
        SDL_JoystickSetVirtualAxis(device, static_cast<int>(axis), RawAxis(value));
    }
}

}  // namespace pelra::platform
