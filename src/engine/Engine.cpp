/*
 * Builds and wires the game's managers, reads the configuration file, starts and stops the
 * managers in a fixed order, and runs each frame. It also keeps the frame clock, the game speed
 * and the frames-per-second count. Log lines, problems and errors are routed to the renderer's
 * console and the dialog box. The constructor makes every manager before Wire gives each its back
 * pointer. ReadConfig keeps its complaints in configNotes until Init has made the console, and
 * Shutdown stops every manager before freeing any, room first.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cstdio>

#include "effects/SoundSystem.h"
#include "engine/FileIO.h"
#include "engine/Game.h"
#include "engine/Input.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Dialogs.h"
#include "graphics/ModelEngine.h"
#include "graphics/Renderer.h"
#include "interface/Console.h"
#include "interface/Layer2D.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

Engine::Engine(platform::Clock& clock, platform::Dialogs& dialogs) : clock(clock), dialogs(dialogs) {
    // All managers exist before Wire runs, so no back pointer or ConnectParts call meets a missing
    // one.
    renderer = std::make_unique<Renderer>();
    room = std::make_unique<Room>();
    game = std::make_unique<Game>();
    soundSystem = std::make_unique<SoundSystem>();
    modelEngine = std::make_unique<ModelEngine>();
    math = std::make_unique<MathService>();
    fileIO = std::make_unique<FileIO>();
    Wire();
}

void Engine::Wire() {
    renderer->engine = this;
    renderer->ConnectParts();
    room->engine = this;
    game->engine = this;
    game->ConnectParts();
    soundSystem->engine = this;
    modelEngine->engine = this;
    math->engine = this;
}

// The room's quads give their textures back to the renderer's texture
// device, so the room goes first.
Engine::~Engine() { room.reset(); }

void Engine::ReadConfig() {
    const std::string path = folders.root + "pelra." + "ini";
    // Passing true makes a missing file a reported error, which also sets state to stateError.
    if (!FileExists(path, true)) return;
    FileHandle file(path, "r");
    // Each keyword line hands the stream to its reader, which takes the value lines that follow in
    // a fixed order; sections may come in any order.
    fileIO->ReadSections(file.get(), {
        {"[DISPLAY_SETTINGS]", [this](std::FILE* s) { ReadDisplaySettings(s); }},
        {"[DISPLAY_PARAMETERS]", [this](std::FILE* s) { ReadDisplayParameters(s); }},
        {"[DISPLAY_BLOOD]", [this](std::FILE* s) { ReadDisplayBlood(s); }},
        {"[SOUND_SETTINGS]", [this](std::FILE* s) { ReadSoundSettings(s); }},
        {"[KEY_BINDINGS]", [this](std::FILE* s) { game->input->ReadBindings(s); }},
        {"[CONTROL_SCHEME]", [this](std::FILE* s) { game->input->ReadControlScheme(s); }},
    });
}

template <typename T>
T Engine::ConfigValueInRange(const char* what, T value, T low, T high, T fallback) {
    // For example, a mixing rate of 4000 lies outside 8000 to 192000, so 44100 is used and a note
    // is queued.
    if (value >= low && value <= high) return value;
    NoteConfig("Configuration: " + std::string(what) + " (" + FormatInt(value) + ") is outside " + FormatInt(low) +
            " to " + FormatInt(high) + ", " + FormatInt(fallback) + " is used!");
    return fallback;
}

void Engine::NoteConfig(const std::string& line) { configNotes.push_back(line); }

void Engine::ReadDisplaySettings(std::FILE* s) {
    // The four value lines come in this order: width, height, colour depth, fullscreen.
    const std::int16_t width = fileIO->ReadShort(s);
    const std::int16_t height = fileIO->ReadShort(s);
    const std::int16_t depth = fileIO->ReadShort(s);
    fullscreen = fileIO->ReadBool(s);
    // The size goes to the window and the buffers made for it, so a size no
    // display has is refused as a pair.
    const auto side = [](std::int16_t n) { return n >= minDisplaySide && n <= maxDisplaySide; };
    // A 20 x 600 setting fails on the width, so both sides fall back to 800 x 600.
    if (side(width) && side(height)) {
        displayWidth = width;
        displayHeight = height;
    } else {
        NoteConfig("Configuration: display size (" + FormatInt(width) + " x " + FormatInt(height) + ") is outside " +
                FormatInt(minDisplaySide) + " to " + FormatInt(maxDisplaySide) + " a side, 800 x 600 is used!");
        displayWidth = 800;
        displayHeight = 600;
    }
    if (depth == 16 || depth == 24 || depth == 32) {
        colourDepth = depth;
    } else {
        NoteConfig("Configuration: colour depth (" + FormatInt(depth) + ") is not 16, 24 or 32, 32 is used!");
        colourDepth = 32;
    }
}

void Engine::ReadDisplayParameters(std::FILE* s) {
    // The order of these reads is the order of the lines in the section.
    renderer->wireframe = fileIO->ReadBool(s);
    renderer->flatShade = fileIO->ReadBool(s);
    renderer->drawSkybox = fileIO->ReadBool(s);
    renderer->showConsole = fileIO->ReadBool(s);
    // The mode indexes the anti-aliasing names and settings.
    renderer->antiAliasing = ConfigValueInRange<std::int16_t>("anti-aliasing mode", fileIO->ReadShort(s), 0, 2, 0);
}

void Engine::ReadDisplayBlood(std::FILE* s) {
    renderer->keepBloodPools = fileIO->ReadBool(s);
    renderer->keepBloodSplats = fileIO->ReadBool(s);
}

void Engine::ReadSoundSettings(std::FILE* s) {
    SoundSystem& sound = *soundSystem;
    // Five flags come first, then the mixing rate, master volume and channel count, one line each
    // in this order.
    sound.soundOn = fileIO->ReadBool(s);
    sound.switch2 = fileIO->ReadBool(s);
    sound.switch3 = fileIO->ReadBool(s);
    sound.switch4 = fileIO->ReadBool(s);
    sound.switch5 = fileIO->ReadBool(s);
    sound.mixRate = ConfigValueInRange<std::int32_t>("mixing rate", fileIO->ReadInt(s), 8000, 192000, 44100);
    sound.masterVolume = ConfigValueInRange<std::int16_t>("master volume", fileIO->ReadShort(s), 0, 255, 200);
    sound.softwareChannels = ConfigValueInRange<std::int16_t>("software channels", fileIO->ReadShort(s), 1, 256, 32);
}

bool Engine::Init(platform::Window* windowLayer, platform::Keyboard* keyboardSource) {
    window = windowLayer;
    keyboard = keyboardSource;
    // The first clock update sets previousClock, so the first frame's step measures from here
    // rather than from zero.
    UpdateClock();
    math->Init();
    renderer->Init();
    renderer->CheckExtensions();
    LogStartBanner();
    // The configuration was read before the console existed.
    for (const std::string& note : configNotes) LogLine(note);
    room->SetUp();
    soundSystem->Init();
    modelEngine->Init();
    game->Init();
    LogLine("Engine Initialization complete!");
    LogLine(" ");
    game->SetGameState(STATE_LOGO, 0.0f);
    LogLine("Starting Game loop...");
    return true;
}

void Engine::LogStartBanner() {
    LogLine(" ");
    LogLine("Initializing Engine...");
    LogLine(" Engine:     Pelra");
    LogLine(" Version:    1.0.0.0");
    LogLine(" Copyright:  (c) 2026 the Pelra developers");
    LogLine(" ");
}

std::uint8_t Engine::Frame() {
    UpdateClock();
    // Speed and quick-load presses are handled after the game's frame, on the input it has just
    // read.
    game->Frame();
    soundSystem->Frame();
    Input& input = *game->input;
    if (input.Pressed(ACTION_GAME_SPEED)) CycleGameSpeed();
    if (input.Pressed(ACTION_QUICK_LOAD)) game->QuickLoad();
    // An error reported during the frame reaches the main loop here as stateError.
    return state;
}

void Engine::CycleGameSpeed() {
    // Steps through 0.25, 0.5, up to 3.0, then wraps: 3.0 + 0.25 exceeds the maximum, so the speed
    // goes back to 0.25.
    gameSpeed += gameSpeedStep;
    if (gameSpeed > maximumGameSpeed) gameSpeed = gameSpeedStep;
    LogLine("Game speed set to: " + FormatFloat(gameSpeed, 2));
}

bool Engine::Shutdown() {
    LogLine(" ");
    LogLine(" ");
    LogLine("Shutting down...");
    // Every manager is shut down before any is freed, and the room is freed first because its
    // quads hand textures back to the renderer.
    room->Shutdown();
    game->Shutdown();
    modelEngine->Shutdown();
    soundSystem->Shutdown();
    renderer->Shutdown();
    math->Shutdown();
    room.reset();
    game.reset();
    modelEngine.reset();
    soundSystem.reset();
    // From here on LogLine and LogProblem do nothing, and ReportError only shows its box.
    renderer.reset();
    math.reset();
    fileIO.reset();
    return true;
}

void Engine::UpdateClock() {
    ++frameCounter;
    currentClock = clock.Milliseconds();
    // Milliseconds divided by 100 give time units, scaled by the game speed: 50 ms at speed 2
    // gives a step of 1.0.
    timeStep = static_cast<float>(currentClock - previousClock) / 100.0f * gameSpeed;
    previousClock = clock.Milliseconds();
    // A zero step, from two frames in the same millisecond, becomes the minimum so timers still
    // move.
    if (timeStep == 0.0f) timeStep = minimumTimeStep;
    Advance(fpsAccumulator);
    // The accumulator counts game time, so at speed 2 the count is taken about every half second
    // of real time.
    if (fpsAccumulator >= timeUnitsPerSecond) {
        framesPerSecond = frameCounter;
        frameCounter = 0;
        fpsAccumulator = 0.0f;
    }
}

bool Engine::Crossed(float timer, float mark) const {
    // A timer reset to 0 counts as passing 0 in its first step; one that rises
    // onto 0 exactly passes it in the step that leaves it, not in both.
    if (mark == 0.0f) return timer > 0.0f && timer - timeStep <= 0.0f;
    // With mark 2 and step 0.5, timer 2.0 crosses (1.5 is below 2) and timer 2.5 does not (2.0 is
    // not below 2).
    return mark <= timer && timer - timeStep < mark;
}

std::string Engine::FormatInt(std::int64_t n) { return std::to_string(n); }

std::string Engine::FormatFloat(double value, int decimals) {
    // The first call only measures the length; the second writes into a string of that size.
    decimals = std::clamp(decimals, 0, 20);
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
    return text;
}

void Engine::LogLine(const std::string& text) {
    if (renderer) renderer->layer2D->console->AddLine(white, text);
}

void Engine::LogProblem(const std::string& text) {
    if (renderer) renderer->layer2D->console->AddLine(red, text);
}

void Engine::ReportError(const std::string& module, const std::string& message) {
    if (renderer) renderer->layer2D->console->AddLine(red, " --- ERROR: " + module + ": " + message);
    ShowErrorBox(module, message);
    state = stateError;
    errorReported = true;
}

void Engine::ShowErrorBox(const std::string& module, const std::string& message) {
    dialogs.Show(errorBoxTitle, module + ": " + message, platform::DialogIcon::Error);
}

bool Engine::FileExists(const std::string& path, bool report) {
    FileHandle file(path, "r");
    // A folder opens on some systems but cannot be read.
    if (file && (std::fgetc(file.get()) != EOF || !std::ferror(file.get()))) return true;
    if (report) ReportError("QB_ENGINE", "File '" + path + "' not found!");
    return false;
}

}  // namespace pelra
