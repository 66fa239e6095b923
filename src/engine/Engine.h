#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/DataFiles.h"

namespace pelra {

namespace platform {
class Clock;
class Dialogs;
class GamePad;
class Keyboard;
class Window;
}  // namespace platform

class Renderer;
class Room;
class Game;
class SoundSystem;
class ModelEngine;
class MathService;
class FileIO;

// The game's unit of time is a tenth of a second: files give seconds, timers
// and the time step run in time units.
inline constexpr float timeUnitsPerSecond = 10.0f;
constexpr float SecondsToTimeUnits(float seconds) { return seconds * timeUnitsPerSecond; }

struct Colour {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
};

inline constexpr Colour white{1.0f, 1.0f, 1.0f};
inline constexpr Colour red{1.0f, 0.0f, 0.0f};

// Owns every manager, keeps the frame clock and the game speed, and offers
// the services all parts of the game use: time, formatting, log and errors.
class Engine {
public:
    static constexpr const char* errorBoxTitle = "QB Engine Error";
    static constexpr float minimumTimeStep = 0.001f;
    static constexpr float gameSpeedStep = 0.25f;
    static constexpr float maximumGameSpeed = 3.0f;

    // Makes every manager and gives each its back pointers, so each is ready
    // for its Init.
    Engine(platform::Clock& clock, platform::Dialogs& dialogs);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void ReadConfig();
    bool Init(platform::Window* window, platform::Keyboard* keyboard);
    std::uint8_t Frame();
    bool Shutdown();

    void UpdateClock();
    float TimeStep() const { return timeStep; }
    void Advance(float& timer) const { timer += timeStep; }
    void Rewind(float& timer) const { timer -= timeStep; }
    bool Crossed(float timer, float mark) const;

    static std::string FormatInt(std::int64_t n);
    static std::string FormatFloat(double value, int decimals);

    void LogLine(const std::string& text);
    // A red log line for a mistake the game lives with (a room that could
    // not be reloaded): no error box, and the game goes on.
    void LogProblem(const std::string& text);
    void ReportError(const std::string& module, const std::string& message);
    // The box alone, for failures before the console exists.
    void ShowErrorBox(const std::string& module, const std::string& message);
    bool FileExists(const std::string& path, bool report);

    // stateQuit or stateError end the main loop after the frame.
    static constexpr std::uint8_t stateRunning = 0;
    static constexpr std::uint8_t stateQuit = 1;
    static constexpr std::uint8_t stateError = 2;
    std::uint8_t state = stateRunning;
    // Set by the first reported error and never cleared: a later quit does
    // not hide that the run failed.
    bool errorReported = false;
    // What reading the configuration replaced, logged once the console exists.
    std::vector<std::string> configNotes;
    std::unique_ptr<Room> room;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Game> game;
    std::unique_ptr<SoundSystem> soundSystem;
    std::unique_ptr<ModelEngine> modelEngine;
    std::unique_ptr<MathService> math;
    std::unique_ptr<FileIO> fileIO;

    // Used when the configuration leaves the display unset.
    static constexpr std::int16_t minDisplaySide = 64;
    static constexpr std::int16_t maxDisplaySide = 16384;
    std::int16_t displayWidth = 800;
    std::int16_t displayHeight = 600;
    std::int16_t colourDepth = 32;
    bool fullscreen = false;

    const DataFolders folders;  // relative to the working directory

    std::int32_t previousClock = 0;
    std::int32_t currentClock = 0;
    float timeStep = minimumTimeStep;
    float fpsAccumulator = 0.0f;
    std::int16_t framesPerSecond = 0;
    std::int16_t frameCounter = 0;
    float gameSpeed = 1.0f;

    platform::Window* window = nullptr;
    platform::Keyboard* keyboard = nullptr;
    platform::GamePad* gamePad = nullptr;  // optional, set before Init

    // A line about the configuration, logged once the console exists.
    void NoteConfig(const std::string& line);

private:
    // The one place the managers and their parts learn of each other.
    void Wire();
    void ReadDisplaySettings(std::FILE* stream);
    // value when it lies in [low, high]; else fallback, with a log line.
    template <typename T>
    T ConfigValueInRange(const char* what, T value, T low, T high, T fallback);
    void ReadDisplayParameters(std::FILE* stream);
    void ReadDisplayBlood(std::FILE* stream);
    void ReadSoundSettings(std::FILE* stream);
    void LogStartBanner();
    void CycleGameSpeed();

    platform::Clock& clock;
    platform::Dialogs& dialogs;
};

}  // namespace pelra
