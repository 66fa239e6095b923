#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/PngImage.h"

namespace pelra::test {

// What one run of the game left behind.
struct RunResult {
    int exitCode = -1;  // as the shell sees it: the program's code modulo 256
    std::string errors;  // standard error
    std::string console;  // console.txt
};

// A fresh copy of the generated game folder for one test.
class GameFolder {
public:
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    // Starts the game in this folder with the given options and waits for it.
    // A run still going after timeLimit is taken for hung and killed (exit code -2).
    RunResult Run(const std::vector<std::string>& options, const std::vector<std::string>& environment = {},
                  std::chrono::seconds timeLimit = std::chrono::seconds(60)) const;
    void Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;

    std::filesystem::path path;
};

// A screenshot the game wrote into its folder; empty (and a failure) when
// it cannot be read.
RgbImage Picture(const GameFolder& game, const std::string& name);

// Mean brightness (0 to 255) of a rectangle given in virtual-screen units.
double Brightness(const RgbImage& image, int left, int top, int right, int bottom);

// Pixels of a rectangle in virtual-screen units brighter than 200 in every
// channel: text and frames drawn over the scene.
int BrightPixels(const RgbImage& image, int left, int top, int right, int bottom);

// The lines of a text, without their line breaks.
std::vector<std::string> Lines(const std::string& text);

// The exit code a shell sees for the program's own code.
constexpr int ShellCode(int code) { return code & 0xFF; }

}  // namespace pelra::test
