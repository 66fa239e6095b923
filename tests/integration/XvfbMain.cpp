// Runs the integration tests against a private virtual X display, so they
// need no screen and never touch the user's own.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class XvfbEnvironment : public testing::Environment {
public:
    void SetUp() override {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        server = fork();
        if (server == 0) {
            close(pipeEnds[0]);
            std::freopen("/dev/null", "w", stderr);
            const std::string fd = std::to_string(pipeEnds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        std::string display;
        char c;
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') display.push_back(c);
        close(pipeEnds[0]);
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + display).c_str(), 1);
    }

    // A server told to stop in the moment after it reported its display can
    // miss the request, so one that has not gone after a few seconds is killed.
    void TearDown() override {
        if (server <= 0) return;
        kill(server, SIGTERM);
        for (int waited = 0; waited < 50; ++waited) {
            if (waitpid(server, nullptr, WNOHANG) == server) return;
            usleep(100'000);
        }
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }

private:
    pid_t server = -1;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new XvfbEnvironment);
    return RUN_ALL_TESTS();
}
