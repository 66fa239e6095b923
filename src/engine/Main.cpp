// The program's entry point: creates the engine, opens the window, runs the
// main loop and shuts everything down again.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <random>

#include "RoomWatch.h"
#include "engine/CommandLine.h"
#include "engine/Engine.h"
#include "engine/Game.h"
#include "engine/Trace.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/RecordingKeyboard.h"
#include "engine/platform/ScriptedKeyboard.h"
#include "engine/platform/SdlGamePad.h"
#include "engine/platform/SdlKeyboard.h"
#include "engine/platform/Window.h"
#include "graphics/FrameCapture.h"
#include "graphics/Renderer.h"
#include "world/MathService.h"

namespace {

using namespace pelra;

// A normal end returns 1, not 0, and so does a run that reported an error without being automated.
constexpr int exitNormal = 1;
constexpr int exitUsage = 2;
// Only in automated runs: the run ended because an error was reported, which
// a script must be able to tell from a normal end.
constexpr int exitErrorReported = 3;
// The codes above 1000 tell which startup or shutdown step failed; Run shows an error box with
// each.
constexpr int exitEngineNotCreated = 1001;
constexpr int exitInitFailed = 1002;
constexpr int exitShutdownFailed = 1003;
constexpr int exitWindowNotCreated = 2001;

// A picture that was asked for and cannot be written ends the run as an error.
void SaveScreenshots(Engine& engine, const CommandLine& options, int frame, const platform::Window& window) {
    // Several requests may name the same frame and each is written; a request for a frame the run
    // never reaches writes nothing.
    for (const ScreenshotRequest& request : options.screenshots) {
        if (request.frame != frame) continue;
        // RunMainLoop calls this after DrawFrame and before SwapBuffers, so the capture is of the
        // frame just drawn.
        if (!WritePng(request.path, CaptureFrame(window.DrawableWidth(), window.DrawableHeight()))) {
            engine.ReportError("QB_ENGINE", "Screenshot '" + request.path + "' could not be written!");
        }
    }
}

// The trace line of a frame is written after its game step and before it is
// drawn, so a frame whose drawing fails is still traced.
// A saved room source is built and the room reloaded between two frames; a
// mistake in it leaves the room as it was and says why in the console.
void ReloadWatchedRoom(Engine& engine, roomtool::RoomWatch& watch) {
    // Returns at once while the watched source is unchanged.
    if (!watch.Changed()) return;
    std::vector<std::string> notes;
    // notes holds messages that are not problems; they are logged only after a successful reload,
    // and only once the room has been reloaded.
    const std::vector<std::string> problems = watch.Rebuild(notes);
    if (!problems.empty()) {
        // With three problems the console shows "Room not reloaded: '<source>' has 3 problem(s):",
        // then each problem on its own line.
        engine.LogProblem("Room not reloaded: '" + watch.Source().string() + "' has " +
                          Engine::FormatInt(static_cast<std::int64_t>(problems.size())) + " problem(s):");
        for (const std::string& problem : problems) engine.LogProblem(problem);
        return;
    }
    engine.game->ReloadRoom();
    for (const std::string& note : notes) engine.LogProblem(note);
}

// Each pass handles at most one window message; a handled one skips the frame, so pending messages
// are drained before any game step, and an inactive window blocks in WaitMessage without counting
// a frame.
void RunMainLoop(Engine& engine, platform::Window& window, platform::Keyboard& keyboard, const CommandLine& options,
                 Trace& trace, roomtool::RoomWatch* watch) {
    int frame = 0;
    // done lets a frame finish its trace, drawing and screenshots before the loop stops; only Quit
    // leaves at once.
    for (bool done = false; !done;) {
        const platform::WindowMessage message = window.NextMessage();
        if (message == platform::WindowMessage::Quit) break;
        if (message == platform::WindowMessage::Handled) continue;
        if (!window.Active()) {
            window.WaitMessage();
            continue;
        }
        // Frames are numbered from 1, and the keyboard gets the number before the game step of
        // that frame.
        keyboard.SetFrame(++frame);
        // Reloads are only tried while the game is in STATE_PLAY, and always between frames,
        // before the game step.
        if (watch != nullptr && engine.game->GameStateIs(STATE_PLAY)) ReloadWatchedRoom(engine, *watch);
        // A nonzero result from Frame ends the run after the rest of this frame.
        if (engine.Frame() != 0) done = true;
        trace.Write(engine, frame);
        engine.renderer->DrawFrame();
        SaveScreenshots(engine, options, frame, window);
        window.SwapBuffers();
        // With options.frames at 100 the loop ends once frame 100 is drawn and swapped; 0 or less
        // sets no limit.
        if (options.frames > 0 && frame >= options.frames) done = true;
        if (engine.errorReported) done = true;
    }
}

// A keys file that cannot be read gives null with the reason in error, which Run prints as a usage
// error.
std::unique_ptr<platform::Keyboard> MakeKeyboard(const CommandLine& options, std::string& error) {
    if (options.keysFile.empty()) return std::make_unique<platform::SdlKeyboard>();
    auto scripted = platform::ScriptedKeyboard::FromFile(options.keysFile, error);
    if (!scripted) return nullptr;
    return std::make_unique<platform::ScriptedKeyboard>(std::move(*scripted));
}

// A played game reads the first real controller; a scripted run only the
// controller its timeline plays, if any.
std::unique_ptr<platform::GamePad> MakeGamePad(const CommandLine& options, const platform::Keyboard& keyboard,
                                               std::string& error) {
    if (options.keysFile.empty()) return std::make_unique<platform::SdlGamePad>();
    const auto* timeline = dynamic_cast<const platform::ScriptedKeyboard*>(&keyboard);
    // No controller in a scripted run unless its timeline plays one; null here leaves error empty,
    // so Run carries on without a pad.
    if (timeline == nullptr || !timeline->UsesPad()) return nullptr;
    auto pad = std::make_unique<platform::TimelineGamePad>(*timeline);
    // The pad is still returned; Run checks error, not the pointer, and stops.
    if (!pad->Started()) error = "the key timeline plays a controller, and SDL's controller support cannot start";
    return pad;
}

// A recorded run needs a known seed to be replayed: one the run was given, or
// one drawn for it.
std::uint32_t RecordingSeed(const CommandLine& options) {
    // A seed given on the command line wins; otherwise random_device draws one so the replay hint
    // can name it.
    if (const auto seed = options.RunSeed()) return *seed;
    return std::random_device{}();
}

// What a recorded timeline says first: how to replay it.
std::string ReplayHint(const CommandLine& options, std::uint32_t seed) {
    // With record file /tmp/run.keys, seed 42 and stepMs 16 this reads "replay: pelra --keys
    // /tmp/run.keys --seed 42 --step-ms 16".
    std::string replay = "replay: pelra --keys " + options.recordFile + " --seed " + std::to_string(seed);
    if (options.stepMs > 0) replay += " --step-ms " + std::to_string(options.stepMs);
    if (!options.room.empty()) replay += " --room '" + options.room + "' --marker '" + options.marker + "'";
    if (options.stepMs <= 0) replay += " (recorded on the real clock: the same keys, but not the same frame lengths)";
    return replay;
}

// Only an allocation failure becomes null; any other exception from the constructor leaves this
// function.
std::unique_ptr<Engine> CreateEngine(platform::Clock& clock, platform::Dialogs& dialogs) {
    try {
        return std::make_unique<Engine>(clock, dialogs);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int Run(const CommandLine& options, platform::Dialogs& dialogs) {
    std::string error;
    std::unique_ptr<platform::Keyboard> keyboard = MakeKeyboard(options, error);
    if (!keyboard) {
        std::fprintf(stderr, "pelra: %s\n", error.c_str());
        return exitUsage;
    }
    // A null pad is allowed; only a non-empty error stops the run.
    std::unique_ptr<platform::GamePad> gamePad = MakeGamePad(options, *keyboard, error);
    if (!error.empty()) {
        std::fprintf(stderr, "pelra: %s\n", error.c_str());
        return exitUsage;
    }
    platform::RecordingKeyboard* recorder = nullptr;
    if (!options.recordFile.empty()) {
        // The recorder takes ownership of the keyboard it wraps; recorder keeps a plain pointer
        // for writing the replay hint later, and a pad is wrapped to write into the same record.
        auto recording = std::make_unique<platform::RecordingKeyboard>(std::move(keyboard), options.recordFile);
        if (!recording->IsOpen()) {
            std::fprintf(stderr, "pelra: cannot write the key record '%s'\n", options.recordFile.c_str());
            return exitUsage;
        }
        recorder = recording.get();
        keyboard = std::move(recording);
        if (gamePad) gamePad = std::make_unique<platform::RecordingGamePad>(std::move(gamePad), *recorder);
    }
    Trace trace;
    if (!options.traceFile.empty() && !trace.Open(options.traceFile)) {
        std::fprintf(stderr, "pelra: cannot write trace '%s'\n", options.traceFile.c_str());
        return exitUsage;
    }
    std::unique_ptr<platform::Clock> clock;
    // A positive step gives every frame the same length, which is what lets a recorded run be
    // replayed frame for frame.
    if (options.stepMs > 0) {
        clock = std::make_unique<platform::FixedStepClock>(options.stepMs);
    } else {
        clock = std::make_unique<platform::SystemClock>();
    }
    platform::SdlWindow window(dialogs);
    // engine is declared after window, keyboard and gamePad, so it is destroyed before the objects
    // it was handed pointers to.
    std::unique_ptr<Engine> engine = CreateEngine(*clock, dialogs);
    if (!engine) {
        dialogs.Show(Engine::errorBoxTitle, "QB_ENGINE: Could not create the engine object!", platform::DialogIcon::Error);
        return exitEngineNotCreated;
    }
    // The config must be read before the window opens, which takes its size, depth and fullscreen
    // setting from it.
    engine->ReadConfig();
    if (!window.OpenWindow("Pelra?!", engine->displayWidth, engine->displayHeight, engine->colourDepth,
                           engine->fullscreen)) {
        engine->ShowErrorBox("QB_ENGINE", "Could not create OpenGL Window!");
        return exitWindowNotCreated;
    }
    window.ClearBuffers();
    window.SwapBuffers();
    engine->gamePad = gamePad.get();
    if (!engine->Init(&window, keyboard.get())) {
        engine->ShowErrorBox("QB_ENGINE", "Could not initialize the engine object!");
        return exitInitFailed;
    }
    window.ShowCursor(false);
    // Seeding comes after Init and before the first game step; a recorded run always gets a seed,
    // a played one only when it was given one.
    if (recorder != nullptr) {
        const std::uint32_t seed = RecordingSeed(options);
        engine->math->Seed(seed);
        recorder->WriteComment(ReplayHint(options, seed));
    } else if (const auto seed = options.RunSeed()) {
        engine->math->Seed(*seed);
    }
    if (!options.room.empty()) engine->game->StartNewGame(options.room, options.marker);
    std::optional<roomtool::RoomWatch> watch;
    if (!options.watchFile.empty()) {
        // The watched source is paired with the room folder's built file, named from options.room
        // with ".rer" added.
        watch.emplace(options.watchFile, engine->folders.room + options.room + ".rer");
        engine->LogLine("Watching '" + options.watchFile + "' for changes to room '" + options.room + "'");
    }
    RunMainLoop(*engine, window, *keyboard, options, trace, watch ? &*watch : nullptr);
    window.CloseWindow();
    const bool endedByError = engine->errorReported;
    if (!engine->Shutdown()) {
        engine->ShowErrorBox("QB_ENGINE", "Could not shut down the engine object!");
        return exitShutdownFailed;
    }
    // A reported error changes the exit code only in automated runs.
    return endedByError && options.Automated() ? exitErrorReported : exitNormal;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    // argv + 1 skips the program name.
    std::optional<CommandLine> options = CommandLine::Parse({argv + 1, argv + argc}, error);
    if (!options) {
        std::fprintf(stderr, "pelra: %s\n%s\n", error.c_str(), CommandLine::Usage());
        return exitUsage;
    }
    // File names given on the command line are the caller's, not the game folder's.
    options->MakePathsAbsolute();
    // The folder change comes after the paths were made absolute, so relative names still point
    // where the caller meant.
    if (options->root && chdir(options->root->c_str()) != 0) {
        std::fprintf(stderr, "pelra: cannot use '%s' as the game folder: %s\n", options->root->c_str(),
                     std::strerror(errno));
        return exitUsage;
    }
    platform::StderrDialogs automatedDialogs;
    platform::SdlDialogs screenDialogs;
    // Automated runs get StderrDialogs and others SdlDialogs; both objects live until Run returns.
    platform::Dialogs& dialogs = options->Automated() ? static_cast<platform::Dialogs&>(automatedDialogs) : screenDialogs;
    return Run(*options, dialogs);
}
