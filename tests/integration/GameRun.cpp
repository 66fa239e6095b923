/*
 * Runs the game executable as a child process inside a private temporary copy of the generated
 * game folder, and gives tests simple ways to read what it left there. GameFolder's constructor
 * makes the copy, Run forks and execs the game with its root set to that copy, waits under a time
 * limit, then reads the child's standard error and console.txt back. Write and Read move named
 * files in and out of the copy, so key timelines go in before Run and traces come out after it.
 * Picture, Brightness and BrightPixels look at screenshots through rectangles given on a 640 by
 * 480 virtual screen.
 */
#include "GameRun.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace pelra::test {

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls every 20 ms with WNOHANG until the child ends or the deadline passes. The result is the
// exit status, -2 for a child killed as hung, or -1000 minus the signal number for one that died
// from a signal (signal 11 gives -1011).
int WaitWithTimeLimit(pid_t child, std::chrono::seconds timeLimit) {
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Reaps the killed child so it does not stay behind as a zombie.
            waitpid(child, &status, 0);
            return -2;  // hung
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return -1000 - WTERMSIG(status);  // crashed
}

}  // namespace

GameFolder::GameFolder() {
    char pattern[] = "/tmp/pelra-run-XXXXXX";
    // mkdtemp overwrites the XXXXXX in place, which is why the pattern is a writable array and not
    // a literal.
    path = mkdtemp(pattern);
    std::filesystem::copy(PELRA_GAME_DIR, path, std::filesystem::copy_options::recursive);
    std::filesystem::remove(path / "pelra");
}

GameFolder::~GameFolder() {
    // Setting PELRA_KEEP_RUNS to any value keeps the folder for inspection after the test.
    if (std::getenv("PELRA_KEEP_RUNS") == nullptr) std::filesystem::remove_all(path);
}

RunResult GameFolder::Run(const std::vector<std::string>& options, const std::vector<std::string>& environment,
                          std::chrono::seconds timeLimit) const {
    const std::filesystem::path errorsPath = path / "stderr.txt";
    std::vector<std::string> args{PELRA_EXECUTABLE, "--root", path.string()};
    args.insert(args.end(), options.begin(), options.end());
    const pid_t child = fork();
    if (child == 0) {
        // Redirected before exec so the game's standard error lands in a file the parent reads
        // once the child ends; standard output is discarded.
        std::freopen(errorsPath.c_str(), "w", stderr);
        std::freopen("/dev/null", "w", stdout);
        // Forces software OpenGL rendering, so runs do not depend on the machine's graphics
        // driver.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // Silent output that needs no sound card; a test that listens names
        // its own configuration with the wave writer.
        setenv("ALSOFT_DRIVERS", "null", 1);
        // Caller entries are applied after the defaults above, so they can override them:
        // "NAME=value" sets a variable and a bare "NAME" removes it.
        for (const std::string& variable : environment) {
            const auto equals = variable.find('=');
            if (equals == std::string::npos) {
                unsetenv(variable.c_str());
            } else {
                setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
            }
        }
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the duplicated parent's atexit handlers and
        // stream flushes, and 127 marks a command that could not be started.
        _exit(127);
    }
    RunResult result;
    result.exitCode = WaitWithTimeLimit(child, timeLimit);
    result.errors = ReadFile(errorsPath);
    // A run that wrote no console.txt yields an empty string, since reading a missing file
    // produces no characters.
    result.console = ReadFile(path / "console.txt");
    return result;
}

void GameFolder::Write(const std::string& name, const std::string& content) const {
    std::ofstream(path / name, std::ios::binary) << content;
}

std::string GameFolder::Read(const std::string& name) const { return ReadFile(path / name); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

RgbImage Picture(const GameFolder& game, const std::string& name) {
    const auto image = ReadPng((game.path / name).string());
    EXPECT_TRUE(image) << name;
    return image ? *image : RgbImage{};
}

namespace {

// Calls visit for every pixel of a rectangle given in virtual-screen units.
template <typename Visit>
void ForEachPixel(const RgbImage& image, int left, int top, int right, int bottom, Visit visit) {
    // Scales virtual-screen units to the shot's size, with right and bottom exclusive: on an 800
    // wide shot sx is 1.25, so columns 0 to 80 cover pixels 0 to 99.
    const double sx = image.width / 640.0, sy = image.height / 480.0;
    for (int y = static_cast<int>(top * sy); y < static_cast<int>(bottom * sy); ++y) {
        for (int x = static_cast<int>(left * sx); x < static_cast<int>(right * sx); ++x) visit(image.Pixel(x, y));
    }
}

}  // namespace

double Brightness(const RgbImage& image, int left, int top, int right, int bottom) {
    double sum = 0;
    int count = 0;
    ForEachPixel(image, left, top, right, bottom, [&](const std::uint8_t* p) {
        sum += (p[0] + p[1] + p[2]) / 3.0;
        ++count;
    });
    // An empty rectangle gives 0 instead of dividing by zero.
    return count > 0 ? sum / count : 0.0;
}

int BrightPixels(const RgbImage& image, int left, int top, int right, int bottom) {
    int count = 0;
    ForEachPixel(image, left, top, right, bottom, [&](const std::uint8_t* p) {
        // Counts only pixels strictly above 200 in all three channels, so grey or coloured scenery
        // is left out.
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++count;
    });
    return count;
}

}  // namespace pelra::test
