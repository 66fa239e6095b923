#pragma once

#include "engine/platform/GamePad.h"

struct _SDL_GameController;
struct _SDL_Joystick;

namespace pelra::platform {

class ScriptedKeyboard;

// The first game controller SDL knows: opened when it appears, let go when it
// is pulled out, so one may come and go at any moment. Reads nothing while
// there is none.
class SdlGamePad : public GamePad {
public:
    // Only virtual joysticks when told: a scripted run must not be steered by
    // a controller that happens to be plugged in.
    explicit SdlGamePad(bool onlyVirtual = false);
    ~SdlGamePad() override;
    SdlGamePad(const SdlGamePad&) = delete;
    SdlGamePad& operator=(const SdlGamePad&) = delete;

    // False when SDL's controller support could not be started.
    bool Started() const { return started; }
    PadState Read() override;

private:
    void OpenFirst();
    void Close();

    _SDL_GameController* controller = nullptr;
    bool onlyVirtual;
    bool started = false;
};

// Plays the controller of a key timeline through SDL's virtual joystick, so a
// scripted run reads it on the same path as a real one: plugged in, pulled
// out and pushed as the timeline says for the frame that runs.
class TimelineGamePad : public GamePad {
public:
    explicit TimelineGamePad(const ScriptedKeyboard& timeline) : timeline(timeline), reader(true) {}
    ~TimelineGamePad() override;
    TimelineGamePad(const TimelineGamePad&) = delete;
    TimelineGamePad& operator=(const TimelineGamePad&) = delete;

    bool Started() const { return reader.Started(); }
    PadState Read() override;

private:
    void PlugIn();
    void PullOut();
    void Push(const PadState& state);

    const ScriptedKeyboard& timeline;
    SdlGamePad reader;
    _SDL_Joystick* device = nullptr;
};

}  // namespace pelra::platform
