#pragma once

#include <filesystem>
#include <string>
#include <vector>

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
    RunResult Run(const std::vector<std::string>& options, const std::vector<std::string>& environment = {}) const;
    void Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;

    std::filesystem::path path;
};

// The lines of a text, without their line breaks.
std::vector<std::string> Lines(const std::string& text);

// The exit code a shell sees for the program's own code.
constexpr int ShellCode(int code) { return code & 0xFF; }

}  // namespace pelra::test
