#include "GameRun.h"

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

constexpr auto runTimeLimit = std::chrono::seconds(60);

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int WaitWithTimeLimit(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + runTimeLimit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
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
    path = mkdtemp(pattern);
    std::filesystem::copy(PELRA_GAME_DIR, path, std::filesystem::copy_options::recursive);
    std::filesystem::remove(path / "pelra");
}

GameFolder::~GameFolder() {
    if (std::getenv("PELRA_KEEP_RUNS") == nullptr) std::filesystem::remove_all(path);
}

RunResult GameFolder::Run(const std::vector<std::string>& options, const std::vector<std::string>& environment) const {
    const std::filesystem::path errorsPath = path / "stderr.txt";
    std::vector<std::string> args{PELRA_EXECUTABLE, "--root", path.string()};
    args.insert(args.end(), options.begin(), options.end());
    const pid_t child = fork();
    if (child == 0) {
        std::freopen(errorsPath.c_str(), "w", stderr);
        std::freopen("/dev/null", "w", stdout);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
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
        _exit(127);
    }
    RunResult result;
    result.exitCode = WaitWithTimeLimit(child);
    result.errors = ReadFile(errorsPath);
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

}  // namespace pelra::test
